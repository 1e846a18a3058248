#include "Platform/Base/FileWriter.h"

#include "Platform/Base/TerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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

TCommitGuard& Guard() {
    static TCommitGuard guard;
    return guard;
}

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
    QByteArray out(6, Qt::Uninitialized);
    for (char& c : out) c = kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
    return out;
}

// This computer, as eight hex digits: a folder shared over the network may hold the files
// of another computer's processes, whose numbers mean nothing here.
const QByteArray& HostTag() {
    static const QByteArray tag = [] {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        quint32 hash = 2166136261u;  // FNV-1a: the same on every run
        for (const char* c = name; *c; ++c) hash = (hash ^ quint8(*c)) * 16777619u;
        return QByteArray::number(hash, 16).rightJustified(8, '0');
    }();
    return tag;
}

// A hidden name beside `name` in `folder` that tells this process as its owner: ".NAME.
// tarvelo-HOST-PID-XXXXXX.KIND" ("tmp" a file being written, "set" the list of a set's
// names while they change).
QByteArray OwnedName(const QByteArray& folder, const QByteArray& name, const char* kind) {
    return folder + "/." + name.left(150) + ".tarvelo-" + HostTag() + '-' + QByteArray::number(qint64(::getpid())) +
           '-' + RandomSuffix() + '.' + kind;
}

// The owner of a hidden name of OwnedName's shape: its host tag and process; false when
// the name is not one.
bool OwnerOf(const QByteArray& name, QByteArray& host, qint64& pid, QByteArray& kind) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\..*\.tarvelo-([0-9a-f]{8})-([0-9]+)-[A-Za-z0-9]{6}\.(tmp|set)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(QString::fromLatin1(name));
    if (!m.hasMatch()) return false;
    host = m.captured(1).toLatin1();
    pid = m.captured(2).toLongLong();
    kind = m.captured(3).toLatin1();
    return true;
}

bool OwnerGone(const QByteArray& host, qint64 pid) {
    if (host != HostTag() || pid <= 0 || pid == qint64(::getpid())) return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void SyncFolder(const QByteArray& folder) {
    const int dir = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The records of a set's list: "R", a hidden name and the target it becomes; "D" and a
// name that goes. Each field ends with a zero byte.
struct TSetStep {
    char kind = 'R';
    QByteArray from, to;
};

QByteArray SetListBytes(const std::vector<TSetStep>& steps) {
    QByteArray bytes;
    for (const TSetStep& s : steps) {
        bytes += s.kind;
        bytes += '\0';
        bytes += s.from;
        bytes += '\0';
        if (s.kind == 'R') {
            bytes += s.to;
            bytes += '\0';
        }
    }
    return bytes;
}

std::vector<TSetStep> ReadSetList(const QByteArray& path) {
    std::vector<TSetStep> steps;
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) return steps;
    const QList<QByteArray> fields = file.readAll().split('\0');
    // names in the list's own folder only
    const auto plain = [](const QByteArray& n) { return !n.isEmpty() && !n.contains('/') && n != "." && n != ".."; };
    for (qsizetype i = 0; i + 1 < fields.size();) {
        TSetStep s;
        s.kind = fields[i].isEmpty() ? '\0' : fields[i].at(0);
        s.from = fields[i + 1];
        if (s.kind == 'R' && i + 2 < fields.size()) {
            s.to = fields[i + 2];
            i += 3;
        } else if (s.kind == 'D') {
            i += 2;
        } else {
            return {};
        }
        if (!plain(s.from) || (s.kind == 'R' && !plain(s.to))) return {};
        steps.push_back(s);
    }
    return steps;
}

// The earlier files of a set go (the last first), then the new ones take their names in
// order: at every moment the folder holds earlier files only or new files only. Run again
// on a set left half done, it completes it: a hidden name already renamed is not there.
bool RunSetSteps(const QByteArray& folder, const std::vector<TSetStep>& steps, int& errorNumber) {
    errorNumber = 0;
    for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
        if (s->kind == 'D') {
            if (::unlink((folder + '/' + s->from).constData()) != 0 && errno != ENOENT) errorNumber = errno;
        } else if (::access((folder + '/' + s->from).constData(), F_OK) == 0) {
            if (::unlink((folder + '/' + s->to).constData()) != 0 && errno != ENOENT) errorNumber = errno;
        }
    }
    for (const TSetStep& s : steps) {
        if (s.kind != 'R') continue;
        if (::rename((folder + '/' + s.from).constData(), (folder + '/' + s.to).constData()) != 0 && errno != ENOENT)
            errorNumber = errno;
        StopHereForTest("renombrado");
    }
    SyncFolder(folder);
    return errorNumber == 0;
}

// What killed writers left in `folder`: a set's list is carried out and removed, a file
// being written is removed, once the process that owned it is gone.
void SweepFolder(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) return;
    std::vector<QByteArray> lists, files;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        QByteArray host, kind;
        qint64 pid = 0;
        if (!OwnerOf(name, host, pid, kind) || !OwnerGone(host, pid)) continue;
        // only this user's own files, never another's in a shared folder
        struct stat st;
        if (::lstat((folder + '/' + name).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        (kind == "set" ? lists : files).push_back(name);
    }
    ::closedir(dir);
    for (const QByteArray& list : lists) {
        int errorNumber = 0;
        if (RunSetSteps(folder, ReadSetList(folder + '/' + list), errorNumber))
            ::unlink((folder + '/' + list).constData());
    }
    for (const QByteArray& file : files) ::unlink((folder + '/' + file).constData());
}

// An unnamed file in `folder`; -1 with errno EOPNOTSUPP where its file system has none.
int OpenUnnamed(const QByteArray& folder, int flags, mode_t mode) {
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | flags | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    // older systems answer EISDIR (the folder opened as such) or EINVAL
    if (errno == EISDIR || errno == EINVAL) errno = EOPNOTSUPP;
    return -1;
}

// Gives the unnamed file `fd` the name `name`.
bool LinkUnnamed(int fd, const QByteArray& name) {
    const QByteArray self = QFile::encodeName(DescriptorPath(fd));
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) return true;
    // without /proc: the descriptor itself, which needs the right to reach any file
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0) return true;
    return false;
}

}  // namespace

void SetCommitGuard(TCommitGuard guard) { Guard() = std::move(guard); }

QString DescriptorPath(int descriptor) { return QStringLiteral("/proc/self/fd/%1").arg(descriptor); }

TFileWriter::TFileWriter(QString path, std::optional<QFileDevice::Permissions> permissions)
    : path_(std::move(path)), permissions_(permissions) {}

TFileWriter::~TFileWriter() { Cancel(); }

bool TFileWriter::Fail(int errorNumber) {
    errorNumber_ = errorNumber;
    return Fail(SystemErrorText(errorNumber));
}

bool TFileWriter::Fail(const QString& reason) {
    error_ = reason;
    Cancel();
    return false;
}

bool TFileWriter::Open() {
    Cancel();
    error_.clear();
    errorNumber_ = 0;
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
    // beside the target, so the last step is a rename on the same disk
    folder_ = QFile::encodeName(info.absolutePath());
    SweepFolder(folder_);
    fd_ = OpenUnnamed(folder_, O_WRONLY, setMode ? 0600 : mode);
    if (fd_ < 0 && errno != EOPNOTSUPP) return Fail(errno);
    if (fd_ < 0) {
        // a hidden name of this process, short enough for the folder's name limit
        const QByteArray name = QFile::encodeName(info.fileName());
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary_ = OwnedName(folder_, name, "tmp");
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
    }
    if (setMode && ::fchmod(fd_, mode) != 0) return Fail(errno);
    return true;
}

QString TFileWriter::DevicePath() const {
    if (fd_ < 0) return QString();
    return temporary_.isEmpty() ? DescriptorPath(fd_) : QFile::decodeName(temporary_);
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

bool TFileWriter::Prepare() {
    if (fd_ < 0) return Fail(error_.isEmpty() ? QStringLiteral("el archivo no está abierto") : error_);
    // the disk may take the bytes only now: a full disk answers here
    if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(errno);
    if (temporary_.isEmpty()) {
        const QByteArray name =
            OwnedName(folder_, QFile::encodeName(QFileInfo(QFile::decodeName(target_)).fileName()), "tmp");
        if (!LinkUnnamed(fd_, name)) return Fail(errno);
        temporary_ = name;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return Fail(errno);
    return true;
}

bool TFileWriter::Publish() {
    if (::rename(temporary_.constData(), target_.constData()) != 0) return Fail(errno);
    temporary_.clear();
    return true;
}

bool TFileWriter::Commit() {
    if (fd_ < 0) return Fail(error_.isEmpty() ? QStringLiteral("el archivo no está abierto") : error_);
    QString refused;
    if (Guard() && !Guard()(refused)) return Fail(refused);
    if (!Prepare() || !Publish()) return false;
    // the new name itself reaches the disk; a folder that cannot be synced keeps it anyway
    SyncFolder(folder_);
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

bool WriteFileSet(const std::vector<std::pair<QString, QByteArray>>& files, const QStringList& removed,
                  QString& reason) {
    std::vector<std::unique_ptr<TFileWriter>> writers;
    auto failed = [&](const TFileWriter& w) {
        reason = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(w.Path()), w.ErrorString());
        return false;
    };
    for (const auto& [path, bytes] : files) {
        writers.push_back(std::make_unique<TFileWriter>(path));
        TFileWriter& w = *writers.back();
        if (!w.Open() || !w.Write(bytes)) return failed(w);
    }
    if (writers.empty()) return true;
    QString refused;
    if (Guard() && !Guard()(refused)) {
        reason = refused;
        return false;
    }
    const QByteArray folder = writers.front()->folder_;
    for (const auto& w : writers)
        if (w->folder_ != folder) {
            reason = QStringLiteral("los archivos no están en una misma carpeta");
            return false;
        }
    // every new file on the disk under a hidden name of this process
    std::vector<TSetStep> steps;
    const auto nameOf = [](const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); };
    for (const auto& w : writers) {
        if (!w->Prepare()) return failed(*w);
        steps.push_back({'R', nameOf(w->temporary_), nameOf(w->target_)});
    }
    // after the set's own names, so that the last earlier file goes first
    for (const QString& name : removed)
        steps.push_back({'D', nameOf(QFile::encodeName(QFileInfo(name).absoluteFilePath())), {}});
    // the list of the change, whole on the disk before the first name changes: a writer
    // that comes after a kill completes it
    TFileWriter list(QFile::decodeName(folder) + QStringLiteral("/set"),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!list.Open() || !list.Write(SetListBytes(steps)) || !list.Prepare()) return failed(list);
    const QByteArray listName = list.temporary_.left(list.temporary_.size() - 3) + "set";
    if (::rename(list.temporary_.constData(), listName.constData()) != 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    list.temporary_.clear();
    SyncFolder(folder);
    int errorNumber = 0;
    if (!RunSetSteps(folder, steps, errorNumber)) {
        // the list stays: the next writer in this folder, once this process is gone, completes it
        reason = SystemErrorText(errorNumber);
        for (auto& w : writers) w->temporary_.clear();
        return false;
    }
    for (auto& w : writers) w->temporary_.clear();
    ::unlink(listName.constData());
    SyncFolder(folder);
    return true;
}

int OpenScratchFile(const QString& folder, QString* reason) {
    const QByteArray where = QFile::encodeName(QDir(folder).absolutePath());
    int fd = OpenUnnamed(where, O_RDWR, 0600);
    if (fd < 0 && errno == EOPNOTSUPP) {
        // a hidden name of this process, gone at once: a kill in between leaves it to the
        // next writer in the folder
        SweepFolder(where);
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            const QByteArray name = OwnedName(where, "trabajo", "tmp");
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::unlink(name.constData());
            else if (errno != EEXIST)
                break;
        }
    }
    if (fd < 0 && reason) *reason = SystemErrorText(errno);
    return fd;
}

}  // namespace tarvelo
