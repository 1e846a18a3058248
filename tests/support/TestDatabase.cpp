/*
 * Gives a test its own database by copying a template that already holds the system structure, and
 * falls back to an empty one when the copy fails. The constructor makes the folder, points the
 * program's environment at it, puts the file in place and connects; the destructor closes the
 * connection, drops the database and deletes the folder. Statements sent through manager_ go to
 * recorder_, which outlives a Reconnect, and the query helpers pause it so that their own SQL
 * stays out. Server mode adds a host, a password and wider file permissions along the way.
 */
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

#include "Framework/Core/Settings.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemStructure.h"

namespace tarvelo::test {

namespace {
QString ServerHost() { return QStringLiteral("127.0.0.1"); }

// Lines of a log without their time stamp ("yyyy/mm/dd hh:nn:ss.zzz: ").
QStringList ReadLines(const QString& path) {
    // A log that does not exist yet gives an empty list, so a test can assert that nothing was
    // logged.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QChar('\n'), Qt::SkipEmptyParts);
    // The date takes 10 characters, the blank 1 and the time 12, so the separator sits at index 23
    // and the text starts at 25. A line without ": " there, such as the second line of a
    // multi-line entry, stays whole.
    for (QString& line : lines)
        if (line.size() >= 25 && line.mid(23, 2) == QLatin1String(": ")) line = line.mid(25);
    return lines;
}
}  // namespace

namespace {
// Giving a test's folder to the server's user, so that it can write there.
void OpenToServer(const QString& path, bool folder) {
    QFile::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // A folder needs the execute bits as well, or the server's user could not reach the files
    // inside it.
    if (folder) all |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QFile::setPermissions(path, all);
    // Only root may give a file away. For another user, or where no such account exists, the
    // permissions set above have to do, and a failed chown is ignored.
    if (geteuid() == 0) {
        if (const passwd* pw = getpwnam("firebird"))
            if (chown(path.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0) {
            }
    }
}

// The base structure is the same for every test of one build of an executable: it is
// made once into a template file and copied, which spares each test the DDL.
QString TemplateFile(bool server) {
    // Path, modification time and size identify the build, so a rebuilt executable gets a new
    // template name instead of a stale structure. The mode is hashed too, which keeps server and
    // embedded templates apart.
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(exe.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(exe.lastModified().toMSecsSinceEpoch()));
    hash.addData(QByteArray::number(exe.size()));
    hash.addData(server ? "server" : "embedded");
    return QDir::tempPath() + QStringLiteral("/tarvelo-template-") +
           QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".fdb");
}
}  // namespace

// Only the exact value 1 selects the server; unset, empty or any other text means the embedded
// engine.
bool TTestDatabase::UseServer() { return qEnvironmentVariable("TARVELO_TEST_SERVER") == QLatin1String("1"); }

TTestDatabase::TTestDatabase(bool baseStructure) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tarvelo-test-XXXXXX"));
    // The local object would otherwise delete the folder when the constructor ends; the destructor
    // of this class removes it instead.
    dir.setAutoRemove(false);
    folder_ = dir.path();
    if (UseServer()) OpenToServer(folder_, true);
    path_ = folder_ + QStringLiteral("/test.fdb");
    // Comes before any connection, so that settings and logs resolve to this test's folder and not
    // to that of the previous test.
    TAppEnvironment::Instance().SetExecutablePath(folder_ + QStringLiteral("/tarvelo"));
    TAppEnvironment::Instance().SetArguments({});

    if (baseStructure) {
        const QString templ = TemplateFile(UseServer());
        // This check takes no lock; MakeTemplate repeats it under one, as another process may
        // finish the template in between.
        if (!QFile::exists(templ)) MakeTemplate(templ);
        if (QFile::copy(templ, path_)) {
            if (UseServer()) OpenToServer(path_, false);
            Reconnect();
            return;
        }
        // The test is already marked as failed here, but goes on with an empty database so that
        // manager_ is still set.
        ADD_FAILURE() << "No se pudo copiar la base modelo " << templ.toStdString();
    }
    CreateEmpty(path_);
    Reconnect();
}

void TTestDatabase::CreateEmpty(const QString& file) const {
    TFbConnectionParams params;
    params.database = UseServer() ? ServerHost() + QChar(':') + file : file;
    params.user = QStringLiteral("SYSDBA");
    if (UseServer()) params.password = qEnvironmentVariable(kDbPasswordVariable);
    try {
        // Detached at once: the file only has to exist, and the embedded engine would otherwise
        // keep it from the connection that follows.
        TFbAttachment::CreateDatabase(params, false)->Detach();
    } catch (const TFbError& e) {
        ADD_FAILURE() << "No se pudo crear la base de prueba " << params.database.toStdString() << ": "
                      << e.Message().toStdString();
    }
}

void TTestDatabase::MakeTemplate(const QString& templ) {
    // Parallel test processes of one executable: one makes it, the others wait.
    QLockFile lock(templ + QStringLiteral(".lock"));
    // Zero means a lock is not taken over because of its age, so a slow build of the structure is
    // not interrupted by a waiting process.
    lock.setStaleLockTime(0);
    // A process that waited finds the template made by the first one and leaves. The lock is
    // released when this function returns, by whichever path.
    if (!lock.lock() || QFile::exists(templ)) return;
    const QString building = templ + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
    // A process that died halfway may have left a file under the same process id.
    QFile::remove(building);
    CreateEmpty(building);
    if (UseServer()) OpenToServer(building, false);
    {
        // The inner block destroys the manager, and with it the connection, before the file is
        // renamed.
        auto manager = std::make_unique<TSystemDataManager>(false);
        ConfigureManager(*manager);
        // Must follow ConfigureManager, which has just set the path of the test's own database.
        manager->DatabasePath = building;
        if (!manager->Connect(true)) {
            ADD_FAILURE() << "No se pudo abrir la base modelo: " << manager->LastError().toStdString();
            return;
        }
        CreateSystemStructure(*manager);
        CreateSystemProcedures(*manager);
    }
    // renamed whole, so that a reader never copies a half-made file
    if (!QFile::rename(building, templ)) QFile::remove(building);
}

TTestDatabase::~TTestDatabase() {
    // The program's connection has to go first, since a database in use cannot be dropped.
    manager_.reset();
    TFbConnectionParams params;
    params.database = DatabaseName();
    params.user = QStringLiteral("SYSDBA");
    if (UseServer()) params.password = qEnvironmentVariable(kDbPasswordVariable);
    try {
        TFbAttachment::Attach(params)->Drop();
    } catch (const TFbError&) {
        // a connection left open by the test; the folder goes anyway
    }
    QDir(folder_).removeRecursively();
}

QString TTestDatabase::DatabaseName() const { return UseServer() ? ServerHost() + QChar(':') + path_ : path_; }

void TTestDatabase::ConfigureManager(TSystemDataManager& manager) const {
    if (UseServer()) {
        manager.Server = ServerHost();
        manager.DatabasePath = path_;
    } else {
        manager.DatabasePath = path_;
    }
}

// No OnStatement is set here, so what this connection sends does not appear in Statements. The
// manager is returned even when connecting failed; the caller owns it and should release it before
// the TTestDatabase goes.
std::unique_ptr<TSystemDataManager> TTestDatabase::Connect() const {
    auto manager = std::make_unique<TSystemDataManager>(false);
    ConfigureManager(*manager);
    if (!manager->Connect(true))
        ADD_FAILURE() << "No se pudo abrir otra conexión: " << manager->LastError().toStdString();
    return manager;
}

QStringList TTestDatabase::ColumnBetweenTools(const QString& sql) {
    Reconnect();
    const QStringList rows = Column(sql);
    // Closes the connection but keeps the manager object, so Manager() stays valid, unlike after
    // Disconnect.
    manager_->Connect(false);
    return rows;
}

void TTestDatabase::Reconnect() {
    // Assigning the new manager alone would build it while the old one still held the database.
    manager_.reset();
    manager_ = std::make_unique<TSystemDataManager>(true);
    ConfigureManager(*manager_);
    // Set before Connect, so that statements sent while connecting are recorded too. The lambda
    // shares ownership of the recorder, and earlier statements survive a restart.
    manager_->OnStatement = [recorder = recorder_](const QString& sql, bool query) {
        if (recorder->paused == 0) recorder->statements.push_back({sql, query});
    };
    if (!manager_->Connect(true)) ADD_FAILURE() << "No se pudo conectar: " << manager_->LastError().toStdString();
}

QString TTestDatabase::Scalar(const QString& sql) {
    // Declared before the scope and so destroyed after it: whatever the scope sends while closing
    // is also left out of the record.
    TOwnStatements own(*recorder_);
    TDataScope d(nullptr, 0, manager_.get());
    const int i = d->DataSetCount();
    d->OpenDts(i, sql);
    EXPECT_FALSE(d->Failed(i)) << sql.toStdString() << ": " << d->GetDataSet(i).ErrorMessage().toStdString();
    const QString v = d->FieldAsString(i, 0);
    d->CloseDataSet(i);
    return v;
}

// Reads the first column of the first row as a number; it does not count rows, so the SQL has to,
// as in SELECT COUNT(*).
qint64 TTestDatabase::Count(const QString& sql) {
    TOwnStatements own(*recorder_);
    TDataScope d(nullptr, 0, manager_.get());
    const int i = d->DataSetCount();
    d->OpenDts(i, sql);
    EXPECT_FALSE(d->Failed(i)) << sql.toStdString() << ": " << d->GetDataSet(i).ErrorMessage().toStdString();
    const qint64 v = d->FieldAsInteger(i, 0);
    d->CloseDataSet(i);
    return v;
}

QStringList TTestDatabase::Column(const QString& sql) {
    TOwnStatements own(*recorder_);
    TDataScope d(nullptr, 0, manager_.get());
    const int i = d->DataSetCount();
    d->OpenDts(i, sql);
    EXPECT_FALSE(d->Failed(i)) << sql.toStdString() << ": " << d->GetDataSet(i).ErrorMessage().toStdString();
    QStringList values;
    for (TSystemDataSet& ds = d->GetDataSet(i); !ds.Eof(); ds.Next()) values << ds.FieldAsString(0);
    d->CloseDataSet(i);
    return values;
}

void TTestDatabase::Exec(const QString& sql) {
    TOwnStatements own(*recorder_);
    TDataScope d(nullptr, 0, manager_.get());
    d->ExecDts(0, sql);
    EXPECT_FALSE(d->Failed(0)) << sql.toStdString() << ": " << d->GetDataSet(0).ErrorMessage().toStdString();
    // The commit is explicit, so that other connections see the change as soon as Exec returns.
    EXPECT_TRUE(d->Commit());
}

QStringList TTestDatabase::StatementsStartingWith(const QString& start) const {
    QStringList found;
    for (const TStatement& s : recorder_->statements)
        if (s.sql.trimmed().startsWith(start, Qt::CaseInsensitive)) found << s.sql;
    return found;
}

QStringList TTestDatabase::Writes() const {
    static const char* const verbs[] = {"INSERT", "UPDATE", "DELETE",   "MERGE",  "CREATE",
                                        "ALTER",  "DROP",   "RECREATE", "DECLARE"};
    QStringList found;
    for (const TStatement& s : recorder_->statements) {
        const QString t = s.sql.trimmed();
        for (const char* verb : verbs) {
            const QString v = QString::fromLatin1(verb);
            // The verb must end there: "UPDATE T SET" matches, while a first word such as
            // "UPDATES" does not. The size test comes first because t[v.size()] would be out of
            // range for a bare verb.
            if (t.startsWith(v, Qt::CaseInsensitive) && (t.size() == v.size() || !t[v.size()].isLetterOrNumber())) {
                found << s.sql;
                break;
            }
        }
    }
    return found;
}

void TTestDatabase::WriteSettings(const QStringList& lines) {
    QFile f(TAppEnvironment::Instance().SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The whole file is replaced, so settings written earlier are lost unless repeated. Characters
    // outside Latin-1 do not survive.
    f.write((lines.join(QChar('\n')) + QChar('\n')).toLatin1());
    f.close();
    // Only after the close, so that the environment starts over with the complete file on disk.
    TAppEnvironment::Instance().Reset();
}

void TTestDatabase::EnableSqlLog() { WriteSettings({QStringLiteral("SQLDEBUGGING=T"), QStringLiteral("DEBUGGING=T")}); }

QStringList TTestDatabase::SqlLogLines() const { return ReadLines(TAppEnvironment::Instance().SqlLogPath()); }

QStringList TTestDatabase::DebugLogLines() const {
    QStringList lines;
    // Files are read in name order, not by time, so lines of different logs are not interleaved as
    // they happened.
    for (const QFileInfo& fi : QDir(folder_).entryInfoList({QStringLiteral("*.LOG")}, QDir::Files, QDir::Name))
        if (!fi.fileName().endsWith(QLatin1String("_SQL.LOG"))) lines += ReadLines(fi.absoluteFilePath());
    return lines;
}

QString TTestDatabase::AllLogText() const {
    QString text;
    for (const QFileInfo& fi : QDir(folder_).entryInfoList({QStringLiteral("*.LOG")}, QDir::Files, QDir::Name)) {
        QFile f(fi.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
    }
    return text;
}

}  // namespace tarvelo::test
