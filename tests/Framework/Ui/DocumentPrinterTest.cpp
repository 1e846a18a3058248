// ctest-labels: data
// The printer of a document on a workstation: its role's printer, else the default
// role's, made current when installed; the start-up printer when it is not any more.
#include <gtest/gtest.h>

#include "Framework/Core/SqlText.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "support/FixedPrinters.h"
#include "support/TestDatabase.h"

using namespace tarvelo;

namespace {

// Three distinct names let a result tell its cause: the start-up printer means the fallback was
// used, the laser is usually the assigned one, and the third marks a selection that changed
// nothing.
const QString kDocStartupPrinter = QStringLiteral("Epson_LX300");  // the system's default: current at start-up
const QString kDocLaserPrinter = QStringLiteral("HP_LaserJet");
const QString kDocOtherPrinter = QStringLiteral("Oki_ML320");
const QString kDocComputer = QStringLiteral("CAJA-01");

// The two states default to 'A', so a case spells out just computer, role and printer and adds a
// 'D' where a deleted record matters: the fourth value deletes the assignment, the fifth the
// workstation.
struct TDocPrinterAssignment {
    QString computer;
    QString role;
    QString printer;
    QString estado = QStringLiteral("A");  // of the assignment
    QString equipo = QStringLiteral("A");  // of the workstation
};

class DocumentPrinterTest : public test::TDatabaseTest {
protected:
    void SetUp() override {
        // The order matters: APrinterThatVanishesGivesBackTheStartupPrinter removes the laser by
        // its index, 1. The first flag marks the system's default queue.
        printers_.queues = {
            {kDocStartupPrinter, true, false}, {kDocLaserPrinter, false, false}, {kDocOtherPrinter, false, false}};
        printers_.Install();
        // the two tables as the printer-role classes declare them
        db.Exec(
            QStringLiteral("CREATE TABLE CONFIGURACION_PRN_EQP (UUID CHAR(22) NOT NULL PRIMARY KEY, "
                           "COMPUTADORA_NOMBRE VARCHAR(50), COMPUTADORA_DOMINIO VARCHAR(50), ESTADO CHAR(1))"));
        db.Exec(
            QStringLiteral("CREATE TABLE CONFIGURACION_PRN_CMP (UUID CHAR(22) NOT NULL PRIMARY KEY, "
                           "EQUIPO CHAR(22), IMPRESORA CHAR(22), MODALIDAD CHAR(1), VISTA_PREVIA CHAR(1), "
                           "ASIGNADA VARCHAR(150), ESTADO CHAR(1))"));
    }
    // The hook is global and a test may install a lambda that refers to its own locals, so an
    // empty one is put back after each test.
    void TearDown() override { SetWorkstationPrintersHook({}); }

    // One workstation row per assignment: a computer may hold several rows.
    void Store(const std::vector<TDocPrinterAssignment>& rows) {
        // Both tables are emptied first, so a case sees its own rows and none from the case
        // before.
        db.Exec(QStringLiteral("DELETE FROM CONFIGURACION_PRN_CMP"));
        db.Exec(QStringLiteral("DELETE FROM CONFIGURACION_PRN_EQP"));
        int k = 0;
        for (const TDocPrinterAssignment& a : rows) {
            // The counter is raised here and used again for the assignment, so row 1 becomes EQP1
            // with CMP1 and row 2 becomes EQP2 with CMP2, which links each assignment to its own
            // workstation.
            const QString eqp = QStringLiteral("EQP%1").arg(++k);
            // Values pass through SqlQuoted because some cases hold quotes, such as O'Brien.
            // Giving arg() all the values at once also keeps a percent sign inside a value from
            // being taken for a placeholder.
            db.Exec(QStringLiteral(
                        "INSERT INTO CONFIGURACION_PRN_EQP (UUID, COMPUTADORA_NOMBRE, ESTADO) VALUES (%1, %2, %3)")
                        .arg(SqlQuoted(eqp), SqlQuoted(a.computer), SqlQuoted(a.equipo)));
            db.Exec(
                QStringLiteral("INSERT INTO CONFIGURACION_PRN_CMP (UUID, EQUIPO, IMPRESORA, MODALIDAD, VISTA_PREVIA, "
                               "ASIGNADA, ESTADO) VALUES (%1, %2, %3, 'W', 'T', %4, %5)")
                    .arg(SqlQuoted(QStringLiteral("CMP%1").arg(k)), SqlQuoted(eqp), SqlQuoted(a.role),
                         SqlQuoted(a.printer), SqlQuoted(a.estado)));
        }
    }

    test::TFixedPrinters printers_;
};

TEST_F(DocumentPrinterTest, TheRolesPrinterElseTheDefaultRoleElseNothingChanges) {
    const QString recibo = QStringLiteral("RECIBO_SUELDO");
    const QString predeterminada = QStringLiteral("PREDETERMINADA");
    struct TCase {
        const char* name;
        QString computer;
        QString role;
        std::vector<TDocPrinterAssignment> rows;
        QString expected;
    };
    // An uninstalled assigned printer leads to the start-up printer and not on to the default
    // role, although that role has a laser in the case. An empty or deleted assignment does fall
    // through to the default role. The quote cases add a decoy row: were the name cut at the
    // quote, "PC O" would match and give the start-up printer instead of the laser.
    const std::vector<TCase> cases = {
        {"the role's printer",
         kDocComputer,
         recibo,
         {{kDocComputer, recibo, kDocLaserPrinter}, {kDocComputer, predeterminada, kDocStartupPrinter}},
         kDocLaserPrinter},
        {"no row for the role: the default role's printer",
         kDocComputer,
         recibo,
         {{kDocComputer, predeterminada, kDocLaserPrinter},
          {kDocComputer, QStringLiteral("LIQUIDACION"), kDocStartupPrinter}},
         kDocLaserPrinter},
        {"nothing assigned to the role: the default role's printer",
         kDocComputer,
         recibo,
         {{kDocComputer, recibo, QString()}, {kDocComputer, predeterminada, kDocLaserPrinter}},
         kDocLaserPrinter},
        {"the assigned printer is not installed: the start-up printer",
         kDocComputer,
         recibo,
         {{kDocComputer, recibo, QStringLiteral("Okidata_Vieja")}, {kDocComputer, predeterminada, kDocLaserPrinter}},
         kDocStartupPrinter},
        {"no row at all: the current printer stays", kDocComputer, recibo, {}, kDocOtherPrinter},
        {"nothing assigned anywhere: the current printer stays",
         kDocComputer,
         recibo,
         {{kDocComputer, recibo, QString()}, {kDocComputer, predeterminada, QString()}},
         kDocOtherPrinter},
        {"no role: the default role's printer",
         kDocComputer,
         QString(),
         {{kDocComputer, recibo, kDocStartupPrinter}, {kDocComputer, predeterminada, kDocLaserPrinter}},
         kDocLaserPrinter},
        {"another computer's rows never match",
         kDocComputer,
         recibo,
         {{QStringLiteral("CAJA-02"), recibo, kDocLaserPrinter},
          {QStringLiteral("CAJA-02"), predeterminada, kDocLaserPrinter}},
         kDocOtherPrinter},
        {"a deleted assignment never matches",
         kDocComputer,
         recibo,
         {{kDocComputer, recibo, kDocLaserPrinter, QStringLiteral("D")},
          {kDocComputer, predeterminada, kDocLaserPrinter, QStringLiteral("D")}},
         kDocOtherPrinter},
        {"a deleted workstation never matches",
         kDocComputer,
         recibo,
         {{kDocComputer, recibo, kDocLaserPrinter, QStringLiteral("A"), QStringLiteral("D")}},
         kDocOtherPrinter},
        {"a deleted role falls back to the default role",
         kDocComputer,
         recibo,
         {{kDocComputer, recibo, kDocStartupPrinter, QStringLiteral("D")},
          {kDocComputer, predeterminada, kDocLaserPrinter}},
         kDocLaserPrinter},
        {"a computer name holding a quote",
         QStringLiteral("PC O'Brien"),
         recibo,
         {{QStringLiteral("PC O'Brien"), recibo, kDocLaserPrinter},
          {QStringLiteral("PC O"), recibo, kDocStartupPrinter}},
         kDocLaserPrinter},
        {"a role holding a quote",
         kDocComputer,
         QStringLiteral("ROL'X"),
         {{kDocComputer, QStringLiteral("ROL'X"), kDocLaserPrinter},
          {kDocComputer, QStringLiteral("ROL"), kDocStartupPrinter}},
         kDocLaserPrinter},
        {"a quote cannot widen the match",
         QStringLiteral("X' OR 'A'='A"),
         recibo,
         {{kDocComputer, recibo, kDocLaserPrinter}, {kDocComputer, predeterminada, kDocLaserPrinter}},
         kDocOtherPrinter},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.rows);
        // Starts each case from the third printer, which no case assigns. If it is still current
        // afterwards, the selection left the printer alone; without this step the result of the
        // previous case could pass for that.
        ASSERT_TRUE(Printers().SetCurrent(kDocOtherPrinter));
        SelectDocumentPrinterFor(c.computer, c.role);
        EXPECT_EQ(Printers().CurrentName(), c.expected);
    }
    // After all the cases no data object of the manager may still be alive, so the look-up has to
    // release its query on the paths that find nothing too.
    EXPECT_EQ(db.Manager().LiveDataCount(), 0);
    // Transaction() may be null, hence the test before IsActive(). Either way the look-up must not
    // leave a transaction open.
    EXPECT_FALSE(db.Manager().Transaction() && db.Manager().Transaction()->IsActive());
}

TEST_F(DocumentPrinterTest, APrinterThatVanishesGivesBackTheStartupPrinter) {
    Store({{kDocComputer, QStringLiteral("LIQUIDACION"), kDocLaserPrinter}});
    SelectDocumentPrinterFor(kDocComputer, QStringLiteral("LIQUIDACION"));
    EXPECT_EQ(Printers().CurrentName(), kDocLaserPrinter);
    // Index 1 is the laser in the list made by SetUp. The assignment in the database stays, so the
    // look-up still finds a printer name that no longer has a queue.
    printers_.queues.removeAt(1);  // uninstalled while the program runs
    // Has to follow the change of the queues, so that Printers() takes in the shorter list before
    // the next selection.
    Printers().Refresh();
    // Moves away from both the laser and the start-up printer, so the final check can succeed only
    // if the selection itself goes back to the start-up one.
    ASSERT_TRUE(Printers().SetCurrent(kDocOtherPrinter));
    SelectDocumentPrinterFor(kDocComputer, QStringLiteral("LIQUIDACION"));
    EXPECT_EQ(Printers().CurrentName(), kDocStartupPrinter);
}

TEST_F(DocumentPrinterTest, ThisComputerIsTheHostNameAndTheLogShowsTheValues) {
    // The row is stored under the name the program finds for this machine, so the test works on
    // any host.
    Store({{PrinterWorkstationName(), QStringLiteral("RECIBO_SUELDO"), kDocLaserPrinter}});
    // Switched on after Store, so the log is about the look-up and not about the inserts that
    // prepare it.
    db.EnableSqlLog();
    SelectDocumentPrinter(QStringLiteral("RECIBO_SUELDO"));
    EXPECT_EQ(Printers().CurrentName(), kDocLaserPrinter);
    const QString log = db.SqlLogLines().join(QChar('\n'));
    // Compares a piece of the statement literally, with the values written into the text, so a
    // change to its aliases, spacing or order of conditions has to be repeated here.
    EXPECT_TRUE(log.contains(QStringLiteral("CPE.COMPUTADORA_NOMBRE=") + SqlQuoted(PrinterWorkstationName()) +
                             QStringLiteral(") WHERE CRC.ESTADO='A' AND CRC.IMPRESORA='RECIBO_SUELDO'")))
        << log.toStdString();
}

TEST_F(DocumentPrinterTest, TheWorkstationHookRunsBeforeTheLookUp) {
    QStringList seen;
    // The tables are empty when the hook is called, so the row it stores is the only one that can
    // lead to the laser. Were the look-up made first, the third printer would stay current.
    SetWorkstationPrintersHook([&](TSystemDataManager& manager, const QString& computer) {
        EXPECT_EQ(&manager, &db.Manager());
        seen << computer;
        // what it creates is already there for the look-up
        Store({{computer, QStringLiteral("PREDETERMINADA"), kDocLaserPrinter}});
    });
    ASSERT_TRUE(Printers().SetCurrent(kDocOtherPrinter));
    SelectDocumentPrinterFor(kDocComputer, QStringLiteral("RECIBO_SUELDO"));
    // One entry means the hook ran once, and with the computer name passed to the selection rather
    // than the host's own.
    EXPECT_EQ(seen, QStringList{kDocComputer});
    // The hook stored a row just for the default role, so the look-up for RECIBO_SUELDO gets here
    // through the fallback.
    EXPECT_EQ(Printers().CurrentName(), kDocLaserPrinter);
}

}  // namespace
