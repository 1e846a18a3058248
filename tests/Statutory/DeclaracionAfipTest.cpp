// The declaration run's percentages and the export's progress texts, which the F.931 and
// the LSD both show.
#include <gtest/gtest.h>

#include <vector>

#include "Statutory/DeclaracionAfip.h"

using namespace tarvelo;

namespace {

TEST(DeclaracionAfip, PercentagesRoundHalvesToTheEvenNumber) {
    struct Case {
        qint64 done, total;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 0},
        {5, 0, 0},
        {0, 8, 0},
        {1, 8, 12},
        {3, 8, 38},
        {5, 8, 62},
        {7, 8, 88},
        {1, 3, 33},
        {2, 3, 67},
        {1, 200, 0},
        {3, 200, 2},
        {8, 8, 100},
        {1, 40, 2},
        {3, 40, 8},
        {999999, 1000000, 100},
        {4999995, 10000000, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
        EXPECT_EQ(PorcentajeAfip(c.done, c.total), c.expected);
    }
}

TEST(DeclaracionAfip, TheExportTellsEachSlipWithTheShareBeforeThePreviousOne) {
    const std::vector<QString> nombres = {QStringLiteral("PEÑA MARIA"), QStringLiteral("GOMEZ JUAN"),
                                          QStringLiteral("ROJAS ANA")};
    QStringList seen;
    const TReporteAfip report = [&](const QString& text, int percent) {
        seen << QString::number(percent) + ' ' + text;
    };
    // the LSD counts on the payroll run's four pay slips, one of them not declared
    EXPECT_TRUE(AvisarRecibosExportados(QStringLiteral("LSD"), nombres, 4, report));
    EXPECT_EQ(seen, QStringList({"0 Recibo LSD de PEÑA MARIA...", "0 Recibo LSD de GOMEZ JUAN...",
                                 "25 Recibo LSD de ROJAS ANA..."}));

    // "Cancelar" after the second text: no third
    seen.clear();
    int asked = 0;
    EXPECT_FALSE(AvisarRecibosExportados(QStringLiteral("F931"), nombres, 3, report, [&] { return ++asked == 2; }));
    EXPECT_EQ(seen, QStringList({"0 Recibo F931 de PEÑA MARIA...", "0 Recibo F931 de GOMEZ JUAN..."}));
}

}  // namespace
