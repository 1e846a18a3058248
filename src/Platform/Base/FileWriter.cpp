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
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// The database file in use: its path and, as it was when it was opened, its identity.
struct TDatabaseInUse {
    std::mutex lock;
    QString path;
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

TDatabaseInUse& DatabaseInUse() {
    static TDatabaseInUse d;
    return d;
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
// tarvelo-HOST-PID-XXXXXX.KIND" ("tmp" a file being written, "old" an earlier file moved
// aside by a set, "set" and "undo" a set's journal while its names change).
QByteArray OwnedName(const QByteArray& folder, const QByteArray& name, const char* kind) {
    return folder + "/." + name.left(150) + ".tarvelo-" + HostTag() + '-' + QByteArray::number(qint64(::getpid())) +
           '-' + RandomSuffix() + '.' + kind;
}

// The owner of a hidden name of OwnedName's shape: its host tag and process; false when
// the name is not one.
bool OwnerOf(const QByteArray& name, QByteArray& host, qint64& pid, QByteArray& kind) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\..*\.tarvelo-([0-9a-f]{8})-([0-9]+)-[A-Za-z0-9]{6}\.(tmp|set|undo|old)$)"),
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

// The records of a set's list of the earlier form (still completed when one is found): "R",
// a hidden name and the target it becomes; "D" and a name that goes. Each field ends with a
// zero byte.
struct TSetStep {
    char kind = 'R';
    QByteArray from, to;
};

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

// ---- a set's journal: what each name of the set becomes, whole on the disk before the
// first name changes. Its own name tells which way a writer that finds it goes: ".set"
// forward (its writer was killed: the set is completed), ".undo" back (its writer failed:
// the earlier files are put back).

// One name of the set: a new file (`fresh`: its hidden name; `earlier`: the target held an
// earlier file then, moved aside under `aside`), or an earlier file the set removes
// (moved aside too, until the new ones have their names).
struct TSetEntry {
    bool isNew = true;
    QByteArray fresh, target, aside;
    bool earlier = false;
};

constexpr char kJournalMark[] = "tarvelo-2";

QByteArray JournalBytes(const std::vector<TSetEntry>& entries) {
    QByteArray bytes = QByteArray(kJournalMark) + '\0';
    for (const TSetEntry& e : entries) {
        bytes += e.isNew ? 'N' : 'O';
        bytes += '\0';
        bytes += e.fresh + '\0' + e.target + '\0' + e.aside + '\0';
        bytes += e.earlier ? '1' : '0';
        bytes += '\0';
    }
    return bytes;
}

// False when the bytes are no journal of this form.
bool ReadJournal(const QByteArray& bytes, std::vector<TSetEntry>& entries) {
    const QList<QByteArray> fields = bytes.split('\0');
    if (fields.isEmpty() || fields.front() != kJournalMark) return false;
    // names in the journal's own folder only
    const auto plain = [](const QByteArray& n) { return !n.contains('/') && n != "." && n != ".."; };
    for (qsizetype i = 1; i + 5 < fields.size(); i += 5) {
        TSetEntry e;
        if (fields[i] != "N" && fields[i] != "O") return false;
        e.isNew = fields[i] == "N";
        e.fresh = fields[i + 1];
        e.target = fields[i + 2];
        e.aside = fields[i + 3];
        e.earlier = fields[i + 4] == "1";
        if (e.target.isEmpty() || !plain(e.target) || !plain(e.fresh) || !plain(e.aside) ||
            (e.isNew && e.fresh.isEmpty()) || (e.earlier && e.aside.isEmpty()))
            return false;
        entries.push_back(e);
    }
    return true;
}

bool Exists(const QByteArray& folder, const QByteArray& name) {
    struct stat st;
    return !name.isEmpty() && ::lstat((folder + '/' + name).constData(), &st) == 0;
}

// A step of a set that failed: the name and the system's error number.
struct TSetFailure {
    QByteArray name;
    int errorNumber = 0;
};

// Forward: the earlier files aside, then the new ones under their names in order, then the
// earlier ones gone. Run again on a set left half done, it goes on where it stopped. False
// at the first step that failed, before any new file took its name when it was a move aside.
bool CompleteSet(const QByteArray& folder, const std::vector<TSetEntry>& entries, TSetFailure& failure) {
    const auto path = [&](const QByteArray& name) { return folder + '/' + name; };
    for (const TSetEntry& e : entries) {
        if (!e.earlier || (e.isNew && !Exists(folder, e.fresh))) continue;
        if (!Exists(folder, e.target) || Exists(folder, e.aside)) continue;
        if (::rename(path(e.target).constData(), path(e.aside).constData()) != 0) {
            failure = {e.target, errno};
            return false;
        }
        StopHereForTest("apartado");
    }
    for (const TSetEntry& e : entries) {
        if (!e.isNew || !Exists(folder, e.fresh)) continue;
        if (::rename(path(e.fresh).constData(), path(e.target).constData()) != 0) {
            failure = {e.target, errno};
            return false;
        }
        StopHereForTest("renombrado");
    }
    for (const TSetEntry& e : entries)
        if (e.earlier) ::unlink(path(e.aside).constData());
    return true;
}

// Back: every earlier file under its own name again, no new one left. Run again, it
// changes nothing more. False when an earlier file could not be put back.
bool UndoSet(const QByteArray& folder, const std::vector<TSetEntry>& entries) {
    const auto path = [&](const QByteArray& name) { return folder + '/' + name; };
    bool whole = true;
    for (const TSetEntry& e : entries) {
        if (e.earlier && Exists(folder, e.aside)) {
            // over the new file that took the name, if one did
            if (::rename(path(e.aside).constData(), path(e.target).constData()) != 0) whole = false;
        } else if (e.isNew && !e.earlier && !Exists(folder, e.fresh)) {
            // a new file that took a name no earlier file had
            if (::unlink(path(e.target).constData()) != 0 && errno != ENOENT) whole = false;
        }
    }
    for (const TSetEntry& e : entries)
        if (e.isNew) ::unlink(path(e.fresh).constData());
    return whole;
}

// Carries out a journal a writer left: forward for a killed writer's set (back when it
// cannot go forward), back for a failed one's. True when nothing of the set is pending.
bool RunJournal(const QByteArray& folder, const QByteArray& journal, bool forward) {
    QFile file(QFile::decodeName(folder + '/' + journal));
    std::vector<TSetEntry> entries;
    if (!file.open(QIODevice::ReadOnly) || !ReadJournal(file.readAll(), entries)) {
        // a list of the earlier form: it only ever went forward
        int errorNumber = 0;
        return forward && RunSetSteps(folder, ReadSetList(folder + '/' + journal), errorNumber);
    }
    TSetFailure failure;
    if (forward && CompleteSet(folder, entries, failure)) return true;
    return UndoSet(folder, entries);
}

// What killed writers left in `folder`: a set's journal is carried out and removed, a file
// being written is removed, once the process that owned it is gone. An earlier file moved
// aside goes only with its journal.
void SweepFolder(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) return;
    std::vector<std::pair<QByteArray, bool>> journals;
    std::vector<QByteArray> files;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        QByteArray host, kind;
        qint64 pid = 0;
        if (!OwnerOf(name, host, pid, kind) || kind == "old" || !OwnerGone(host, pid)) continue;
        // only this user's own files, never another's in a shared folder
        struct stat st;
        if (::lstat((folder + '/' + name).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (kind == "tmp")
            files.push_back(name);
        else
            journals.emplace_back(name, kind == "set");
    }
    ::closedir(dir);
    for (const auto& [journal, forward] : journals)
        if (RunJournal(folder, journal, forward)) ::unlink((folder + '/' + journal).constData());
    for (const QByteArray& file : files) ::unlink((folder + '/' + file).constData());
    if (!journals.empty()) SyncFolder(folder);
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

void SetDatabaseFileInUse(const QString& path) {
    TDatabaseInUse& d = DatabaseInUse();
    const std::lock_guard<std::mutex> guard(d.lock);
    d.path.clear();
    d.known = false;
    if (path.isEmpty()) return;
    d.path = QFileInfo(path).absoluteFilePath();
    struct stat st;
    if (::stat(QFile::encodeName(d.path).constData(), &st) == 0) {
        d.known = true;
        d.device = st.st_dev;
        d.inode = st.st_ino;
    }
}

QString DatabaseFileRefusal(const QString& path) {
    if (path.isEmpty()) return QString();
    TDatabaseInUse& d = DatabaseInUse();
    const std::lock_guard<std::mutex> guard(d.lock);
    if (d.path.isEmpty()) return QString();
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0) return QString();
    // the file the engine opened, and whatever its path names now
    bool same = d.known && target.st_dev == d.device && target.st_ino == d.inode;
    struct stat now;
    if (!same && ::stat(QFile::encodeName(d.path).constData(), &now) == 0)
        same = target.st_dev == now.st_dev && target.st_ino == now.st_ino;
    if (!same) return QString();
    return QStringLiteral("es la base de datos en uso (%1)").arg(QDir::toNativeSeparators(d.path));
}

int WriteAllAt(int descriptor, qint64 offset, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::pwrite(descriptor, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data += n;
        size -= n;
        offset += n;
    }
    return 0;
}

int LikelyWriteFailure(const QString& folder, qint64 size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && qint64(limit.rlim_cur) <= size)
        return EFBIG;
    struct statvfs disk;
    if (::statvfs(QFile::encodeName(QDir(folder).absolutePath()).constData(), &disk) == 0) {
        // the blocks kept for the administrator are his to use
        const qint64 blocks = qint64(::geteuid() == 0 ? disk.f_bfree : disk.f_bavail);
        if (blocks * qint64(disk.f_frsize) < size) return ENOSPC;
    }
    return 0;
}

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
    if (const QString refused = DatabaseFileRefusal(info.absoluteFilePath()); !refused.isEmpty()) return Fail(refused);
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
    if (const int e = WriteAllAt(fd_, offset, data, size); e != 0) return Fail(e);
    size_ = std::max(size_, offset + size);
    return true;
}

bool TFileWriter::Sync() {
    if (fd_ < 0) return Fail(error_.isEmpty() ? QStringLiteral("el archivo no está abierto") : error_);
    // the disk may take the bytes only now: a full disk answers here
    if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(errno);
    return true;
}

bool TFileWriter::Prepare() {
    if (fd_ < 0) return Fail(error_.isEmpty() ? QStringLiteral("el archivo no está abierto") : error_);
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
    if (!Sync()) return false;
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
        if (!w.Open() || !w.Write(bytes) || !w.Sync()) return failed(w);
    }
    if (writers.empty()) return true;
    const QByteArray folder = writers.front()->folder_;
    for (const auto& w : writers)
        if (w->folder_ != folder) {
            reason = QStringLiteral("los archivos no están en una misma carpeta");
            return false;
        }
    const auto nameOf = [](const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); };
    const auto shown = [&](const QByteArray& name) {
        return QDir::toNativeSeparators(QFile::decodeName(folder + '/' + name));
    };
    // the earlier files the set removes: files only (a folder of that name is no copy), never the database
    std::vector<TSetEntry> entries;
    for (const QString& name : removed) {
        const QString path = QFileInfo(name).absoluteFilePath();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (const QString refused = DatabaseFileRefusal(path); !refused.isEmpty()) {
            reason = QDir::toNativeSeparators(path) + QStringLiteral(": ") + refused;
            return false;
        }
        const QByteArray target = nameOf(QFile::encodeName(path));
        entries.push_back({false, {}, target, nameOf(OwnedName(folder, target, "old")), true});
    }
    QString refused;
    if (Guard() && !Guard()(refused)) {
        reason = refused;
        return false;
    }
    // every new file on the disk under a hidden name of this process
    std::vector<TSetEntry> fresh;
    for (const auto& w : writers) {
        if (!w->Prepare()) return failed(*w);
        const QByteArray target = nameOf(w->target_);
        fresh.push_back(
            {true, nameOf(w->temporary_), target, nameOf(OwnedName(folder, target, "old")), Exists(folder, target)});
    }
    // the set's own names first: their earlier files move aside first, the new ones follow in order
    entries.insert(entries.begin(), fresh.begin(), fresh.end());
    // the journal, whole on the disk before the first name changes: a writer that comes after
    // a kill completes the set
    TFileWriter journal(QFile::decodeName(folder) + QStringLiteral("/set"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!journal.Open() || !journal.Write(JournalBytes(entries)) || !journal.Sync() || !journal.Prepare())
        return failed(journal);
    const QByteArray forward = journal.temporary_.left(journal.temporary_.size() - 3) + "set";
    if (::rename(journal.temporary_.constData(), forward.constData()) != 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    journal.temporary_.clear();
    for (auto& w : writers) w->temporary_.clear();  // the journal's from here on
    SyncFolder(folder);

    TSetFailure failure;
    if (CompleteSet(folder, entries, failure)) {
        ::unlink(forward.constData());
        SyncFolder(folder);
        return true;
    }
    reason = shown(failure.name) + QStringLiteral(": ") + SystemErrorText(failure.errorNumber);
    // a failed set goes back, never forward: the journal says so before anything moves back
    const QByteArray back = forward.left(forward.size() - 3) + "undo";
    const QByteArray& pending = ::rename(forward.constData(), back.constData()) == 0 ? back : forward;
    const bool undone = UndoSet(folder, entries);
    if (undone) ::unlink(pending.constData());
    SyncFolder(folder);
    if (undone) return false;
    QStringList fresher, aside;
    for (const TSetEntry& e : entries) {
        if (e.isNew && !Exists(folder, e.fresh) && Exists(folder, e.target) && (!e.earlier || Exists(folder, e.aside)))
            fresher << shown(e.target);
        if (e.earlier && Exists(folder, e.aside))
            aside << shown(e.target) + QStringLiteral(" quedó como ") + shown(e.aside);
    }
    reason += QStringLiteral("; no se pudo volver a lo anterior");
    if (!fresher.isEmpty()) reason += QStringLiteral(": son copias nuevas ") + fresher.join(QStringLiteral(", "));
    if (!aside.isEmpty()) reason += QStringLiteral("; la copia anterior de ") + aside.join(QStringLiteral(", la de "));
    return false;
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
