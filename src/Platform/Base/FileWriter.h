#pragma once
// The one way the program writes a file: the bytes go to a new file beside the target,
// every write and the flush to the disk are checked, and only then does the new file
// take the target's name. A failure at any point leaves an earlier file byte for byte as
// it was, removes the new one and says why in Spanish.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvelo {

// The system's reason for an error number, in Spanish and in lower case, without a
// final period ("no queda espacio en el disco").
QString SystemErrorText(int errorNumber);

class TFileWriter {
public:
    // `permissions`: those of the new file; without them an earlier file's are kept, and a
    // file that did not exist gets the usual ones (read and write, less the user's mask).
    explicit TFileWriter(QString path, std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;
    // Without Commit the target stays as it was.
    ~TFileWriter();

    const QString& Path() const { return path_; }
    // Creates the new file beside the target.
    bool Open();
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Writes at an offset of the new file (formats that go back to fill in a size).
    bool WriteAt(qint64 offset, const char* data, qint64 size);
    qint64 Size() const { return size_; }
    // Flushes the new file to the disk and gives it the target's name.
    bool Commit();
    // Removes the new file; the target stays as it was.
    void Cancel();
    // Why the last step failed, in Spanish ("no queda espacio en el disco").
    const QString& ErrorString() const { return error_; }

private:
    bool Fail(int errorNumber);
    bool Fail(const QString& reason);

    QString path_;
    std::optional<QFileDevice::Permissions> permissions_;
    QByteArray target_;     // the target's name as the system takes it
    QByteArray temporary_;  // the new file's
    int fd_ = -1;
    qint64 size_ = 0;
    QString error_;
};

// Writes `bytes` as the whole of the file at `path` through TFileWriter. False with the
// reason in `reason` when it could not; the earlier file then stays as it was.
bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Writes the lines, each followed by CR LF, one byte per character (ISO 8859-1; a
// character outside it becomes '?'), as WriteFileReplacing does: the fixed-width files
// the tax agency and the banks read. False with the system's reason in Spanish.
bool WriteLatin1Lines(const QString& path, const QStringList& lines, QString& reason);

}  // namespace tarvelo
