/*
 * Makes a database backup, compresses it, reads it back and only then lets it into a numbered set
 * of copies where base_01.zip is the newest. TBackupExecute::Execute drives the steps in that
 * order, working on temporary names in the destination folder, so a failure before rotation leaves
 * the existing copies untouched. TBackupConfig is the single stored row with the folder, the
 * number of copies and the session switches. TBackupRunner offers the same process to the session
 * code as a service. Errors travel as exceptions with a Spanish text made by Fail.
 */
#include "Shell/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <zip.h>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/Validation.h"
#include "Framework/Security/Users.h"
#include "Platform/Base/FileWriter.h"
#include "Shell/SessionServices.h"
#include "Shell/Startup.h"

namespace tarvelo {

const QString kBackupConfigKey = QStringLiteral("DEFAULT");

namespace {

// The new copy is written under these names first: the rotation's patterns
// ("base_*.zip", "base_*.fbk") never see them.
const QString kTempPrefix = QStringLiteral(".base_nuevo");
// Built from kTempPrefix, so it must stay below it: constants in one source file are initialised
// from top to bottom.
const QString kTempBackup = kTempPrefix + QStringLiteral(".fbk");
const QString kTempZip = kTempPrefix + QStringLiteral(".zip");

constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
// A folder also needs the execute right, or its owner could not open the files inside.
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

[[noreturn]] void Fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

// The number between "base_" and the extension; 0 when it does not read as one.
qint64 CopyNumber(const QString& fileName) {
    bool ok = false;
    // Skips the 5 characters of "base_" and leaves out the 4 of the extension, 9 in all.
    // "base_07.zip" has 11 characters, so 2 are read and give 7; "base_100.zip" gives 100. The
    // extension must therefore have exactly three letters after the dot.
    const qint64 n = fileName.mid(5, fileName.size() - 9).toLongLong(&ok);
    return ok ? n : 0;
}

QStringList CopiesWithExtension(const QDir& dir, const QString& extension) {
    return dir.entryList({QStringLiteral("base_*") + extension}, QDir::Files | QDir::Hidden | QDir::CaseSensitive,
                         QDir::Name);
}

// Creates the folder and its missing parents; the ones made here only for the owner
// (every salary and the password hashes go into them).
void MakeFolder(const QString& folder) {
    QStringList missing;
    // Climbs from the wanted folder to the first one that exists, putting each missing level in
    // front, so parents are created before children. If only /data exists, /data/a/b gives
    // /data/a, then /data/a/b. At the root the parent is the path itself, which ends the climb.
    for (QString path = QDir(folder).absolutePath(); !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path) break;
        path = parent;
    }
    for (const QString& path : missing) {
        // A failed mkdir is accepted when the folder is there after all, for example because
        // another process made it in the meantime.
        if (!QDir().mkdir(path, kOwnerOnlyFolder) && !QFileInfo(path).isDir())
            Fail(QStringLiteral("No se pudo crear la carpeta del backup \"") + folder + QStringLiteral("\"."));
    }
}

// What a crashed run left, and what a failed run wrote.
void RemoveTemporaries(const QDir& dir) {
    // The names begin with a dot, which makes them hidden on Unix, so the Hidden filter is needed
    // to find them. A name that DatabaseFileRefusal objects to is left in place.
    for (const QString& name : dir.entryList({kTempPrefix + QChar('*')}, QDir::Files | QDir::Hidden | QDir::System))
        if (DatabaseFileRefusal(dir.filePath(name)).isEmpty()) QFile::remove(dir.filePath(name));
}

// Finds the label by object name anywhere below the frame. Without a frame or such a label, as
// when a backup runs with no window, it does nothing.
void ShowStatusLabel(TSystemObject& object, bool visible) {
    if (QObject* frame = object.Frame())
        if (QObject* label = frame->findChild<QObject*>(QStringLiteral("lblEstado")))
            label->setProperty("visible", visible);
}

// The backup streamed from a server into a file of this workstation.
class TBackupFileSink {
public:
    explicit TBackupFileSink(const QString& path) : file_(path, kOwnerOnlyFile) {
        if (!file_.Open())
            Fail(QStringLiteral("No se pudo crear el archivo del backup: ") + file_.ErrorString() + QChar('.'));
    }
    void Write(const char* data, qsizetype size) {
        if (!file_.Write(data, size))
            Fail(QStringLiteral("No se pudo escribir el archivo del backup: ") + file_.ErrorString() + QChar('.'));
    }
    void Close() {
        if (!file_.Commit())
            Fail(QStringLiteral("No se pudo escribir el archivo del backup: ") + file_.ErrorString() + QChar('.'));
    }

private:
    TFileWriter file_;
};

// Writes the backup to the given name, which must not exist yet: the local branch opens it with
// NewOnly. Firebird errors are reworded here, while the texts thrown by Fail inside the try pass
// through as they are.
void BackupDatabase(const QString& backupFile) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager) Fail(QStringLiteral("No hay conexión con la base de datos."));
    TFbBackupRequest request;
    request.login = manager->ConnectionParams();
    try {
        if (IsRemoteDatabaseName(request.login.database)) {
            // the server writes nothing here: the backup comes through the service
            TBackupFileSink sink(backupFile);
            request.sink = [&sink](const char* data, qsizetype size) { sink.Write(data, size); };
            FbServiceBackup(request);
            // Reached only when the service has finished without an exception, so an interrupted
            // stream is never committed.
            sink.Close();
        } else {
            // the engine in this process writes the file; made first so that it is
            // the owner's only from the start
            QFile file(backupFile);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
                Fail(QStringLiteral("No se pudo crear el archivo del backup: ") + file.errorString());
            // Closed before the engine opens the same file by its absolute path.
            file.close();
            request.backupFile = QFileInfo(backupFile).absoluteFilePath();
            FbServiceBackup(request);
            // Set again once the engine has written the file, so that the owner-only rights do not
            // depend on how it opened it.
            QFile::setPermissions(backupFile, kOwnerOnlyFile);
        }
    } catch (const TFbError& e) {
        Fail(QStringLiteral("No se pudo realizar el backup de la base de datos:\r") + e.Message());
    }
    // Catches a service that reported success but wrote nothing, on either branch.
    if (QFileInfo(backupFile).size() <= 0) Fail(QStringLiteral("El backup de la base de datos quedó vacío."));
}

QString ZipError(zip_t* archive) { return QString::fromLocal8Bit(zip_strerror(archive)); }

// The zip goes to its file through the program's file writer: every write checked, the
// copy on the disk before it takes its name, the reason in Spanish.
struct TZipTarget {
    explicit TZipTarget(const QString& path) : file(path, kOwnerOnlyFile) { zip_error_init(&error); }
    ~TZipTarget() { zip_error_fini(&error); }
    TFileWriter file;
    zip_uint64_t position = 0;
    zip_error_t error;
    QString reason;  // set when the writer failed
};

// The callback through which libzip writes the archive. The state is the TZipTarget that
// ZipBackupFile keeps on its stack, so the FREE command has nothing to release. An archive is
// written as BEGIN_WRITE, then WRITE and SEEK_WRITE as often as needed, and at last COMMIT_WRITE
// or ROLLBACK_WRITE. Failures return -1 with the error set, for libzip to fetch through
// ZIP_SOURCE_ERROR.
zip_int64_t ZipTargetCommand(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* t = static_cast<TZipTarget*>(state);
    const auto failed = [t] {
        // The writer's own text is kept beside the libzip error, which can carry only codes;
        // ZipBackupFile prefers it when it builds the message.
        t->reason = t->file.ErrorString();
        zip_error_set(&t->error, ZIP_ER_WRITE, EIO);
        return zip_int64_t(-1);
    };
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                  ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_STAT:
            // a new archive: there is nothing to read
            zip_error_set(&t->error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&t->error, data, length);
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_REMOVE: return 0;
        case ZIP_SOURCE_READ: return 0;
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL: return 0;
        case ZIP_SOURCE_BEGIN_WRITE: t->position = 0; return t->file.Open() ? 0 : failed();
        case ZIP_SOURCE_WRITE:
            // Written at the tracked position, not simply at the end, because libzip goes back to
            // complete an entry's header once its sizes and CRC are known. 30 bytes written at 100
            // leave the position at 130.
            if (!t->file.WriteAt(qint64(t->position), static_cast<const char*>(data), qint64(length))) return failed();
            t->position += length;
            return zip_int64_t(length);
        case ZIP_SOURCE_SEEK_WRITE: {
            // Turns libzip's offset and origin into an absolute position, using the current
            // position and the file size; a target outside the file gives -1 with the error
            // already set.
            const zip_int64_t at =
                zip_source_seek_compute_offset(t->position, zip_uint64_t(t->file.Size()), data, length, &t->error);
            if (at < 0) return -1;
            t->position = zip_uint64_t(at);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: return zip_int64_t(t->position);
        case ZIP_SOURCE_COMMIT_WRITE: return t->file.Commit() ? 0 : failed();
        case ZIP_SOURCE_ROLLBACK_WRITE: t->file.Cancel(); return 0;
        default: zip_error_set(&t->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace

// ======================================================================= steps

QString BackupFolder(const QString& destino) {
    QString path = destino.trimmed();
    path.replace(QChar('\\'), QChar('/'));
    if (QDir::isRelativePath(path)) path = QFileInfo(DefaultDatabaseFile()).absoluteDir().filePath(path);
    return QDir::cleanPath(path);
}

// Pads to at least two digits: 1 gives base_01, 12 gives base_12 and 100 gives base_100.
QString BackupFileName(qint64 number, const QString& extension) {
    return QStringLiteral("base_") + QStringLiteral("%1").arg(number, 2, 10, QChar('0')) + extension;
}

// Frees the number 1 for a new copy, treating .fbk and .zip files alike. With keep 5, number 5 is
// deleted, 4 to 1 become 5 to 2, and anything above 5 is deleted. With keep 0 or 1 nothing moves
// up and number 1 is deleted, so the new copy is then the only one numbered 1 or more. The name
// check comes before any change, so a refusal leaves the folder as it was.
void RotateBackupCopies(const QString& folder, qint64 keep) {
    const QDir dir(folder);
    const QStringList extensions = {QStringLiteral(".fbk"), QStringLiteral(".zip")};
    // a copy's name that is the database in use is never removed nor written over
    for (const QString& ext : extensions)
        for (const QString& name : CopiesWithExtension(dir, ext))
            if (const QString refused = DatabaseFileRefusal(dir.filePath(name)); !refused.isEmpty())
                Fail(QStringLiteral("No se pudo hacer lugar para la copia nueva: ") +
                     QDir::toNativeSeparators(dir.filePath(name)) + QChar(' ') + refused + QChar('.'));
    // The oldest place is emptied first, because QFile::rename does not overwrite an existing
    // file.
    for (const QString& ext : extensions) QFile::remove(dir.filePath(BackupFileName(keep, ext)));
    // every copy numbered 1 to keep - 1, from the highest, one number up
    std::vector<std::pair<qint64, QString>> moving;
    for (const QString& ext : extensions)
        for (const QString& name : CopiesWithExtension(dir, ext)) {
            const qint64 n = CopyNumber(name);
            // Only names in the form BackupFileName produces are moved. "base_7.zip" reads as 7
            // but would be written base_07.zip, so it stays where it is, though the last step
            // still deletes it when keep is below 7.
            if (n >= 1 && n <= keep - 1 && name == BackupFileName(n, ext)) moving.emplace_back(n, ext);
        }
    // From the highest down, so each target name has already been vacated: 4 moves to 5 before 3
    // moves to 4.
    std::sort(moving.begin(), moving.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [n, ext] : moving)
        QFile::rename(dir.filePath(BackupFileName(n, ext)), dir.filePath(BackupFileName(n + 1, ext)));
    for (const QString& ext : extensions)
        for (const QString& name : CopiesWithExtension(dir, ext))
            if (keep < CopyNumber(name)) QFile::remove(dir.filePath(name));
}

// Packs one file as the only entry of a new archive. Adding the file merely registers it: libzip
// reads, compresses and writes during zip_close, so the backup file must still exist then and most
// write errors appear only there.
void ZipBackupFile(const QString& backupFile, const QString& entryName, const QString& zipFile) {
    if (QFileInfo::exists(zipFile)) Fail(QStringLiteral("No se pudo comprimir el backup: el archivo ya existe."));
    // Declared before the archive because libzip calls back into it until the archive is closed or
    // discarded.
    TZipTarget target(zipFile);
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* output = zip_source_function_create(ZipTargetCommand, &target, &openError);
    zip_t* archive = output ? zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, &openError) : nullptr;
    if (!archive) {
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&openError));
        zip_error_fini(&openError);
        // libzip takes over a source only when the call succeeds; after a failure it still belongs
        // to the caller. The same holds for the input file's source below.
        if (output) zip_source_free(output);
        Fail(QStringLiteral("No se pudo comprimir el backup: ") + text);
    }
    zip_error_fini(&openError);
    // Has to be called before zip_discard, since the libzip text is read from the archive.
    const auto reason = [&] { return target.reason.isEmpty() ? ZipError(archive) : target.reason + QChar('.'); };
    const QByteArray sourceName = QFile::encodeName(backupFile);
    zip_source_t* source = zip_source_file(archive, sourceName.constData(), 0, -1);
    const QByteArray entry = entryName.toUtf8();
    zip_int64_t index = source ? zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (source) zip_source_free(source);
        const QString text = ZipError(archive);
        zip_discard(archive);
        Fail(QStringLiteral("No se pudo comprimir el backup: ") + text);
    }
    // A failed zip_close leaves the archive open, so the error path still has to discard it. Level
    // 9 is the strongest deflate setting.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) < 0 ||
        zip_close(archive) < 0) {
        const QString text = reason();
        zip_discard(archive);
        Fail(QStringLiteral("No se pudo comprimir el backup: ") + text);
    }
}

// Proves the archive readable by unpacking it completely, without storing the result. The
// directory is compared first: one entry, the expected name and the backup's size. Then the
// content is read to its end and the bytes are counted. Every mismatch throws, which in Execute
// happens before any older copy is touched.
void CheckBackupZip(const QString& zipFile, const QString& entryName, qint64 expectedSize) {
    const QString damaged = QStringLiteral("El archivo comprimido del backup está dañado");
    int error = 0;
    const QByteArray zipName = QFile::encodeName(zipFile);
    zip_t* archive = zip_open(zipName.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) Fail(damaged + QChar('.'));
    // Discards the archive on every way out, including the exceptions thrown by Fail; nothing was
    // changed, so there is nothing to save.
    struct TClose {
        zip_t* a;
        ~TClose() { zip_discard(a); }
    } closing{archive};
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_get_num_entries(archive, 0) != 1 || zip_stat_index(archive, 0, 0, &st) < 0 ||
        QString::fromUtf8(st.name) != entryName || static_cast<qint64>(st.size) != expectedSize)
        Fail(damaged + QChar('.'));
    zip_file_t* file = zip_fopen_index(archive, 0, 0);
    if (!file) Fail(damaged + QStringLiteral(": ") + ZipError(archive));
    std::vector<char> buffer(1 << 16);
    qint64 read = 0;
    for (;;) {
        // the last read checks the entry's CRC
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            const QString text = QString::fromLocal8Bit(zip_file_strerror(file));
            zip_fclose(file);
            Fail(damaged + QStringLiteral(": ") + text);
        }
        if (got == 0) break;
        read += got;
    }
    // Closing can report an error too, and the count catches an entry that ended early without
    // one.
    if (zip_fclose(file) != 0 || read != expectedSize) Fail(damaged + QChar('.'));
}

// ======================================================================= settings

void TBackupConfig::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Configuración del Backup");
    TableName = QStringLiteral("CONFIGURACION_BACKUP");
    DisplayFields = QStringLiteral("DESTINO");
    ClassVersion = 1;
    // The default is relative, so BackupFolder places it beside the database.
    AddStringProperty(QStringLiteral("DESTINO"), 100, TValue(QStringLiteral(".\\BACKUP")))->SetRequired(true);
    AddIntegerProperty(QStringLiteral("CANTIDAD_GUARDADA"), 5)->SetOnValidate(NonNegativeValidator);
    AddBooleanProperty(QStringLiteral("AUTOBACKUP_INICIO_SESION"), TValue(true))->ShownInGrid = false;
    AddBooleanProperty(QStringLiteral("AUTOBACKUP_FIN_SESION"), TValue(false))->ShownInGrid = false;
    AddLinkedObjectProperty(QStringLiteral("PERFIL_AUTOBACKUP"), TPerfilesDeUsuarios::StaticClass());
    AddStringProperty(QStringLiteral("ESTADO"), 1, TValue(QStringLiteral("A")))->ShownInGrid = false;
    AddSearchProperty(QStringLiteral("DESTINO"), smStartsWith);
    AddSearchProperty(QStringLiteral("DESTINO"), smContains);
}

void TBackupConfig::AfterShowData() {
    TSystemObject::AfterShowData();
    // the automatic switches keep their stored or default values
    for (const char* name : {"AUTOBACKUP_INICIO_SESION", "AUTOBACKUP_FIN_SESION"})
        if (QObject* control = FindControl(QString::fromLatin1(name))) control->setProperty("visible", false);
}

void TBackupConfig::BeforeSave(bool& cancel) {
    TSystemObject::BeforeSave(cancel);
    // one row only
    if (IsNew) Uuid = kBackupConfigKey;
}

std::unique_ptr<TBackupConfig> TBackupConfig::Load() {
    return SystemObjectFactory().Create<TBackupConfig>(nullptr, kBackupConfigKey);
}

// ======================================================================= the process

void TBackupExecute::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Proceso de Backup");
}

// Runs the whole backup and returns 0; failures leave as exceptions. From the try on, the
// temporaries are removed and the status label is shown again on both outcomes.
int TBackupExecute::Execute() {
    TSystemObject::Execute();
    const std::unique_ptr<TBackupConfig> config = TBackupConfig::Load();
    const QString folder = BackupFolder(config->BasicProperty(QStringLiteral("DESTINO"))->GetAsString());
    const qint64 keep = config->BasicProperty(QStringLiteral("CANTIDAD_GUARDADA"))->GetAsInteger();
    // a negative count would remove every copy, even those it cannot number
    if (keep < 0) Fail(QStringLiteral("La cantidad de copias guardadas debe ser igual o mayor a 0."));

    ShowStatusLabel(*this, false);
    ReportProgress(QStringLiteral("Preparando el sistema para el backup..."), 0);
    MakeFolder(folder);
    const QDir dir(folder);
    // Has to precede the backup: a leftover with the same name would make the exclusive creation
    // of the file, or ZipBackupFile, fail.
    RemoveTemporaries(dir);
    const QString backupFile = dir.filePath(kTempBackup);
    const QString zipFile = dir.filePath(kTempZip);
    // The name inside the archive is always base_01.fbk. Rotation renames only the outer file, so
    // a copy that has become base_03.zip still contains base_01.fbk.
    const QString entryName = BackupFileName(1, QStringLiteral(".fbk"));
    try {
        ReportProgress(QStringLiteral("Realizando backup... Espere por favor..."), 0);
        BackupDatabase(backupFile);
        if (OnStepWritten) OnStepWritten(TBackupStep::BackupWritten, backupFile);
        ReportProgress(QStringLiteral("Comprimiendo backup... Espere por favor..."), 0);
        ZipBackupFile(backupFile, entryName, zipFile);
        if (OnStepWritten) OnStepWritten(TBackupStep::ZipWritten, zipFile);
        CheckBackupZip(zipFile, entryName, QFileInfo(backupFile).size());
        // only a copy that reads back whole makes room for itself
        RotateBackupCopies(folder, keep);
        const QString target = dir.filePath(BackupFileName(1, QStringLiteral(".zip")));
        // Rotation should have vacated this name. If base_01.zip is still there, the run stops
        // with an error rather than touching that copy. Source and target share a folder, so this
        // is a plain rename and no data is copied.
        if (QFileInfo::exists(target) || !QFile::rename(zipFile, target))
            Fail(QStringLiteral("No se pudo guardar la copia \"") + target + QStringLiteral("\"."));
    } catch (...) {
        RemoveTemporaries(dir);
        ShowStatusLabel(*this, true);
        // Passes on the original exception, so the caller sees the message of the step that
        // failed.
        throw;
    }
    RemoveTemporaries(dir);
    ReportProgress(QStringLiteral("Backup Completado con éxito."), 100);
    ShowStatusLabel(*this, true);
    return 0;
}

// ======================================================================= session backups

TBackupSettings TBackupRunner::ReadSettings() {
    const std::unique_ptr<TBackupConfig> config = TBackupConfig::Load();
    TBackupSettings s;
    s.atSessionStart = config->BasicProperty(QStringLiteral("AUTOBACKUP_INICIO_SESION"))->GetAsBoolean();
    s.atSessionEnd = config->BasicProperty(QStringLiteral("AUTOBACKUP_FIN_SESION"))->GetAsBoolean();
    if (auto* profile =
            dynamic_cast<TLinkedObjectProperty*>(config->PropertyByName(QStringLiteral("PERFIL_AUTOBACKUP"))))
        s.profileUuid = profile->GetLinkedUuid();
    return s;
}

// The same process as the one started from a window, but with a fresh object for each run; its
// exceptions reach the caller.
void TBackupRunner::RunBackup() {
    const std::unique_ptr<TBackupExecute> backup = SystemObjectFactory().Create<TBackupExecute>();
    backup->Execute();
}

}  // namespace tarvelo

namespace tarvelo {

void RegisterBackupClasses() {
    // Static because the service is registered by address, which has to stay valid after this
    // function returns.
    static TBackupRunner runner;
    RegisterSystemObjectClass<TBackupConfig>();
    RegisterSystemObjectClass<TBackupExecute>();
    // A service that is already installed is kept, so calling this again, or after another one was
    // set, replaces nothing.
    if (!BackupService()) SetBackupService(&runner);
}

}  // namespace tarvelo
