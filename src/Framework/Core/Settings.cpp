/*
 * Reads and extends the settings file, evaluates the switches kept in it and writes the two logs;
 * the file and log names come from the executable's path through BasePath. TSettingsFile loads the
 * lines when constructed, changes them in memory and writes them back whole in Save. The clause
 * readers load the file anew on each call, while IsDebugging and IsSqlDebugging evaluate once and
 * cache the answer in TAppEnvironment until Reset. DebugLog and SqlLog ask those switches before
 * they append a line.
 */
#include "Framework/Core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <mutex>

#include "Platform/Base/Clock.h"

namespace tarvelo {

namespace {
// Guards both the log appends and the first evaluation of the two switches; being recursive, it
// can be taken again by the thread that holds it.
std::recursive_mutex g_logMutex;

const QStringList kDebuggingComment = {
    QStringLiteral("# Poniendo la clausula DEBUGGING en 'T' se activa el modo de depuración que genera un archivo"),
    QStringLiteral("# de registro de ejecución para encontrar problemas de arranque."),
};
const QStringList kSqlDebuggingComment = {
    QStringLiteral(
        "# Poniendo la clausula SQLDEBUGGING en 'T' se activa el modo de depuración de SQL que genera un archivo"),
    QStringLiteral("# de registro de ejecución para encontrar problemas de conexión de bases de datos."),
};

void AppendLogLine(const QString& path, const QString& text) {
    // The SQL log path is empty until IsSqlDebugging has evaluated its switch, and again after
    // Reset.
    if (path.isEmpty()) return;
    std::lock_guard<std::recursive_mutex> lock(g_logMutex);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    // The time is taken under the lock, so lines from several threads are written in the order
    // their times were read.
    const QString line = FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss.zzz"), TClock::Now()) +
                         QStringLiteral(": ") + text + QStringLiteral("\n");
    f.write(line.toUtf8());
    f.flush();
    f.close();
}
}  // namespace

const QStringList kCheckClassesComment = {
    QStringLiteral("# La clausula CHECKCLASSES fuerza, si se asigna como valor T, que se verifique la estructura"),
    QStringLiteral("# completa de la base de datos para que coincida con el sistema administrativo"),
    QStringLiteral("# Es indispensable ponerla en T cuando se restaura una réplica de la base, aunque se recomienda "
                   "volverlo a poner en F luego de iniciar el sistema dos o tres veces consecutivas."),
};

// ---------------------------------------------------------------- TSettingsFile

TSettingsFile::TSettingsFile(const QString& path) : path_(path) {
    QFile f(path);
    // A missing or unreadable file leaves exists_ false and no lines, but path_ is kept, so Save
    // can still create it.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return;
    exists_ = true;
    const QByteArray data = f.readAll();
    // One CRLF anywhere makes Save end all lines that way; a new file gets plain LF.
    crlf_ = data.contains("\r\n");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // One invalid sequence makes the whole file count as Latin-1, which accepts any byte. Save
    // then writes it as UTF-8.
    if (utf8.hasError()) text = QString::fromLatin1(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The pairs must be replaced first: done the other way round, each CRLF would become two line
    // breaks.
    text.replace(QChar('\r'), QChar('\n'));
    lines_ = text.split(QChar('\n'));
    // The final line break leaves an empty last element, which Save would otherwise turn into an
    // extra blank line: "A=1\n" splits into "A=1" and "".
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

// Cuts at the first equals sign and trims nothing, so "TABLET =T" has the name "TABLET " and does
// not match TABLET. A line without the sign is returned whole.
QString TSettingsFile::NameOfLine(const QString& line, bool* hasEquals) {
    const int eq = line.indexOf(QChar('='));
    if (hasEquals) *hasEquals = eq >= 0;
    return eq >= 0 ? line.left(eq) : line;
}

QString TSettingsFile::Value(const QString& name, bool* found) const {
    for (const QString& line : lines_) {
        bool eq = false;
        const QString n = NameOfLine(line, &eq);
        if (eq && n.compare(name, Qt::CaseInsensitive) == 0) {
            if (found) *found = true;
            // Later equals signs belong to the value: "A=b=c" gives "b=c".
            return line.mid(line.indexOf(QChar('=')) + 1);
        }
    }
    if (found) *found = false;
    return QString();
}

bool TSettingsFile::HasClause(const QString& name) const {
    for (const QString& line : lines_) {
        bool eq = false;
        const QString n = NameOfLine(line, &eq);
        if (!eq) continue;
        // A commented-out clause counts too, so EnsureSwitchClause does not add it again; Value
        // does not match such a name, and the switch reads as off.
        if (n.compare(name, Qt::CaseInsensitive) == 0 ||
            n.compare(QStringLiteral("#") + name, Qt::CaseInsensitive) == 0 ||
            n.compare(QStringLiteral("# ") + name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TSettingsFile::AppendLines(const QStringList& lines) { lines_ += lines; }

// Rewrites the whole file from lines_, so it replaces whatever was written there since the
// constructor read it.
bool TSettingsFile::Save() {
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QString nl = crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = lines_.join(nl);
    if (!lines_.isEmpty()) text += nl;
    const bool ok = f.write(text.toUtf8()) >= 0;
    f.close();
    if (ok) exists_ = true;
    return ok;
}

// ---------------------------------------------------------------- TAppEnvironment

TAppEnvironment& TAppEnvironment::Instance() {
    // Built on the first call; the language guarantees a single initialisation even when threads
    // arrive together.
    static TAppEnvironment env;
    return env;
}

void TAppEnvironment::SetExecutablePath(const QString& path) {
    exePath_ = path;
    // The cached switches and the SQL log path belong to the old location, so they must be worked
    // out again.
    Reset();
}

QString TAppEnvironment::ExecutablePath() const {
    // A path set by hand wins over Qt's; the last fallback serves when no application object
    // exists and only builds a name in the current folder.
    if (!exePath_.isEmpty()) return exePath_;
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QDir::current().absoluteFilePath(QStringLiteral("tarvelo"));
}

QString TAppEnvironment::ExecutableFolder() const { return QFileInfo(ExecutablePath()).absolutePath(); }

// Does not clear the cached switches: arguments set after IsDebugging has run count only after a
// Reset.
void TAppEnvironment::SetArguments(const QStringList& arguments) { arguments_ = arguments; }

QString TAppEnvironment::BasePath() const {
    const QFileInfo fi(ExecutablePath());
    const QString name = fi.fileName();
    const int dot = name.lastIndexOf(QChar('.'));
    // Only the last extension goes: "app.1.exe" gives "app.1". A name whose only dot comes first,
    // such as ".app", stays whole.
    const QString stem = dot > 0 ? name.left(dot) : name;
    return fi.absolutePath() + QChar('/') + stem;
}

QString TAppEnvironment::SettingsFilePath() const { return BasePath() + QStringLiteral(".INI"); }

QString TAppEnvironment::DebugLogPath(TDateTime now) const {
    return BasePath() + QChar('_') + FormatDateTime(QStringLiteral("yyyymmdd"), now) + QStringLiteral(".LOG");
}

void TAppEnvironment::Reset() {
    // -1 means not evaluated yet; 0 and 1 are the cached answers.
    debugging_ = -1;
    sqlDebugging_ = -1;
    sqlLogPath_.clear();
}

// ---------------------------------------------------------------- free functions

QString GetParamValue(const QString& name, const QString& defaultValue) {
    QString result = defaultValue;
    const QString upper = name.toUpper();
    const QStringList prefixes = {QStringLiteral("-") + upper + QChar('='), QStringLiteral("/") + upper + QChar('='),
                                  upper + QChar('=')};
    for (const QString& arg : TAppEnvironment::Instance().Arguments()) {
        for (const QString& p : prefixes) {
            if (arg.startsWith(p, Qt::CaseInsensitive)) {
                result = arg.mid(p.size());
                // Leaves only the prefix loop; the scan of the arguments goes on, so with "-A=1
                // /A=2" the result is 2.
                break;
            }
        }
    }
    return result;
}

QString ReadSetting(const QString& name) {
    TSettingsFile file(TAppEnvironment::Instance().SettingsFilePath());
    if (!file.Exists()) return QString();
    return file.Value(name).trimmed();
}

QString ReadDatabaseFileSetting() {
    TSettingsFile file(TAppEnvironment::Instance().SettingsFilePath());
    // Not trimmed, unlike ReadSetting: spaces after the equals sign reach the caller.
    return file.Exists() ? file.Value(QStringLiteral("DATABASEFILE")) : QString();
}

bool ReadSecretFileLine(const QString& path, const QString& what, QString& line, QString& error) {
    // Cleared first, so no failure leaves an earlier secret in the caller's variable.
    line.clear();
    QString file = path;
    if (QFileInfo(file).isRelative())
        file = QDir(TAppEnvironment::Instance().ExecutableFolder()).absoluteFilePath(file);
    const QFileInfo info(file);
    if (!info.isFile()) {
        error = QStringLiteral("No se encuentra el archivo de ") + what + QStringLiteral(": ") + file;
        return false;
    }
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Any single group or other bit is enough to refuse: mode 640 fails on ReadGroup, 600 passes.
    if (info.permissions() & others) {
        error = QStringLiteral("El archivo de ") + what + QChar(' ') + file +
                QStringLiteral(" puede ser leído por otros usuarios: debe ser legible solo por su dueño (chmod 600).");
        return false;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se puede leer el archivo de ") + what + QStringLiteral(": ") + file;
        return false;
    }
    // An empty file gives an empty line and still returns true, so callers that need a value must
    // check for it.
    line = QString::fromUtf8(f.readLine()).trimmed();
    return true;
}

bool IsTabletMode() {
    TSettingsFile file(TAppEnvironment::Instance().SettingsFilePath());
    // The value must be exactly a capital T; "t" or "T " counts as off.
    return file.Exists() && file.Value(QStringLiteral("TABLET")) == QStringLiteral("T");
}

bool EnsureSwitchClause(const QString& name, const QStringList& commentLines, bool createFile) {
    TSettingsFile file(TAppEnvironment::Instance().SettingsFilePath());
    if (!file.Exists() && !createFile) return false;
    // A clause added here is written as F, so the answer is false without reading it back.
    if (!file.HasClause(name)) {
        QStringList lines = commentLines;
        lines << name + QStringLiteral("=F");
        file.AppendLines(lines);
        file.Save();  // a file that cannot be written is not reported
        return false;
    }
    return file.Value(name) == QStringLiteral("T");
}

bool IsDebugging() {
    auto& env = TAppEnvironment::Instance();
    {
        std::lock_guard<std::recursive_mutex> lock(g_logMutex);
        // Tested under the lock, so that threads asking together do not each add the clause to the
        // file.
        if (env.debugging_ < 0) {
            bool on = EnsureSwitchClause(QStringLiteral("DEBUGGING"), kDebuggingComment, true);
            // The command line can only switch it on: DEBUGGING=F there does not override a T in
            // the file.
            if (GetParamValue(QStringLiteral("DEBUGGING"), QStringLiteral("F")) == QStringLiteral("T")) on = true;
            env.debugging_ = on ? 1 : 0;
        }
    }
    return env.debugging_ == 1;
}

bool IsSqlDebugging() {
    auto& env = TAppEnvironment::Instance();
    {
        std::lock_guard<std::recursive_mutex> lock(g_logMutex);
        if (env.sqlDebugging_ < 0) {
            // The name is fixed at this moment, so SQL lines go on into the same file, while
            // DebugLogPath follows the day.
            env.sqlLogPath_ = env.BasePath() + QChar('_') +
                              FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), TClock::Now()) +
                              QStringLiteral("_SQL.LOG");
            bool on = EnsureSwitchClause(QStringLiteral("SQLDEBUGGING"), kSqlDebuggingComment, true);
            if (GetParamValue(QStringLiteral("SQLDEBUGGING"), QStringLiteral("F")) == QStringLiteral("T")) on = true;
            env.sqlDebugging_ = on ? 1 : 0;
        }
    }
    return env.sqlDebugging_ == 1;
}

void DebugLog(const QString& text, bool force) {
    // A forced line skips IsDebugging, and with it the creation of the settings file.
    if (!force && !IsDebugging()) return;
    AppendLogLine(TAppEnvironment::Instance().DebugLogPath(TClock::Now()), text);
}

void SqlLog(const QString& text) {
    // This call also sets the path used below, so it has to come first.
    if (!IsSqlDebugging()) return;
    AppendLogLine(TAppEnvironment::Instance().SqlLogPath(), text);
}

}  // namespace tarvelo
