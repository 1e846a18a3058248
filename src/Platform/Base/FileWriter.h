#pragma once
// The one way the program writes a file: the bytes go to a new file beside the target,
// every write and the flush to the disk are checked, and only then does the new file
// take the target's name. A failure at any point leaves an earlier file byte for byte as
// it was, removes the new one and says why in Spanish.
//
// The new file has no name while it is written (the system's unnamed temporary file), so
// a process killed meanwhile leaves nothing behind. Where the folder's file system has no
// unnamed files, it gets a hidden name that tells its owner process; the next writer in
// that folder removes such a file once its owner is gone.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tarvelo {

// The system's reason for an error number, in Spanish and in lower case, without a
// final period ("no queda espacio en el disco").
QString SystemErrorText(int errorNumber);

// Asked right before any file takes its name, once its bytes are on the disk: false
// refuses it, with the reason in lower case. The command-line tools refuse once a
// termination signal came. Empty: every file goes.
using TCommitGuard = std::function<bool(QString& reason)>;
void SetCommitGuard(TCommitGuard guard);

// The database file the program has open, which no output may replace: set by the data
// manager when it opens a database file of this computer, emptied when it closes it.
void SetDatabaseFileInUse(const QString& path);
// Why `path` may not be written or removed: it names the database in use by some spelling
// or link (the same device and file number), "es la base de datos en uso (RUTA)"; empty
// when it may.
QString DatabaseFileRefusal(const QString& path);

// Writes the whole of `size` bytes at `offset` of an open descriptor: 0, or the system's
// error number of the write that failed.
int WriteAllAt(int descriptor, qint64 offset, const char* data, qint64 size);

// What most likely stopped a file of `size` bytes in `folder`, told from outside once a
// library that writes by itself failed: EFBIG past this process's file-size limit, ENOSPC
// when the folder's disk has no room left for it; 0 when neither.
int LikelyWriteFailure(const QString& folder, qint64 size);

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
    // After Open: a name by which a library that opens files itself (the PDF printer)
    // writes and reads the new file. Its writes are not checked: the caller checks what
    // it wrote before Commit.
    QString DevicePath() const;
    // Flushes the new file to the disk and gives it the target's name (the commit guard
    // asked in between).
    bool Commit();
    // Removes the new file; the target stays as it was.
    void Cancel();
    // Why the last step failed, in Spanish ("no queda espacio en el disco").
    const QString& ErrorString() const { return error_; }
    // The system's error number of the failure (ENOSPC...); 0 when it was none of the system's.
    int ErrorNumber() const { return errorNumber_; }

private:
    friend bool WriteFileSet(const std::vector<std::pair<QString, QByteArray>>&, const QStringList&, QString&);
    bool Fail(int errorNumber);
    bool Fail(const QString& reason);
    // The bytes on the disk: a full disk answers here at the latest.
    bool Sync();
    // Under a hidden name of this process, closed, not yet the target's (after Sync).
    bool Prepare();
    // The hidden name becomes the target's.
    bool Publish();

    QString path_;
    std::optional<QFileDevice::Permissions> permissions_;
    QByteArray target_;     // the target's name as the system takes it
    QByteArray folder_;     // the target's folder
    QByteArray temporary_;  // the new file's hidden name, when it has one
    int fd_ = -1;
    qint64 size_ = 0;
    QString error_;
    int errorNumber_ = 0;
};

// Writes `bytes` as the whole of the file at `path` through TFileWriter. False with the
// reason in `reason` when it could not; the earlier file then stays as it was.
bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Several files of one folder replaced as one (the copies of one print): none takes its
// name until every one is whole on the disk; then the earlier files of the set (the
// targets and the `removed` names; a folder among these is none) are moved aside under
// hidden names, the new ones take their names in order, and only then do the earlier ones
// go. A process killed meanwhile leaves earlier files only or new ones only, never both;
// the next writer in that folder completes the new set. When a step fails the earlier
// files are put back and nothing of the new set stays: false with the file and the reason
// in `reason` (where the earlier files could not all be put back, it says which names hold
// new copies and where each earlier copy stayed, and the next writer in that folder puts
// them back once this process is gone; it never completes a failed set).
bool WriteFileSet(const std::vector<std::pair<QString, QByteArray>>& files, const QStringList& removed,
                  QString& reason);

// Writes the lines, each followed by CR LF, one byte per character (ISO 8859-1; a
// character outside it becomes '?'), as WriteFileReplacing does: the fixed-width files
// the tax agency and the banks read. False with the system's reason in Spanish.
bool WriteLatin1Lines(const QString& path, const QStringList& lines, QString& reason);

// A file without a name for what a process keeps out of memory until it writes its
// result, in `folder` (the result's own, never the shared temporary folder): it goes
// with the process however that ends. The open descriptor (read and write; the caller
// closes it), or -1 with the reason in lower case.
int OpenScratchFile(const QString& folder, QString* reason = nullptr);

// The name a library that opens files itself reaches an open descriptor by.
QString DescriptorPath(int descriptor);

}  // namespace tarvelo
