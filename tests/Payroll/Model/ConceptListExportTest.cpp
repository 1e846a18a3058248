// ctest-labels: data server
// The concept list export as the operator runs it on a fresh database: which
// concepts, in which order, the dialog, the name written, and what is told.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Payroll/Model/CaExportacionConceptos.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/Variable.h"
#include "Platform/Base/Clock.h"

namespace tarvelo::test {
namespace {

// Runs the export action against a real test database, with a shell that stands in for the save
// dialog and records what the operator would see. SetUp makes the four tables, stops the clock and
// inserts the two LSD rows that Concept links to by UUID. A test saves its concepts and puts a
// path in shell.answer before it calls Run, then reads the file through Written and the messages
// through shell. What shell records adds up over runs, so a test with several runs clears it in
// between.
class ConceptListExport : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTables(db, {&TConceptoLSD::StaticClass(), &TConceptoF931::StaticClass(), &TVariable::StaticClass(),
                          &TConcepto::StaticClass()});
        // Noon on 31 March 2010. The proposed file name carries the day, so with the real clock
        // the expected name would change daily.
        TClock::SetFixed(EncodeDate(2010, 3, 31) + 0.5);
        Lsd("L1", "120000", "A");
        Lsd("L2", "9", "D");  // a deleted LSD row still counts
    }
    // The fixed clock is shared by the whole process; left in place, later tests would also run in
    // 2010.
    void TearDown() override { TClock::Reset(); }

    // The uuid is what Concept passes on as its lsd argument; the codigo is the text that opens
    // the exported line.
    void Lsd(const char* uuid, const char* codigo, const char* estado) {
        db.Exec(QStringLiteral(
                    "INSERT INTO CONCEPTOS_LSD (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('%1', '%2', 'x', '%3')")
                    .arg(QLatin1String(uuid), QLatin1String(codigo), QLatin1String(estado)));
    }
    // A concept saved through its class, as the edit window saves it.
    void Concept(const QString& codigo, const QString& descripcion, const char* tipo, const char* lsd,
                 std::initializer_list<const char*> flags = {}, const char* estado = "A") {
        auto c = SystemObjectFactory().Create<TConcepto>();
        c->InitNewObject();
        c->GetCodigo()->SetAsString(codigo);
        // The ID is derived from the code, 9 giving C9, so concepts with different codes cannot
        // collide on the unique ID.
        c->GetID()->SetAsString(QStringLiteral("C") + codigo);
        c->GetDescripcion()->SetAsString(descripcion);
        c->GetTipo()->SetAsString(QString::fromLatin1(tipo));
        c->GetEstado()->SetAsString(QString::fromLatin1(estado));
        // A null lsd leaves the link empty, which is how concept 14 below comes to have no LSD
        // code.
        if (lsd) c->GetCodigoLSD()->SetLinkedUuid(QString::fromLatin1(lsd));
        for (const char* flag : flags) c->BasicProperty(QString::fromLatin1(flag))->SetAsBoolean(true);
        // A failed ASSERT returns from this helper alone, so the helper has to be void.
        ASSERT_TRUE(c->SaveObject());
    }
    // A new action for each run, so nothing held by one run reaches the next.
    int Run() {
        TCaExportacionConceptos action;
        return action.Execute(nullptr);
    }
    // A missing file and an empty one both give empty bytes; where absence matters the tests ask
    // QFile::exists instead.
    QByteArray Written(const QString& name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TSaveDialogShell shell;
    TTestDatabase db;
    // Removed with its files when the fixture goes, so no test finds a list left by another.
    QTemporaryDir dir;
};

// Seven concepts go in and three come out. Codes 11 to 14 stay out for one reason each: type C,
// type Q, a deleted concept, no LSD code. The rest sort as text, giving 10, 7, 9, where numbers
// would give 7, 9, 10.
TEST_F(ConceptListExport, TheQualifyingConceptsInTheOrderOfTheirCodeText) {
    Concept(QStringLiteral("9"), QStringLiteral("Nueve"), "R", "L1");
    Concept(QStringLiteral("10"), QStringLiteral("Diez con acción"), "N", "L2", {"REPETIBLE", "CONTRIBUCIONES_FNE"});
    Concept(QStringLiteral("7"), QStringLiteral("Horas extras"), "D", "L1", {"REPETIBLE", "APORTES_SIPA"});
    Concept(QStringLiteral("11"), QStringLiteral("Contribución"), "C", "L1");
    Concept(QStringLiteral("12"), QStringLiteral("Para cálculos"), "Q", "L1");
    Concept(QStringLiteral("13"), QStringLiteral("Borrado"), "R", "L1", {}, "D");
    Concept(QStringLiteral("14"), QStringLiteral("Sin código LSD"), "G", nullptr);
    shell.answer = dir.filePath(QStringLiteral("CONCEPTOS_AFIP_2010_03_31.txt"));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(shell.titles, QStringList{QStringLiteral("Seleccione el Destino")});
    EXPECT_EQ(shell.extensions, QStringList{QStringLiteral("TXT")});
    EXPECT_EQ(shell.proposed, QStringList{QStringLiteral("CONCEPTOS_AFIP_2010_03_31.txt")}) << "today by the clock";
    const QByteArray file = Written(QStringLiteral("CONCEPTOS_AFIP_2010_03_31_1.txt"));
    const QList<QByteArray> lines = file.split('\n');
    // An ASSERT because the lines are indexed up to 3 below.
    ASSERT_EQ(lines.size(), 4) << file.toStdString();  // three lines and what follows the last LF
    EXPECT_TRUE(lines[3].isEmpty()) << "the last line ends with CR LF too";
    // The LSD code 9 stands unpadded, followed by the concept code 10 filled with zeros to ten
    // digits.
    EXPECT_TRUE(lines[0].startsWith("90000000010Diez con acci\xf3n")) << "10 before 9, one byte for the accent";
    EXPECT_TRUE(lines[1].startsWith("1200000000000007Horas extras"));
    EXPECT_TRUE(lines[2].startsWith("1200000000000009Nueve"));
    // 195 characters and the CR, which stays on the line because the split is at LF.
    EXPECT_EQ(lines[1].size(), 195 + 1);
    // The marks begin after 6 characters of LSD code, 10 of code and 150 of description: 6 + 10 +
    // 150 = 166.
    EXPECT_EQ(lines[1].mid(166, 2), "11") << "repeatable, SIPA";
    // This LSD code has one character, so the marks begin at 1 + 10 + 150 = 161. The first eleven
    // take 161 to 171 and a blank follows at 172.
    EXPECT_EQ(lines[0].mid(161, 12), "10000000000 ") << "FNE is not among the first eleven marks";
    // AAFF is at 173, a blank at 174 and the FNE mark at 175.
    EXPECT_EQ(lines[0].mid(174, 2), " 1");
    EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("Se completó la exportación con éxito.")});
    EXPECT_TRUE(shell.Errors().isEmpty());
    EXPECT_FALSE(QFile::exists(shell.answer)) << "only the _1 name is written";
}

TEST_F(ConceptListExport, NamesCancelNothingToExportAndAnUnwritableFolder) {
    // a name without an extension
    Concept(QStringLiteral("1"), QStringLiteral("Uno"), "R", "L1");
    shell.answer = dir.filePath(QStringLiteral("lista"));
    Run();
    EXPECT_FALSE(Written(QStringLiteral("lista_1.txt")).isEmpty());

    // cancelled: nothing written, nothing said
    shell.Clear();
    // An empty answer is what the shell gives for a cancelled dialog.
    shell.answer.clear();
    Run();
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_TRUE(shell.Errors().isEmpty());

    // a folder that cannot be written: an error, no success, no file
    shell.Clear();
    // A plain file used as a folder makes the write fail whatever rights the user running the test
    // has.
    QFile blocker(dir.filePath(QStringLiteral("no_es_carpeta")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    shell.answer = dir.filePath(QStringLiteral("no_es_carpeta/lista.txt"));
    Run();
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors().first().startsWith(QStringLiteral("No se pudo grabar el archivo ")));
    EXPECT_TRUE(shell.Infos().isEmpty());

    // no qualifying concept: no file, the success box all the same
    shell.Clear();
    // The one concept saved above no longer qualifies, so the query succeeds with no rows.
    db.Exec(QStringLiteral("UPDATE CONCEPTOS SET ESTADO='D'"));
    shell.answer = dir.filePath(QStringLiteral("vacia.txt"));
    Run();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vacia_1.txt"))));
    EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("Se completó la exportación con éxito.")});
}

// An empty result ends in the success box, as the test above shows, so a failed query must be told
// apart from a query without rows. Dropping a column that the export reads makes the query itself
// fail, with no concept needed in the table.
TEST_F(ConceptListExport, AFailedQueryIsNotReportedAsASuccess) {
    db.Exec(QStringLiteral("ALTER TABLE CONCEPTOS DROP APORTES_ESPECIALES"));
    db.Reconnect();
    shell.answer = dir.filePath(QStringLiteral("lista.txt"));
    Run();
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(
        shell.Errors().first().startsWith(QStringLiteral("Ha ocurrido un problema en el acceso a la base de datos.")));
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("lista_1.txt"))));
}

}  // namespace
}  // namespace tarvelo::test
