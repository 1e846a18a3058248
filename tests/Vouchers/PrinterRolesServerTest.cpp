// ctest-labels: server
// Two workstations on one database, each through its own connection: each gets its own
// printer rows on first use, and one's assignment never chooses the other's printer.
#include <gtest/gtest.h>

#include "PrinterRolesFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class PrinterRolesTwoWorkstations : public TPrinterRolesTest {};

TEST_F(PrinterRolesTwoWorkstations, EachComputerKeepsItsOwnPrinters) {
    StartAndLogIn();
    const QString first = QStringLiteral("CAJA-01");
    const QString second = QStringLiteral("CAJA-02");
    auto other = db.Connect();  // the second workstation's program
    SelectDocumentPrinterFor(first, QStringLiteral("RECIBO_SUELDO"));
    SelectDocumentPrinterFor(second, QStringLiteral("RECIBO_SUELDO"), other.get());
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_EQP"), 2);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_CMP"), 34);
    Assign(first, QStringLiteral("PREDETERMINADA"), kPrnLaser);
    Assign(second, QStringLiteral("PREDETERMINADA"), kPrnMatrix);
    struct TCase {
        QString computer;
        TSystemDataManager* manager;
        QString expected;
    };
    for (const TCase& c : std::vector<TCase>{{first, &db.Manager(), kPrnLaser},
                                             {second, other.get(), kPrnMatrix},
                                             {first, other.get(), kPrnLaser},
                                             {second, &db.Manager(), kPrnMatrix}}) {
        SCOPED_TRACE(c.computer.toStdString());
        ASSERT_TRUE(Printers().SetCurrent(kPrnStartup));
        SelectDocumentPrinterFor(c.computer, QStringLiteral("LIQUIDACION"), c.manager);
        EXPECT_EQ(Printers().CurrentName(), c.expected);
    }
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_EQP"), 2);
}

}  // namespace
