// ctest-labels: ui
// The list tool as a new user tries it from the README, on a database file: the seeded
// banks written as the list window's printout (a PDF) and as its workbook; what cannot be
// done ends with code 1 or 2, writes nothing and leaves an earlier file as it was, a
// signal included.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "Framework/Data/FbClient.h"
#include "Platform/Base/TerminationSignals.h"
#include "Platform/Export/ExportReaders.h"
#include "support/PdfTools.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class ListaTool : public ::testing::Test {
protected:
    // The structure made by a first run, `banks` more banks, and the database made
    // read-only, so that a file-size limit falls on the output alone.
    void ReadOnlyWithBanks(int banks) {
        ASSERT_EQ(RunToolChild(QStringLiteral("tarvelo-lista"), {file, QStringLiteral("TBanco"), Out("bancos.xlsx")})
                      .exitCode,
                  0);
        db.Reconnect();
        db.Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                               "INSERT INTO BANCOS (UUID, NUMERO, DESCRIPCION, ESTADO) VALUES ('BANCO-DE-PRUEBA-' "
                               "|| :i, 1000 + :i, 'Banco de prueba número ' || :i, 'A'); i = i + 1; END END")
                    .arg(banks));
        db.Manager().Connect(false);
        const TToolRun readOnly =
            RunTool(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"),
                                             QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
        ASSERT_EQ(readOnly.exitCode, 0) << readOnly.out.toStdString();
    }
    void SetUp() override {
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    QString Out(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    TRecordingShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

// The names of the files made in a folder while it is watched, even those removed at once.
class TFolderWatch {
public:
    explicit TFolderWatch(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~TFolderWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    QStringList Made() {
        QStringList names;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) names << QString::fromLocal8Bit(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        return names;
    }

private:
    int fd_;
};

TEST_F(ListaTool, TheBanksAsPrintoutAndWorkbook) {
    const QString pdf = Out("bancos.pdf");
    const QString xlsx = Out("bancos.xlsx");
    // the shared temporary folder of the tool's own, by every name a library looks for it
    // (Qt's runtime folder apart): nothing of the list goes there, not even for a moment
    QTemporaryDir temporary, runtime;
    TFolderWatch watch(temporary.path());
    ASSERT_TRUE(watch.Watching());
    TToolChildOptions options;
    options.environment = {QStringLiteral("TMPDIR=") + temporary.path(), QStringLiteral("TMP=") + temporary.path(),
                           QStringLiteral("TEMP=") + temporary.path(),
                           QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path()};
    TToolOutcome run = RunToolChild(QStringLiteral("tarvelo-lista"), {file, QStringLiteral("TBanco"), pdf}, options);
    ASSERT_EQ(run.exitCode, 0) << run.Text().toStdString();
    EXPECT_TRUE(PdfReadsClean(pdf));
    EXPECT_GE(PdfInfoField(pdf, QStringLiteral("Pages")).toInt(), 2) << "the 72 seeded banks take more than a page";
    EXPECT_TRUE(PdfInfoField(pdf, QStringLiteral("Producer")).startsWith(QStringLiteral("Brisol ERP -")));
    EXPECT_TRUE(PdfInfoField(pdf, QStringLiteral("Title")).startsWith(QStringLiteral("Banco")))
        << "the class's caption";

    run = RunToolChild(QStringLiteral("tarvelo-lista"), {file, QStringLiteral("TBanco"), xlsx}, options);
    ASSERT_EQ(run.exitCode, 0) << run.Text().toStdString();
    const TRows rows = ReadXlsx(xlsx);
    ASSERT_GT(rows.size(), 70u);
    int banks = 0;
    for (size_t r = 4; r < rows.size(); ++r)
        if (!rows[r].value(0).isEmpty()) ++banks;
    EXPECT_GE(banks, 72) << "a row per seeded bank";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("bancos.pdf"), QStringLiteral("bancos.xlsx")}))
        << "nothing beside them";
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    EXPECT_EQ(watch.Made(), QStringList()) << "files made in the temporary folder";
}

// A workbook larger than the room left (a file-size limit on the tool): code 1, the cause in
// Spanish, the earlier workbook kept byte for byte, nothing else beside it.
TEST_F(ListaTool, AFullDiskStopsTheWorkbookAndSaysWhy) {
    // the structure made by a first run; banks for a sheet of more than a megabyte; the
    // database read-only, so that the limit falls on the workbook alone
    ASSERT_NO_FATAL_FAILURE(ReadOnlyWithBanks(40000));
    ASSERT_TRUE(WriteFileBytes(Out("bancos.xlsx"), "el libro de antes"));
    TToolChildOptions fullDisk;
    fullDisk.fileSizeLimit = 1024 * 1024 + 20000;  // room for the engine's files (1 MB), not for the sheet
    RunToolCases(QStringLiteral("tarvelo-lista"), dir.path(),
                 {{"a full disk",
                   {file, QStringLiteral("TBanco"), Out("bancos.xlsx")},
                   1,
                   "No se pudo exportar a Excel: el libro quedó incompleto: el archivo supera el tamaño que el "
                   "sistema permite",
                   {},
                   fullDisk}});
    EXPECT_EQ(ReadFileBytes(Out("bancos.xlsx")), QByteArray("el libro de antes"));
}

TEST_F(ListaTool, EachCaseEndsWithItsCodeAndWritesOnlyItsFile) {
    // the structure made by a first run; banks for a list of some fifteen pages (over a
    // megabyte); the database read-only, so that a file-size limit falls on the list alone
    ASSERT_NO_FATAL_FAILURE(ReadOnlyWithBanks(520));
    ASSERT_TRUE(WriteFileBytes(Out("bancos.pdf"), "el PDF de antes"));
    ASSERT_TRUE(WriteFileBytes(Out("bancos.xlsx"), "el libro de antes"));
    // another file whose name differs only in the letters' case
    ASSERT_TRUE(WriteFileBytes(Out("otro.PDF"), "otro archivo"));
    ASSERT_TRUE(WriteFileBytes(Out("texto.fdb"), "no soy una base de datos\n"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta.pdf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta.xlsx")));
    const QString missing = Out("NADA.FDB");
    const QString pdf = Out("bancos.pdf");
    TToolChildOptions fullDisk;
    fullDisk.fileSizeLimit = 1024 * 1024 + 20000;  // room for the engine's files (1 MB), not for the list
    const QString banks = QStringLiteral("TBanco");
    const std::vector<TToolCase> cases = {
        {"the list as a PDF", {file, banks, pdf}, 0, pdf, {"bancos.pdf"}},
        {"the list as a workbook", {file, banks, Out("bancos.xlsx")}, 0, Out("bancos.xlsx"), {"bancos.xlsx"}},
        {"a name that differs from another file's in case only",
         {file, banks, Out("otro.pdf")},
         0,
         Out("otro.pdf"),
         {"otro.pdf"}},
        {"no database file", {missing, banks, pdf}, 2, "No existe la base de datos " + missing + "."},
        {"a file that is no database", {Out("texto.fdb"), banks, pdf}, 1, kFbNoEsBase},
        {"no such class", {file, "TNoExiste", pdf}, 2, "No existe la clase TNoExiste."},
        {"no such filter",
         {file, banks, pdf, "Filtro que no existe"},
         2,
         "La clase TBanco no tiene el filtro Filtro que no existe."},
        {"neither PDF nor workbook", {file, banks, Out("b.txt")}, 1, "La salida debe terminar en .pdf o .xlsx."},
        {"no output", {file, banks}, 1, "Faltan o sobran argumentos."},
        {"a list that cannot be read",
         {file, "TReporteAsistenciaPersonal", pdf},
         1,
         "No se pudo leer la lista de TReporteAsistenciaPersonal: no se escribió nada."},
        {"a folder in the PDF's place", {file, banks, Out("carpeta.pdf")}, 1, "Error exportando informe"},
        {"a folder in the workbook's place",
         {file, banks, Out("carpeta.xlsx")},
         1,
         "No se pudo exportar a Excel: el nombre corresponde a una carpeta"},
        {"a folder that does not exist", {file, banks, Out("falta/b.pdf")}, 1, "Error exportando informe"},
        {"a full disk",
         {file, banks, pdf},
         1,
         "No se pudo guardar una imagen del PDF: el archivo supera el tamaño que el sistema permite.",
         {},
         fullDisk},
    };
    RunToolCases(QStringLiteral("tarvelo-lista"), dir.path(), cases);
    EXPECT_EQ(ReadFileBytes(Out("otro.PDF")), QByteArray("otro archivo"));
    EXPECT_FALSE(QFile::exists(missing)) << "no database is made";

    // the database held by another program (this test's own connection)
    db.Reconnect();
    const TToolOutcome held = RunToolChild(QStringLiteral("tarvelo-lista"), {file, banks, Out("nueva.pdf")});
    EXPECT_EQ(held.exitCode, 1);
    EXPECT_TRUE(held.Text().startsWith(QStringLiteral("Se ha producido un error grave"))) << held.Text().toStdString();
    EXPECT_TRUE(held.Text().contains(kFbBaseEnUso)) << held.Text().toStdString();
    EXPECT_FALSE(QFile::exists(Out("nueva.pdf")));
}

// The database file as the list's PDF or workbook, by any name: code 1, the database whole.
TEST_F(ListaTool, TheDatabaseIsNeverItsOutput) {
    for (const char* name : {"base.pdf", "base.xlsx"}) {
        SCOPED_TRACE(name);
        const QString database = QFileInfo(file).absoluteDir().filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(file, database));
        ExpectDatabaseNeverOutput(QStringLiteral("tarvelo-lista"), database, [&](const QString& out) {
            return QStringList{database, QStringLiteral("TBanco"), out};
        });
    }
}

// SIGTERM and SIGINT with the database open before the list is read, while a query of it
// runs, and while its file is written: code 1, nothing written, and the database open to
// the next program at once.
TEST_F(ListaTool, ASignalStopsItWithNothingWritten) {
    ASSERT_TRUE(WriteFileBytes(Out("bancos.pdf"), "el PDF de antes"));
    ASSERT_TRUE(WriteFileBytes(Out("bancos.xlsx"), "el libro de antes"));
    int runs = 0;
    for (const char* step : {"base abierta", "consulta", "leido", "escritura"})
        for (const char* out : {"bancos.pdf", "bancos.xlsx"}) {
            SCOPED_TRACE(out);
            // blocked in every thread, the database client's too: none of them acts on it
            quint64 blocked = 0;
            TToolChildOptions options;
            options.atStop = [&](int pid) { blocked = SignalsBlockedByEveryThread(pid); };
            ExpectStoppedBySignal(QStringLiteral("tarvelo-lista"), {file, QStringLiteral("TBanco"), Out(out)}, step,
                                  ++runs % 2 ? SIGTERM : SIGINT, dir.path(), options);
            const quint64 both = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGINT - 1));
            EXPECT_EQ(blocked & both, both);
            db.Reconnect();
            EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM RDB$DATABASE"), QStringLiteral("1"));
            db.Manager().Connect(false);
        }
}

}  // namespace
