// ctest-labels: data
// A first start killed at any commit of the structure check (kill -9 of a child
// process) is completed by the next start: the same schema, seeded rows and class
// versions as an uninterrupted start, and no error box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <map>
#include <set>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "support/RecordingShell.h"

using namespace tarvelo;

namespace {

// The five test classes share this status column, which holds one of the letters A or D and starts
// as A, so their definitions cannot drift apart.
void DeclareEstado(TSystemObject* o) { o->AddStringCodeProperty("ESTADO", "AD", {"Activo", "Borrado"}, TValue("A")); }

// Its properties are defined after TReLegajo because the two classes refer to each other: the list
// there needs this class, and the link here needs TReLegajo::StaticClass(), which the compiler
// accepts only once that class is complete.
class TReDocumento : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReDocumento, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

class TReEtiqueta : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReEtiqueta, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Etiqueta";
        TableName = "RE_ETIQUETAS";
        DisplayFields = "NOMBRE";
        ClassVersion = 1;
        AddStringProperty("NOMBRE", 50);
        DeclareEstado(this);
    }
};

// An item table of 28 characters: an index named after it ("_E_5") would pass the engine's 31.
class TReAdjunto : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReAdjunto, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

// Declared indexes, a link table, two embedded lists and an auto-number.
class TReLegajo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReLegajo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Legajo";
        TableName = "RE_LEGAJOS";
        DisplayFields = "NOMBRE";
        ClassVersion = 2;
        AddStringProperty("NOMBRE", 50);
        AddStringProperty("CODIGO", 10);
        AddAutoIncrementalProperty("NUMERO", true, 0);
        // "LEGAJO" names the link property declared in TReDocumento, so the two spellings must
        // stay the same. The same holds for ADJUNTOS and TReAdjunto.
        AddEmbededListProperty("DOCUMENTOS", "LEGAJO", TReDocumento::StaticClass());
        // Unlike the two embedded lists, whose rows live in the tables of their own classes, this
        // list brings a table that no class declares. It is the link table in the count of 14 that
        // the test expects.
        AddLinkedListProperty("ETIQUETAS", "RE_LEGAJOS_ETIQUETAS", "LEGAJO", "ETIQUETA", TReEtiqueta::StaticClass());
        AddEmbededListProperty("ADJUNTOS", "LEGAJO", TReAdjunto::StaticClass());
        DeclareEstado(this);
        AddIndex("CODIGO", true);
        // An index over two columns makes Snapshot join several segments, so the column order is
        // compared too.
        AddIndex("NOMBRE,CODIGO", false);
    }
};

void TReDocumento::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = "Documento";
    TableName = "RE_DOCUMENTOS";
    DisplayFields = "DETALLE";
    ClassVersion = 1;
    AddLinkedObjectProperty("LEGAJO", TReLegajo::StaticClass());
    AddStringProperty("DETALLE", 50);
    AddIntegerProperty("ORDEN");
    DeclareEstado(this);
}

void TReAdjunto::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = "Adjunto";
    // 28 characters plus the four of "_E_5" make 32, one too many. The test therefore expects the
    // index on this table to be named after the owner's table, as RE_LEGAJOS_E5.
    TableName = "RE_LEGAJOS_ADJUNTOS_ESCANEAD";
    DisplayFields = "ARCHIVO";
    ClassVersion = 1;
    AddLinkedObjectProperty("LEGAJO", TReLegajo::StaticClass());
    AddStringProperty("ARCHIVO", 50);
    AddIntegerProperty("ORDEN");
    DeclareEstado(this);
}

// Class version 0, seeding its rows from its data upgrade.
class TRePais : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TRePais, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "País";
        TableName = "RE_PAISES";
        DisplayFields = "NOMBRE";
        AddStringProperty("NOMBRE", 50);
        DeclareEstado(this);
        AddIndex("NOMBRE", true);
    }
    void UpgradeData(int stored) override {
        // A class already stored with a version above 0 keeps its rows as they are, while 0 or
        // less seeds them.
        if (stored > 0) return;
        for (const char* name : {"Argentina", "Uruguay", "Paraguay", "Chile"}) {
            // Key and Uuid come from the name, for example ARGENTINA for Argentina, so two
            // databases seeded separately hold identical rows. A generated identifier would make
            // the snapshots differ on each run.
            auto pais = SystemObjectFactory().Create<TRePais>(nullptr, QString::fromLatin1(name).toUpper());
            pais->Uuid = QString::fromLatin1(name).toUpper();
            pais->BasicProperty("NOMBRE")->SetAsString(QString::fromLatin1(name));
            pais->SaveObject();
        }
    }
};

// The flag belongs to the process: repeated calls in one process register the classes once, while
// a child process begins with it unset and has to register them again for itself.
void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
    RegisterSystemObjectClass<TReEtiqueta>();
    RegisterSystemObjectClass<TReLegajo>();
    RegisterSystemObjectClass<TReDocumento>();
    RegisterSystemObjectClass<TReAdjunto>();
    RegisterSystemObjectClass<TRePais>();
}

// RunStart writes these two variables and ChildStart reads them, since the filter argument leaves
// no room for parameters.
const char* const kDatabaseVariable = "TARVELO_RESUME_DB";
const char* const kKillVariable = "TARVELO_RESUME_KILL_AT";

// One program start on an existing database file in a child process, killed (the
// SIGKILL of kill -9) right after its killAt-th commit; 0 runs it to the end.
struct TStartRun {
    bool killed = false;
    // Stays 0 for a killed start, because the child writes its report after the structure check
    // has ended.
    int commits = 0;
    QStringList errors;
};

// Launches this same test binary again, filtered down to ChildStart. The outcome comes back by two
// ways: the exit status tells whether it was killed, and the report file beside the database holds
// the commit count and the error texts.
TStartRun RunStart(const QString& database, int killAt) {
    QProcess child;
    // Starting from the current environment keeps what the child needs to load its libraries; an
    // empty one would hold just the two variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDatabaseVariable), database);
    env.insert(QString::fromLatin1(kKillVariable), QString::number(killAt));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StructureResume.ChildStart")});
    // The limit is five minutes. This is an EXPECT because gtest's ASSERT macros return without a
    // value and so cannot be used in a function that returns one.
    EXPECT_TRUE(child.waitForFinished(300000));
    child.readAllStandardOutput();
    TStartRun run;
    // Qt reports a process ended by a signal as CrashExit, which is how SIGKILL shows up here.
    run.killed = child.exitStatus() == QProcess::CrashExit;
    // The exit code means something only after a normal exit. There, a nonzero value says that an
    // assertion in ChildStart failed.
    if (!run.killed) {
        EXPECT_EQ(child.exitCode(), 0);
    }
    QFile report(database + QStringLiteral(".start"));
    if (report.open(QIODevice::ReadOnly)) {
        // The first line is the commit count and the rest are errors. A start without errors
        // writes, say, "57" and a newline; skipping empty parts leaves one line, so the error list
        // is empty.
        const QStringList lines = QString::fromUtf8(report.readAll()).split(QChar('\n'), Qt::SkipEmptyParts);
        if (!lines.isEmpty()) run.commits = lines.first().toInt();
        run.errors = lines.mid(1);
        // Removed so that a later start on the same database cannot be credited with this report.
        report.remove();
    }
    return run;
}

void CreateEmptyDatabase(const QString& path) {
    TFbConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    // Detaches at once, so this process holds no connection when the child opens the file.
    TFbAttachment::CreateDatabase(params, false)->Detach();
}

QString Text(const TFbValue& v) {
    switch (v.type) {
        // A marker of its own keeps a null apart from an empty text when rows are compared.
        case TFbValue::Null: return QStringLiteral("<null>");
        case TFbValue::Integer:
            // The scale is written out instead of applied: 1250 with scale -2 becomes "1250e-2",
            // which avoids any rounding.
            return QString::number(v.integer) + (v.scale ? QStringLiteral("e") + QString::number(v.scale) : QString());
        case TFbValue::Text: return v.text;
        default: return QString::number(v.number);
    }
}

// What a start leaves in a database, in a form that does not depend on the order
// in which it was made: catalog objects and the rows the program seeds.
std::map<QString, std::multiset<QString>> Snapshot(const QString& path) {
    TFbConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    auto attachment = TFbAttachment::Attach(params);
    TFbTransaction tx(*attachment);
    tx.Start();
    std::map<QString, std::multiset<QString>> snapshot;
    // Turns each row into one text with its cells joined by '|' and files it under a label. A
    // query without rows adds no label at all, so a lookup must allow for its absence.
    auto read = [&](const QString& what, const QString& sql) {
        TFbStatement s(*attachment);
        s.Prepare(tx, sql);
        std::vector<TFbRow> rows;
        s.Execute(tx, {}, &rows);
        for (const TFbRow& row : rows) {
            QStringList cells;
            for (const TFbValue& v : row) cells << Text(v);
            snapshot[what].insert(cells.join(QChar('|')));
        }
    };
    read("tablas", "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0");
    // A missing null flag and a 0 both mean that the column accepts nulls, so COALESCE makes them
    // read alike.
    read("columnas",
         "SELECT RDB$RELATION_NAME, RDB$FIELD_NAME, RDB$FIELD_SOURCE, RDB$FIELD_POSITION, "
         "COALESCE(RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    // Firebird numbers the domains it creates implicitly as they are made, which would depend on
    // the order of creation; the prefix leaves those out.
    read("dominios",
         "SELECT RDB$FIELD_NAME, RDB$FIELD_TYPE, RDB$FIELD_LENGTH, COALESCE(RDB$FIELD_SCALE, 0) FROM "
         "RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH 'DM_'");
    read("claves",
         "SELECT RDB$CONSTRAINT_NAME, RDB$RELATION_NAME FROM RDB$RELATION_CONSTRAINTS WHERE "
         "RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");
    read("disparadores",
         "SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    read("funciones", "SELECT UPPER(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    read("procedimientos", "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    // an index by its name and what it covers: a start that completes an interrupted one
    // names each as a whole start does
    {
        TFbStatement s(*attachment);
        // Returns one row per index column, sorted by index name and then by position, so the loop
        // below meets the columns of an index in their order. TRIM drops the padding of the
        // catalog names, which the exact text looked up in the test relies on.
        s.Prepare(tx,
                  "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), "
                  "COALESCE(I.RDB$INDEX_TYPE, 0), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S "
                  "ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, "
                  "S.RDB$FIELD_POSITION");
        std::vector<TFbRow> rows;
        s.Execute(tx, {}, &rows);
        std::map<QString, QString> indexes;
        for (const TFbRow& row : rows) {
            QString& signature = indexes[row[0].text];
            // The first row of an index finds an empty signature and writes table, unique flag,
            // type and column; later rows append their column. An index on NOMBRE and CODIGO thus
            // ends in "NOMBRE,CODIGO".
            if (signature.isEmpty())
                signature =
                    row[1].text + QChar('|') + Text(row[2]) + QChar('|') + Text(row[3]) + QChar('|') + row[4].text;
            else
                signature += QChar(',') + row[4].text;
        }
        for (const auto& [name, signature] : indexes) snapshot["indices"].insert(name + QChar('|') + signature);
    }
    read("versiones", "SELECT CLASSNAME, CURRENT_VERSION FROM REGISTERED_CLASSES");
    read("perfiles", "SELECT UUID, NOMBRE, ENVIADO, ESTADO FROM PERFILES_DE_USUARIOS");
    read("usuarios_perfiles", "SELECT UUID_USUARIO, UUID_PERFIL, ENVIADO, ESTADO FROM USUARIOS_PERFILES");
    read("tareas", "SELECT UUID, NOMBRE, ORDEN, IDENTIFICADOR, ENVIADO, ESTADO FROM TAREAS");
    read("paises", "SELECT UUID, NOMBRE, ESTADO FROM RE_PAISES");
    // The reads change nothing, so the transaction is simply rolled back before detaching.
    tx.Rollback();
    attachment->Detach();
    return snapshot;
}

}  // namespace

// Runs only as the child of the test below (it names the database in its environment).
TEST(StructureResume, ChildStart) {
    const QString database = qEnvironmentVariable(kDatabaseVariable);
    // In an ordinary run of the whole binary the variable is unset, and the test passes without
    // doing anything.
    if (database.isEmpty()) return;
    const int killAt = qEnvironmentVariableIntValue(kKillVariable);
    RegisterOnce();
    test::TRecordingShell shell;
    TAppEnvironment::Instance().SetExecutablePath(QFileInfo(database).absolutePath() + QStringLiteral("/tarvelo"));
    // Must equal the version the parent test sets, so that the interrupted start and the one
    // completing it act as the same program version.
    SystemObjectFactory().Version = 8;
    SystemObjectFactory().FullCheck = false;
    TSystemDataManager manager;
    manager.DatabasePath = database;
    ASSERT_TRUE(manager.Connect(true));
    int commits = 0;
    // Installed after Connect, so the count begins with the structure check and kill points refer
    // to its commits.
    SetAfterCommitHook([&] {
        // The count is raised first, so 1 dies at the first commit and 0 never matches. SIGKILL
        // cannot be caught: no destructor or cleanup runs, and the database stays as that commit
        // left it.
        if (++commits == killAt) std::raise(SIGKILL);
    });
    SystemModuleManager().CheckDatabaseStructure(false);
    // The hook refers to the local counter, so it has to be removed before this function ends.
    SetAfterCommitHook(nullptr);
    QFile report(database + QStringLiteral(".start"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write((QString::number(commits) + QChar('\n') + shell.Errors().join(QChar('\n'))).toUtf8());
}

TEST(StructureResume, AFirstStartKilledAtAnyCommitIsCompletedByTheNextStart) {
    RegisterOnce();
    SystemObjectFactory().Version = 8;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString reference = dir.filePath(QStringLiteral("referencia.fdb"));
    CreateEmptyDatabase(reference);
    // The uninterrupted start serves twice: its snapshot is the expected result, and its commit
    // count sets the range of the kill points.
    const TStartRun whole = RunStart(reference, 0);
    ASSERT_FALSE(whole.killed);
    EXPECT_TRUE(whole.errors.isEmpty()) << whole.errors.join('\n').toStdString();
    // More than 40 commits guarantees that the fixed point 30 falls inside the start and that the
    // sixths below are at least 6.
    ASSERT_GT(whole.commits, 40);
    const auto expected = Snapshot(reference);
    ASSERT_EQ(expected.at("tablas").size(), 14u) << "eight system tables, five of the classes and a link table";
    EXPECT_EQ(expected.at("indices").count("RE_LEGAJOS_E5|RE_LEGAJOS_ADJUNTOS_ESCANEAD|0|0|LEGAJO"), 1u);
    ASSERT_EQ(expected.at("paises").size(), 4u);

    // kills spread over the whole start, the 30th commit (a system table) among them
    std::set<int> points{1, 30, whole.commits - 1};
    // With 60 commits this adds 10, 20, 30, 40 and 50. The set merges the repeated 30, so no point
    // is run twice.
    for (int i = 1; i < 6; ++i) points.insert(whole.commits * i / 6);
    for (int killAt : points) {
        SCOPED_TRACE("muerto en la confirmación " + std::to_string(killAt) + " de " + std::to_string(whole.commits));
        const QString path = dir.filePath(QStringLiteral("interrumpida_%1.fdb").arg(killAt));
        CreateEmptyDatabase(path);
        // Proves that the kill point was reached; a start that ran to its end would leave nothing
        // to complete.
        ASSERT_TRUE(RunStart(path, killAt).killed);
        {
            // the next start, in this process
            test::TRecordingShell shell;
            TAppEnvironment::Instance().SetExecutablePath(dir.filePath(QStringLiteral("tarvelo")));
            SystemObjectFactory().FullCheck = false;
            TSystemDataManager manager;
            manager.DatabasePath = path;
            ASSERT_TRUE(manager.Connect(true));
            SystemModuleManager().CheckDatabaseStructure(false);
            EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
        }
        // Read after the block above has closed, when the manager of the second start has been
        // destroyed.
        const auto found = Snapshot(path);
        for (const auto& [what, rows] : expected) {
            const auto it = found.find(what);
            // Stops here when a whole label is missing, because the lines below dereference the
            // iterator.
            ASSERT_NE(it, found.end()) << what.toStdString();
            QStringList missing, extra;
            // Both sides are multisets, so they are sorted as set_difference requires, and repeats
            // count: a row found once in the reference and twice here is reported as one extra.
            std::set_difference(rows.begin(), rows.end(), it->second.begin(), it->second.end(),
                                std::back_inserter(missing));
            std::set_difference(it->second.begin(), it->second.end(), rows.begin(), rows.end(),
                                std::back_inserter(extra));
            EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
                << what.toStdString() << ": faltan " << missing.join(" ; ").toStdString() << " / sobran "
                << extra.join(" ; ").toStdString();
        }
    }
}
