// ctest-labels: data server
// The money of the LSD's concept lines (register 03): each line carries what its pay-slip
// line posted, to the cent, with deductions and income tax as debits; a run generated the
// old way is mended by its recalculation; and on a payroll run computed by the engine, whose
// postings are whole cents, every slip's lines add up to its totals, and the file's concept
// lines to its pay slip's totals and to its register 04.
#include <QHash>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Model/Cuit.h"
#include "Payroll/Model/ImportesF931.h"
#include "Statutory/Lsd/CaExportacionLsd.h"
#include "Statutory/Lsd/CaRecibosLsd.h"
#include "Statutory/Lsd/LsdSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class LsdLineAmounts : public TDatabaseTest {
protected:
    void SetUp() override {
        RunLsdStructureCheck();
        InsertEmpresa(db, QStringLiteral("E1"), QString());
        db.Exec(QStringLiteral("UPDATE EMPRESAS SET CUIT = '30-70000000-8' WHERE UUID = 'E1'"));
    }
};

// One pay-slip line of each kind: what the payroll line holds and the register 03 it gives
// from the quantity on (quantity A(5), unit, amount A(15), debit or credit, six blanks).
struct LineCase {
    const char* name;
    const char* codigo;
    const char* tipo;
    const char* cantidad;
    const char* importe;  // the concept's rate or unit value
    const char* haberes;
    const char* asignaciones;
    const char* descuentos;
    const char* registro;
};

// In CODIGO order, the order of the slip's lines.
const LineCase kLineCases[] = {
    {"remunerative, 30 days of 3.500", "51", "R", "30", "3500", "105000", "0", "0", "03000$000000010500000C"},
    {"non-remunerative, 2 children of 5.000", "52", "N", "2", "5000", "0", "10000", "0", "00200$000000001000000C"},
    {"non-remunerative, no children", "53", "N", "0", "5000", "0", "0", "0", "00000$000000000000000C"},
    {"deduction of 11 %, posted 11.110,00", "54", "D", "1", "11", "0", "0", "11110", "00100$000000001111000D"},
    {"income tax, posted 20.000", "55", "G", "1", "20000", "0", "0", "20000", "00100$000000002000000D"},
    {"deduction of 3 % posted to the half cent: rounded up", "56", "D", "1", "3", "0", "0", "3186.335",
     "00100$000000000318634D"},
    {"remunerative posted below zero: unsigned, a debit", "57", "R", "2", "-750.125", "-1500.25", "0", "0",
     "00200$000000000150025D"},
    {"deduction posted below zero: unsigned, a credit", "58", "D", "1", "11", "0", "0", "-55.5",
     "00100$000000000005550C"},
};

TEST_F(LsdLineAmounts, EachKindOfLineWritesThePostedAmountAndItsMarkAlsoAfterRecalculatingAnOldRun) {
    InsertEmpleado(db, "P1", "1", "GOMEZ JUAN", {{"CUIL", "'20123456786'"}});
    InsertLiquidacion(db, "L1", "E1");
    InsertRecibo(db, "R1", "L1", "P1");
    for (const LineCase& c : kLineCases) {
        const QString uuid = QStringLiteral("C") + QString::fromLatin1(c.codigo);
        InsertConcepto(db, uuid, QString::fromLatin1(c.codigo), QString::fromLatin1(c.tipo));
        InsertDetalle(db, QStringLiteral("D") + QString::fromLatin1(c.codigo), "R1", uuid,
                      {{"CANTIDAD", c.cantidad},
                       {"IMPORTE", c.importe},
                       {"HABERES", c.haberes},
                       {"ASIGNACIONES", c.asignaciones},
                       {"DESCUENTOS", c.descuentos}});
    }
    auto check = [&](TLiquidacionLSD& run) {
        const QStringList registers = Registers03(run);
        ASSERT_EQ(registers.size(), static_cast<qsizetype>(std::size(kLineCases)));
        const QHash<QString, QString> byCode = ByCode(registers);
        for (const LineCase& c : kLineCases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(byCode.value(QString::fromLatin1(c.codigo).rightJustified(10, QChar('0'))),
                      QString::fromLatin1(c.registro) + QStringLiteral("      "));
        }
    };

    auto run = GeneratedRun("L1");
    {
        SCOPED_TRACE("generated");
        check(*run);
        // the file's lines in the slip's order: by concept code
        const QStringList registers = Registers03(*run);
        for (size_t i = 0; i < std::size(kLineCases) && i < static_cast<size_t>(registers.size()); ++i)
            EXPECT_EQ(registers[static_cast<qsizetype>(i)].mid(13, 10),
                      QString::fromLatin1(kLineCases[i].codigo).rightJustified(10, QChar('0')));
    }

    // the lines as a generation before this rule left them: the rate or unit value, and
    // the income tax as a credit; "Recalcular Recibos LSD" outside a window mends and saves them
    for (const LineCase& c : kLineCases)
        db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS_DETALLE_LSD SET IMPORTE = %1, INDICADOR_TIPO = '%2' WHERE "
                               "CONCEPTO = 'C%3'")
                    .arg(QString::fromLatin1(c.importe), QLatin1String(qstrcmp(c.tipo, "D") == 0 ? "D" : "C"),
                         QString::fromLatin1(c.codigo)));
    auto old = SystemObjectFactory().Create<TLiquidacionLSD>();
    ASSERT_TRUE(old->LoadObject(run->Uuid));
    EXPECT_NE(Registers03(*old), Registers03(*run));
    old->WindowMode = wmView;
    TCaRecibosLSDRecalcular().Execute(old.get());
    EXPECT_EQ(shell.Errors(), QStringList());
    auto mended = SystemObjectFactory().Create<TLiquidacionLSD>();
    ASSERT_TRUE(mended->LoadObject(run->Uuid));
    SCOPED_TRACE("recalculated and stored");
    check(*mended);
}

// ---- a payroll run computed by the engine

// Percentages of bases, quantities of 0, 1, 2, 7.5, 30 and the years of service, the
// income tax of some employees and the rounding to a whole net: amounts below the cent
// on almost every line. The contribution and the informative concept give no LSD line.
struct ConceptoCaso {
    const char* codigo;
    const char* id;
    const char* tipo;
    const char* calculo;
    QStringList flags;
};
const ConceptoCaso kConceptos[] = {
    {"100", "SUELDO", "R", "CANTIDAD := 30; IMPORTE := BASICO / 30;", {"BASE1", "BASE2", "GANANCIAS"}},
    {"110", "ANTIG", "R", "CANTIDAD := ANTIGUEDAD; IMPORTE := SUELDO * 0.01;", {"BASE1", "BASE2", "GANANCIAS"}},
    {"120",
     "PRESENT",
     "R",
     "CANTIDAD := 1; IMPORTE := SUELDO * PORC_PRESENTISMO / 100;",
     {"BASE1", "BASE2", "GANANCIAS"}},
    {"130", "EXTRAS", "R", "CANTIDAD := 7.5; IMPORTE := BASICO / 200 * 1.5;", {"BASE1", "BASE2", "GANANCIAS"}},
    {"200", "HIJOS", "N", "CANTIDAD := HIJOS; IMPORTE := VALOR_HIJO;", {}},
    {"210", "NOREM", "N", "CANTIDAD := 1; IMPORTE := BASICO * 0.0537;", {"GANANCIAS"}},
    {"300", "JUBIL", "D", "CANTIDAD := 1; IMPORTE := 11;", {"BASE1", "GANANCIAS"}},
    {"310", "LEY", "D", "CANTIDAD := 1; IMPORTE := 3;", {"BASE1", "GANANCIAS"}},
    {"320", "OSOC", "D", "CANTIDAD := 1; IMPORTE := 3;", {"BASE2", "GANANCIAS"}},
    {"330", "SIND", "D", "CANTIDAD := 1; IMPORTE := 2.5;", {"BASE1"}},
    {"400", "CONTR", "C", "CANTIDAD := 1; IMPORTE := 18;", {"BASE1"}},
    {"500", "INFO", "Q", "CANTIDAD := DIAS_VACACIONES; IMPORTE := 1;", {}},
    {"600", "GAN", "G", "CANTIDAD := 1; IMPORTE := GANANCIAS;", {}},
    {"900", "REDON", "N", "CANTIDAD := 1; IMPORTE := REDONDEO;", {}},
};
constexpr int kLineasLsd = 12;  // the concepts but the contribution and the informative one
constexpr int kEmpleados = 120;

// A CUIL of prefix 20 for employee `e`, one per employee.
QString Cuil(int e) {
    for (int bump = 0;; ++bump) {
        const QString ten = QStringLiteral("20") + QString::number(30000000 + e * 11 + bump);
        const int check = CuitCheckDigit(ten);
        if (check >= 0) return ten + QString::number(check);
    }
}

TEST_F(LsdLineAmounts, EverySlipOfAComputedRunDeclaresItsPaySlipsLinesToTheCent) {
    for (int k = 0; k < static_cast<int>(std::size(kConceptos)); ++k) {
        const ConceptoCaso& c = kConceptos[k];
        TRow row = {
            {"CALCULO", Quoted(QStringLiteral("begin ") + QString::fromLatin1(c.calculo) + QStringLiteral(" end;"))},
            {"ID", Quoted(QString::fromLatin1(c.id))},
            {"ORDEN_EJECUCION", QString::number(k + 1)},
            {"INCLUIR_EN", "'T'"}};
        for (const QString& flag : c.flags) row[flag] = "'T'";
        InsertConcepto(db, QStringLiteral("C") + QString::fromLatin1(c.codigo), QString::fromLatin1(c.codigo),
                       QString::fromLatin1(c.tipo), row);
    }
    for (auto [uuid, nombre, valor] :
         {std::tuple{"V1", "PORC_PRESENTISMO", "8.33"}, std::tuple{"V2", "VALOR_HIJO", "5432.1"}})
        InsertRow(db, "CONCEPTOS_VARIABLES",
                  {{"UUID", Quoted(uuid)}, {"NOMBRE", Quoted(nombre)}, {"VALOR", valor}, {"ESTADO", "'A'"}}, {});
    // a year's scale: nothing below 4.000.000, then 10 % of the excess; a share of the employees pays
    InsertRow(db, "GANANCIAS",
              {{"UUID", "'G25'"}, {"PERIODO_ANO", "2025"}, {"DESCRIPCION", "'Escala'"}, {"ESTADO", "'A'"}}, {});
    for (auto [uuid, desde, hasta, porcentaje] :
         {std::tuple{"T1", "0", "4000000", "0"}, std::tuple{"T2", "4000000", "99999999999", "10"}})
        InsertRow(db, "GANANCIAS_ESCALA",
                  {{"UUID", Quoted(uuid)},
                   {"GANANCIAS", "'G25'"},
                   {"DE_MAS_DE", desde},
                   {"HASTA", hasta},
                   {"FIJO", "0"},
                   {"PORCENTAJE", porcentaje},
                   {"SOBRE_EXCEDENTE", desde},
                   {"ESTADO", "'A'"}},
                  {});
    for (int e = 0; e < kEmpleados; ++e) {
        const QString uuid = QStringLiteral("P%1").arg(e, 3, 10, QChar('0'));
        InsertEmpleado(db, uuid, QString::number(e + 1), QStringLiteral("EMPLEADO %1").arg(e + 1),
                       {{"CUIL", Quoted(Cuil(e))},
                        {"EMPRESA", "'E1'"},
                        {"ACTIVO", "'T'"},
                        {"SUELDO_BASICO", QString::number(700000 + e * 9876.54, 'f', 2)},
                        {"FECHA_INGRESO", QStringLiteral("'%1-01-01'").arg(2025 - e % 13)}});
        for (int h = 0; h < e % 3; ++h) InsertFamiliar(db, uuid + QStringLiteral("H%1").arg(h), uuid, "H", true, false);
        for (const ConceptoCaso& c : kConceptos)
            InsertRow(db, "EMPLEADOS_CONCEPTOS",
                      {{"UUID", Quoted(uuid + QString::fromLatin1(c.codigo))},
                       {"PERSONAL", Quoted(uuid)},
                       {"CONCEPTO", Quoted(QStringLiteral("C") + QString::fromLatin1(c.codigo))},
                       {"ESTADO", "'A'"}},
                      {});
    }
    InsertLiquidacion(db, "L1", "E1",
                      {{"FECHA_LIQUIDACION", "'2025-03-31'"},
                       {"FECHA_PAGO", "'2025-04-04'"},
                       {"PERIODO_ANO", "2025"},
                       {"PERIODO_MES", "3"}});
    {
        auto payroll = SystemObjectFactory().Create<TLiquidacion>();
        ASSERT_TRUE(payroll->LoadObject(QStringLiteral("L1")));
        TCaRecibosGenerar::Generar(*payroll, nullptr, [](const QString&, int) {});
        ASSERT_EQ(payroll->GetRecibos()->GetCount(), kEmpleados);
        ASSERT_TRUE(payroll->SaveObject());
    }

    const qint64 taxed = db.Count(QStringLiteral(
        "SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE D JOIN CONCEPTOS C ON C.UUID = D.CONCEPTO WHERE C.TIPO = 'G' AND "
        "D.DESCUENTOS > 0"));
    EXPECT_GT(taxed, 0) << "some employees pay income tax";
    EXPECT_LT(taxed, kEmpleados) << "some do not";
    EXPECT_GT(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE WHERE IMPORTE * 100 <> "
                                      "FLOOR(IMPORTE * 100)")),
              kEmpleados)
        << "the rates and unit values give amounts below the cent";

    // Every posted amount of every line is whole cents, and every total of every slip is the
    // exact sum of its lines (the database adds the stored decimals); the net is
    // HABERES - DESCUENTOS + ASIGNACIONES; the run's totals are the sums of its slips.
    QStringList columnas = {QStringLiteral("HABERES"),
                            QStringLiteral("DESCUENTOS"),
                            QStringLiteral("ASIGNACIONES"),
                            QStringLiteral("CONTRIBUCIONES"),
                            QStringLiteral("MATERNIDAD_ANSES"),
                            QStringLiteral("BASE_SAC"),
                            QStringLiteral("BASE_PLUS_VACACIONAL")};
    for (int k = 1; k <= 10; ++k) columnas << QStringLiteral("BASE%1").arg(k);
    columnas << ImportesF931();
    for (const QString& columna : columnas) {
        SCOPED_TRACE(columna.toStdString());
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE WHERE %1 * 100 <> FLOOR(%1 * 100)")
                               .arg(columna)),
                  0)
            << "a line's amount below the cent";
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS R WHERE R.LIQUIDACION = 'L1' AND R.%1 <> "
                                          "(SELECT COALESCE(SUM(D.%1), 0) FROM LIQ_RECIBOS_DETALLE D WHERE D.RECIBO = "
                                          "R.UUID AND D.ESTADO = 'A')")
                               .arg(columna)),
                  0)
            << "a slip whose lines do not add up to its total";
    }
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE LIQUIDACION = 'L1' AND A_PERCIBIR <> "
                                      "HABERES - DESCUENTOS + ASIGNACIONES")),
              0);
    EXPECT_EQ(db.Count(QStringLiteral(
                  "SELECT COUNT(*) FROM LIQUIDACIONES L WHERE L.UUID = 'L1' AND L.TOTAL_HABERES = (SELECT SUM(HABERES) "
                  "FROM LIQ_RECIBOS WHERE LIQUIDACION = 'L1') AND L.TOTAL_DESCUENTOS = (SELECT SUM(DESCUENTOS) FROM "
                  "LIQ_RECIBOS WHERE LIQUIDACION = 'L1') AND L.TOTAL_ASIGNACIONES = (SELECT SUM(ASIGNACIONES) FROM "
                  "LIQ_RECIBOS WHERE LIQUIDACION = 'L1') AND L.TOTAL_CONTRIBUCIONES = (SELECT SUM(CONTRIBUCIONES) FROM "
                  "LIQ_RECIBOS WHERE LIQUIDACION = 'L1') AND L.TOTAL_A_PERCIBIR = (SELECT SUM(A_PERCIBIR) FROM "
                  "LIQ_RECIBOS WHERE LIQUIDACION = 'L1')")),
              1)
        << "the run's totals are its slips' sums";

    // By CUIL, in cents: the pay slip's totals, and what the file declares.
    struct Sumas {
        qint64 creditos = 0, debitos = 0, remunerativos = 0;
        int lineasC = 0, lineasD = 0;
    };
    QHash<QString, Sumas> declarado, totales;
    const auto cents = [](const QString& units) {
        return TMoney::FromUnits(units.toLongLong())->Scaled(2, TRounding::HalfUp);
    };
    for (const QString& row : db.Column(QStringLiteral(
             "SELECT E.CUIL || ' ' || CAST((R.HABERES + R.ASIGNACIONES) * 10000 AS BIGINT) || ' ' || "
             "CAST(R.DESCUENTOS * 10000 AS BIGINT) || ' ' || CAST(R.BASE1 * 10000 AS BIGINT) FROM LIQ_RECIBOS R "
             "JOIN EMPLEADOS E ON E.UUID = R.PERSONAL WHERE R.LIQUIDACION = 'L1'"))) {
        const QStringList parts = row.split(QChar(' '));
        ASSERT_EQ(parts.size(), 4) << row.toStdString();
        totales[parts[0]] = {cents(parts[1]), cents(parts[2]), cents(parts[3]), 0, 0};
    }
    ASSERT_EQ(totales.size(), kEmpleados);

    auto run = GeneratedRun("L1");
    TArchivoLSD archivo;
    ASSERT_TRUE(ArmarArchivoLSD(*run, archivo));
    for (const QString& fault : archivo.faults)
        EXPECT_FALSE(fault.contains(QStringLiteral("del concepto")) || fault.contains(QStringLiteral("BRUTO")) ||
                     fault.contains(QStringLiteral("REMUNERACION")))
            << fault.toStdString();
    // register 04: gross pay (field 34) and base 1 (field 35), 15 digits with two implied decimals each
    constexpr int kBruto = 160, kBase1 = 175;
    QHash<QString, std::pair<qint64, qint64>> registro04;
    for (const QString& r : archivo.lines) {
        const qint64 amount = r.mid(29, 15).toLongLong();
        if (r.startsWith(QStringLiteral("03"))) {
            Sumas& s = declarado[r.mid(2, 11)];
            if (r.mid(44, 1) == QLatin1String("C")) {
                s.creditos += amount;
                ++s.lineasC;
            } else {
                ASSERT_EQ(r.mid(44, 1), QStringLiteral("D")) << r.toStdString();
                s.debitos += amount;
                ++s.lineasD;
            }
            // the remunerative concepts (codes 100 to 130) are base 1's
            if (r.mid(13, 10).toInt() >= 100 && r.mid(13, 10).toInt() < 200) s.remunerativos += amount;
        } else if (r.startsWith(QStringLiteral("04"))) {
            registro04.insert(r.mid(2, 11), {r.mid(kBruto, 15).toLongLong(), r.mid(kBase1, 15).toLongLong()});
        }
    }
    ASSERT_EQ(registro04.size(), kEmpleados);

    int slips = 0, lines = 0;
    for (auto it = totales.cbegin(); it != totales.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const Sumas& file = declarado.value(it.key());
        EXPECT_EQ(file.lineasC + file.lineasD, kLineasLsd);
        EXPECT_EQ(file.creditos, it.value().creditos) << "the credits are HABERES + ASIGNACIONES of the slip";
        EXPECT_EQ(file.debitos, it.value().debitos) << "the debits are DESCUENTOS of the slip";
        EXPECT_EQ(registro04.value(it.key()).first, file.creditos) << "register 04's gross pay is its 03 credits";
        EXPECT_EQ(registro04.value(it.key()).second, file.remunerativos)
            << "register 04's base 1 is its remunerative 03 lines";
        EXPECT_EQ(file.remunerativos, it.value().remunerativos);
        ++slips;
        lines += file.lineasC + file.lineasD;
    }
    EXPECT_EQ(slips, kEmpleados);
    EXPECT_EQ(lines, kEmpleados * kLineasLsd);
}

}  // namespace
