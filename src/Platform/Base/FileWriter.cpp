#include "Platform/Base/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {

QString SystemErrorText(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC: return QStringLiteral("no queda espacio en el disco");
        case EDQUOT: return QStringLiteral("se agotó el espacio en disco asignado al usuario");
        case EFBIG: return QStringLiteral("el archivo supera el tamaño que el sistema permite");
        case EACCES:
        case EPERM: return QStringLiteral("no tiene permiso para escribir en esa carpeta");
        case ENOENT: return QStringLiteral("la carpeta no existe");
        case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
        case EISDIR: return QStringLiteral("el nombre corresponde a una carpeta");
        case EROFS: return QStringLiteral("el disco es de solo lectura");
        case EIO: return QStringLiteral("falló la lectura o escritura del disco");
        case ENAMETOOLONG: return QStringLiteral("el nombre del archivo es demasiado largo");
        case EMFILE:
        case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
        case EBUSY:
        case ETXTBSY: return QStringLiteral("el archivo está en uso");
        case EXDEV: return QStringLiteral("el archivo no se puede mover a otro disco");
        case ELOOP: return QStringLiteral("la ruta tiene demasiados enlaces");
        case ENOMEM: return QStringLiteral("no hay memoria suficiente");
        default: return QStringLiteral("error del sistema número %1").arg(errorNumber);
    }
}

namespace {

mode_t ModeOf(QFileDevice::Permissions p) {
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

QByteArray RandomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out(8, Qt::Uninitialized);
    for (char& c : out) c = kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
    return out;
}

}  // namespace

TFileWriter::TFileWriter(QString path, std::optional<QFileDevice::Permissions> permissions)
    : path_(std::move(path)), permissions_(permissions) {}

TFileWriter::~TFileWriter() { Cancel(); }

bool TFileWriter::Fail(int errorNumber) { return Fail(SystemErrorText(errorNumber)); }

bool TFileWriter::Fail(const QString& reason) {
    error_ = reason;
    Cancel();
    return false;
}

bool TFileWriter::Open() {
    Cancel();
    error_.clear();
    size_ = 0;
    if (path_.isEmpty()) return Fail(QStringLiteral("no se indicó el nombre del archivo"));
    QFileInfo info(path_);
    // a link keeps pointing where it did: the file it names is the one replaced
    if (info.isSymLink()) info = QFileInfo(info.symLinkTarget());
    if (info.isDir()) return Fail(EISDIR);
    target_ = QFile::encodeName(info.absoluteFilePath());
    mode_t mode = 0666;  // less the user's mask
    bool setMode = false;
    if (permissions_) {
        mode = ModeOf(*permissions_);
        setMode = true;
    } else {
        struct stat earlier;
        if (::stat(target_.constData(), &earlier) == 0) {
            mode = earlier.st_mode & 07777;
            setMode = true;
        }
    }
    // beside the target, so the last step is a rename on the same disk; hidden, and
    // short enough for the folder's name limit
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName()).left(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = folder + "/." + name + "." + RandomSuffix();
        fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, setMode ? 0600 : mode);
        if (fd_ >= 0) break;
        if (errno != EEXIST) {
            const int e = errno;
            temporary_.clear();
            return Fail(e);
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return Fail(EEXIST);
    }
    if (setMode && ::fchmod(fd_, mode) != 0) return Fail(errno);
    return true;
}

bool TFileWriter::Write(const char* data, qint64 size) {
    if (fd_ < 0) return Fail(error_.isEmpty() ? QStringLiteral("el archivo no está abierto") : error_);
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        // a short write is followed by one that tells why it stopped
        data += n;
        size -= n;
        size_ += n;
    }
    return true;
}

bool TFileWriter::WriteAt(qint64 offset, const char* data, qint64 size) {
    if (fd_ < 0) return Fail(error_.isEmpty() ? QStringLiteral("el archivo no está abierto") : error_);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        data += n;
        size -= n;
        offset += n;
        size_ = std::max(size_, offset);
    }
    return true;
}

bool TFileWriter::Commit() {
    if (fd_ < 0) return Fail(error_.isEmpty() ? QStringLiteral("el archivo no está abierto") : error_);
    // the disk may take the bytes only now: a full disk answers here
    if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int e = errno;
        ::unlink(temporary_.constData());
        temporary_.clear();
        return Fail(e);
    }
    if (::rename(temporary_.constData(), target_.constData()) != 0) {
        const int e = errno;
        ::unlink(temporary_.constData());
        temporary_.clear();
        return Fail(e);
    }
    temporary_.clear();
    // the new name itself reaches the disk; a folder that cannot be synced keeps it anyway
    const QByteArray folder = target_.left(target_.lastIndexOf('/') + 1);
    const int dir = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void TFileWriter::Cancel() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}

bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* reason,
                        std::optional<QFileDevice::Permissions> permissions) {
    TFileWriter file(path, permissions);
    if (file.Open() && file.Write(bytes) && file.Commit()) return true;
    if (reason) *reason = file.ErrorString();
    return false;
}

bool WriteLatin1Lines(const QString& path, const QStringList& lines, QString& reason) {
    // one buffer for the whole file: a character outside ISO 8859-1 becomes '?', as toLatin1 does
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : lines) {
        for (const QChar c : line) *out++ = c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
        *out++ = '\r';
        *out++ = '\n';
    }
    return WriteFileReplacing(path, bytes, &reason);
}

}  // namespace tarvelo
