// The statutory ledger and the per-concept summary of a stored run, drawn into the
// page-command recorder: headings, blocks, lines on their sides with the amounts their
// slips hold, family, totals, frames, block heights and page breaks, the summary's sums.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include "Payroll/Calculation/Liquidacion.h"
#include "Vouchers/DocumentosSupport.h"
#include "Vouchers/LibroLiquidacion.h"
#include "Framework/Ui/ProgramFont.h"
#include "Platform/Print/Printers.h"
#include "Printing/PageCommandPrinter.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

const QColor kAzulLibro(0, 0, 128);

class LibroLiquidacionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        // concepts of every kind; codes ordered as texts: 1, 10, 11, 2, 20, 21
        InsertConcepto(db, "C1", "1", "R", {{"DESCRIPCION", "'Sueldo básico'"}});
        InsertConcepto(db, "C2", "2", "N", {{"DESCRIPCION", "'Suma no remunerativa'"}});
        InsertConcepto(db, "C10", "10", "D", {{"DESCRIPCION", "'Jubilación'"}});
        InsertConcepto(db, "C11", "11", "G", {{"DESCRIPCION", "'Impuesto a las ganancias'"}});
        InsertConcepto(db, "C20", "20", "C", {{"DESCRIPCION", "'Contribución patronal'"}});
        InsertConcepto(db, "C21", "21", "Q", {{"DESCRIPCION", "'Auxiliar de cálculo'"}});
        // Acosta Ana (3): as the calculation stores an 11 % deduction over 500.000 (IMPORTE
        // holds the rate) and income tax withheld (its amount in DESCUENTOS)
        Linea("D31", "R3", "C1", 1, 500000, {{"HABERES", "500000"}});
        Linea("D32", "R3", "C10", 1, 11, {{"DESCUENTOS", "55000"}});
        Linea("D33", "R3", "C2", 1, 20000, {{"ASIGNACIONES", "20000"}});
        Linea("D34", "R3", "C11", 1, 3000, {{"DESCUENTOS", "3000"}});
        Linea("D35", "R3", "C20", 1, 18, {{"CONTRIBUCIONES", "90000"}});
        Linea("D36", "R3", "C21", 1, 7, {});
        Linea("D37", "R3", "C1", 0, 100, {{"HABERES", "0"}});     // no quantity
        Linea("D38", "R3", "C2", 3, 0, {{"ASIGNACIONES", "0"}});  // no amount
        Linea("D39", "R3", "C1", 1, 999, {{"HABERES", "999"}, {"ESTADO", "'D'"}});
        db.Exec(
            "UPDATE LIQ_RECIBOS SET HABERES = 500000, ASIGNACIONES = 20000, DESCUENTOS = 58000, A_PERCIBIR = "
            "462000 WHERE UUID = 'R3'");
        // Moreno Juan (7): no line; Zapata Luis (12): one earning
        Linea("D121", "R12", "C1", 1, 300000, {{"HABERES", "300000"}});
        db.Exec("UPDATE LIQ_RECIBOS SET HABERES = 300000, A_PERCIBIR = 300000 WHERE UUID = 'R12'");
        // Acosta Ana's family in the order it was stored; a deleted member left out
        Familiar("F1", "P3", "Acosta Tomás", "H", "'2015-05-10'");
        Familiar("F2", "P3", "Pérez Carlos", "C", "NULL");
        Familiar("F3", "P3", "Borrado", "H", "'2010-01-01'", "D");
    }

    void Linea(const QString& uuid, const QString& recibo, const QString& concepto, double cantidad, double importe,
               const TRow& values) {
        TRow row = values;
        row["CANTIDAD"] = QString::number(cantidad, 'f', 2);
        row["IMPORTE"] = QString::number(importe, 'f', 2);
        InsertDetalle(db, uuid, recibo, concepto, row);
    }
    void Familiar(const QString& uuid, const QString& personal, const QString& nombre, const QString& parentezco,
                  const QString& comienzo, const QString& estado = "A") {
        InsertRow(db, "EMPLEADOS_FAMILIARES",
                  {{"UUID", Quoted(uuid)},
                   {"PERSONAL", Quoted(personal)},
                   {"NOMBRE", Quoted(nombre)},
                   {"PARENTEZCO", Quoted(parentezco)},
                   {"COMIENZO_VINCULO", comienzo},
                   {"ESTADO", Quoted(estado)}},
                  {});
    }

    // The ledger (or summary) of run `uuid` through its action's function.
    TPaginasCapturadas Imprimir(const QString& uuid = "L1", bool resumen = false) {
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        run->Uuid = uuid;
        TPaginasCapturadas captured;
        if (resumen)
            ImprimirResumenConceptos(*run);
        else
            ImprimirLibroLiquidacion(*run);
        return captured;
    }

    TRecordingShell shell;
    TTestDatabase db;
};

void ExpectLibroAt(const TTextoPagina* t, double x, double y, int size, bool bold) {
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->x, x, 0.01) << t->text.toStdString();
    EXPECT_NEAR(t->y, y, 0.01) << t->text.toStdString();
    EXPECT_EQ(t->size, size) << t->text.toStdString();
    EXPECT_EQ(t->bold, bold) << t->text.toStdString();
    EXPECT_EQ(t->color, QColor(Qt::black)) << t->text.toStdString();
}

void ExpectLibroRightAt(const TTextoPagina* t, double right, double y) {
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->right, right, 0.05) << t->text.toStdString();
    EXPECT_NEAR(t->y, y, 0.01) << t->text.toStdString();
}

TEST_F(LibroLiquidacionTest, TheHeadingShowsTheCompanyTheActivityAndTheRunInItsFrame) {
    const TPaginasCapturadas c = Imprimir();
    ASSERT_EQ(c.shown, 1);
    EXPECT_EQ(c.title, "LIBRO TARVELO Y JORNALES Ley Nro. 20.744");
    EXPECT_EQ(c.paper, PAPER_A4);
    EXPECT_EQ(c.orientation, poPortrait);
    ASSERT_EQ(c.pages.size(), 1u);
    const TPaginaLibro& p = c.pages[0];
    EXPECT_EQ(p.fontName, "Tahoma");
    // the title below a printer's unprintable edge, each line clear of the next (below)
    ExpectLibroAt(p.Texto("LIBRO TARVELO Y JORNALES Ley Nro. 20.744"), 3, 4.4, 10, true);
    ExpectLibroAt(p.Texto("Metalúrgica Sur, Mitre 100, Avellaneda, Nro. Inscripción:4455, CUIT:30-70000000-8"), 3, 8.4,
                  8, false);
    ExpectLibroAt(p.Texto("Actividad:Fabricación de piezas"), 3, 11.7, 8, false);
    const TTextoPagina* run = p.Texto("Liquidación: 03 2024 Segunda quincena/Mes");
    ASSERT_NE(run, nullptr);
    EXPECT_NEAR(run->Center(), 100, 0.05);
    EXPECT_NEAR(run->y, 16, 0.01);
    EXPECT_EQ(run->size, 10);
    EXPECT_TRUE(run->bold);
    for (auto [x1, y1, x2, y2] : {std::tuple{3, 15, 205, 15}, {3, 21, 205, 21}, {3, 15, 3, 21}, {205, 15, 205, 21}})
        EXPECT_TRUE(p.TieneRaya(x1, y1, x2, y2)) << x1 << "," << y1 << " " << x2 << "," << y2;
    for (const TRayaPagina& r : p.rayas) {
        EXPECT_EQ(r.width, 3);
        EXPECT_EQ(r.color, kAzulLibro);
    }
}

TEST_F(LibroLiquidacionTest, EveryRunKindHasItsNameInTheHeading) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"Z", "Liquidación: 03 2024 Semanal"},
        {"Q", "Liquidación: 03 2024 Primera quincena"},
        {"M", "Liquidación: 03 2024 Segunda quincena/Mes"},
        {"S", "Liquidación: 03 2024 SAC/Vacaciones"},
        {"V", "Liquidación: 03 2024 Vacaciones"},
        {"O", "Liquidación: 03 2024 Otras Liquidaciones"},
    };
    for (const auto& [tipo, heading] : cases) {
        SCOPED_TRACE(tipo.toStdString());
        db.Exec("UPDATE LIQUIDACIONES SET TIPO = '" + tipo + "' WHERE UUID = 'L1'");
        for (bool resumen : {false, true}) {
            const TPaginasCapturadas c = Imprimir("L1", resumen);
            ASSERT_EQ(c.pages.size(), 1u);
            EXPECT_NE(c.pages[0].Texto(heading), nullptr) << resumen;
        }
    }
    db.Exec("UPDATE LIQUIDACIONES SET TIPO = 'M', PERIODO_MES = 12 WHERE UUID = 'L1'");
    EXPECT_NE(Imprimir().pages[0].Texto("Liquidación: 12 2024 Segunda quincena/Mes"), nullptr);
}

TEST_F(LibroLiquidacionTest, ABlockShowsTheEmployeeAndEachLineOnItsSideWithTheAmountItsSlipHolds) {
    const TPaginasCapturadas c = Imprimir();
    ASSERT_EQ(c.pages.size(), 1u);
    const TPaginaLibro& p = c.pages[0];
    // the first block, employee 3, at Y 23
    ExpectLibroAt(p.Texto("Acosta Ana"), 6, 27, 8, true);
    const TTextoPagina* legajo = p.Texto("Legajo: 3");
    ASSERT_NE(legajo, nullptr);
    EXPECT_NEAR(legajo->Center(), 104, 0.05);
    EXPECT_NEAR(legajo->y, 27, 0.01);
    EXPECT_FALSE(legajo->bold);
    ExpectLibroRightAt(p.Texto("Neto a cobrar: $462.000,00"), 202, 27);
    ExpectLibroAt(
        p.Texto("CUIL: 27-22222222-8 - Ingreso: 01/02/2019 - Sector: Taller - Tarea: Tornero - Básico: $500.000,00"), 6,
        31, 8, false);
    ExpectLibroAt(p.Texto("Familiares: Acosta Tomás(10/05/2015,H), Pérez Carlos(,C)"), 6, 34, 8, false);
    ExpectLibroAt(p.Texto("Haberes"), 6, 44, 8, false);
    ExpectLibroAt(p.Texto("Deducciones"), 100, 44, 8, false);

    // left: R and N with HABERES and ASIGNACIONES; right: D and G with DESCUENTOS; C, Q,
    // a zero quantity or amount and a deleted line nowhere
    EXPECT_EQ(p.EnFila(48),
              QStringList({"1", "Sueldo básico", "R", "1", "$500.000,00", "10", "Jubilación", "D", "1", "$55.000,00"}));
    EXPECT_EQ(p.EnFila(52), QStringList({"2", "Suma no remunerativa", "N", "1", "$20.000,00", "11",
                                         "Impuesto a las ganancias", "G", "1", "$3.000,00"}));
    EXPECT_TRUE(p.EnFila(56).isEmpty());
    for (const char* absent : {"Contribución patronal", "Auxiliar de cálculo", "$999,00", "$11,00"})
        EXPECT_EQ(p.Texto(QString::fromUtf8(absent)), nullptr) << absent;

    struct TCell {
        QString text;
        double right;
        double y;
    };
    // the right side is the left one 100 mm on
    const std::vector<TCell> rights = {{"1", 11.5, 48},
                                       {"$500.000,00", 98.5, 48},
                                       {"10", 111.5, 48},
                                       {"$55.000,00", 198.5, 48},
                                       {"$20.000,00", 98.5, 52},
                                       {"11", 111.5, 52},
                                       {"$3.000,00", 198.5, 52},
                                       {"1", 71, 48},
                                       {"1", 171, 48}};
    for (const TCell& cell : rights) {
        SCOPED_TRACE(cell.text.toStdString());
        bool found = false;
        for (const auto& t : p.textos)
            if (t.text == cell.text && std::abs(t.y - cell.y) < 0.01 && std::abs(t.right - cell.right) < 0.05)
                found = true;
        EXPECT_TRUE(found);
    }
    ExpectLibroAt(p.Texto("Sueldo básico"), 13, 48, 8, false);
    ExpectLibroAt(p.Texto("Jubilación"), 113, 48, 8, false);
    ExpectLibroAt(p.Texto("R"), 57.5, 48, 8, false);
    ExpectLibroAt(p.Texto("D"), 157.5, 48, 8, false);

    // totals under the longer side (two lines: T = 23 + 25 + 8 = 56); the deduction lines
    // add up to the slip's DESCUENTOS
    EXPECT_TRUE(p.TieneRaya(73.5, 56, 98.5, 56));
    EXPECT_TRUE(p.TieneRaya(173.5, 56, 198.5, 56));
    ExpectLibroAt(p.Texto("R: $500.000,00     N: $20.000,00"), 6, 57, 8, false);
    ExpectLibroRightAt(p.Texto("$520.000,00"), 98.5, 57);
    ExpectLibroRightAt(p.Texto("$58.000,00"), 198.5, 57);
    // the frame: top lines, sides and bottom; 30 mm plus 4 per line of the longer side
    for (auto [x1, y1, x2, y2] :
         {std::tuple{3, 26, 205, 26}, {3, 42, 205, 42}, {3, 26, 3, 61}, {205, 26, 205, 61}, {3, 61, 205, 61}})
        EXPECT_TRUE(p.TieneRaya(x1, y1, x2, y2)) << x1 << "," << y1 << " " << x2 << "," << y2;
}

// A stored 512,5050 is a half cent, though its double is 512,50499...: the line and the
// side's total print 512,51.
TEST_F(LibroLiquidacionTest, AnAmountStoredAtAHalfCentPrintsRoundedAwayFromZero) {
    db.Exec("UPDATE LIQ_RECIBOS_DETALLE SET DESCUENTOS = 512.505 WHERE UUID = 'D32'");
    db.Exec("UPDATE LIQ_RECIBOS_DETALLE SET DESCUENTOS = 0 WHERE UUID = 'D34'");
    db.Exec("UPDATE LIQ_RECIBOS SET DESCUENTOS = 512.505 WHERE UUID = 'R3'");
    const TPaginasCapturadas c = Imprimir();
    ASSERT_EQ(c.pages.size(), 1u);
    const TPaginaLibro& p = c.pages[0];
    EXPECT_EQ(p.EnFila(48),
              QStringList({"1", "Sueldo básico", "R", "1", "$500.000,00", "10", "Jubilación", "D", "1", "$512,51"}));
    bool total = false;
    for (const auto& t : p.textos)
        total = total || (t.text == "$512,51" && std::abs(t.y - 57) < 0.01 && std::abs(t.right - 198.5) < 0.05);
    EXPECT_TRUE(total) << "the deductions' total";
}

TEST_F(LibroLiquidacionTest, SlipsGoInEmployeeNumberOrderAndAnEmployeeWithoutFamilyHasNoFamilyLine) {
    const TPaginasCapturadas c = Imprimir();
    ASSERT_EQ(c.pages.size(), 1u);
    const TPaginaLibro& p = c.pages[0];
    // 3 (two lines: 38 mm), 7 (no line: 30 mm), 12 (one line: 34 mm)
    ExpectLibroAt(p.Texto("Acosta Ana"), 6, 27, 8, true);
    ExpectLibroAt(p.Texto("Moreno Juan"), 6, 65, 8, true);
    ExpectLibroAt(p.Texto("Zapata Luis"), 6, 95, 8, true);
    EXPECT_TRUE(p.TieneRaya(3, 91, 205, 91));    // Moreno's bottom: 61 + 30
    EXPECT_TRUE(p.TieneRaya(3, 125, 205, 125));  // Zapata's: 91 + 34
    int familyLines = 0;
    for (const auto& t : p.textos) familyLines += t.text.startsWith("Familiares: ");
    EXPECT_EQ(familyLines, 1);
    // Moreno's totals right under his captions: r = 0, T = 61 + 25
    EXPECT_EQ(p.EnFila(87), QStringList({"R: $0,00     N: $0,00", "$0,00", "$0,00"}));
    // text order when one number is not all digits: "12" < "3" < "7A"
    db.Exec("UPDATE EMPLEADOS SET LEGAJO = '7A' WHERE UUID = 'P7'");
    const TPaginaLibro q = Imprimir().pages[0];
    EXPECT_NEAR(q.Texto("Zapata Luis")->y, 27, 0.01);
    EXPECT_NEAR(q.Texto("Acosta Ana")->y, 27 + 34, 0.01);
    EXPECT_NEAR(q.Texto("Moreno Juan")->y, 27 + 34 + 38, 0.01);
}

TEST_F(LibroLiquidacionTest, ARunWithoutSlipsGivesTheHeadingAloneAndAMissingRunIsTold) {
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D'");
    TPaginasCapturadas c = Imprimir();
    ASSERT_EQ(c.pages.size(), 1u);
    EXPECT_NE(c.pages[0].Texto("LIBRO TARVELO Y JORNALES Ley Nro. 20.744"), nullptr);
    EXPECT_EQ(c.pages[0].Texto("Haberes"), nullptr);
    EXPECT_EQ(c.pages[0].textos.size(), 4u);
    EXPECT_TRUE(shell.Errors().isEmpty());

    c = Imprimir("NO_EXISTE");
    EXPECT_EQ(c.shown, 0);
    EXPECT_EQ(shell.Errors(), QStringList({"La liquidación no está guardada: no hay nada que imprimir."}));
}

// Runs of slips with the given numbers of earnings, to place blocks where the breaks are.
class LibroPaginasTest : public LibroLiquidacionTest {
protected:
    void Run(const std::vector<int>& lineas) {
        InsertLiquidacion(db, "L2", "E1", {{"NUMERO", "2"}, {"PERIODO_MES", "3"}, {"PERIODO_ANO", "2024"}});
        for (size_t e = 0; e < lineas.size(); ++e) {
            const QString n = QString::number(e + 1);
            InsertEmpleado(db, "Q" + n, QString::number(100 + e), "Empleado " + n);
            InsertRecibo(db, "S" + n, "L2", "Q" + n);
            for (int k = 0; k < lineas[e]; ++k)
                Linea(QStringLiteral("S%1_%2").arg(n).arg(k), "S" + n, "C1", 1, 1000 + k, {{"HABERES", "1000"}});
        }
    }
    // (page, Y of the name) of every block, in order.
    static std::vector<std::pair<int, double>> Names(const TPaginasCapturadas& c) {
        std::vector<std::pair<int, double>> out;
        for (size_t pg = 0; pg < c.pages.size(); ++pg)
            for (const auto& t : c.pages[pg].textos)
                if (t.text.startsWith("Empleado ")) out.emplace_back(int(pg) + 1, t.y);
        return out;
    }
};

TEST_F(LibroPaginasTest, BlocksBreakAfterTheirLineAndThoseThatWouldRunOffThePageStartANewOne) {
    struct TCase {
        const char* name;
        std::vector<int> lineas;
        std::vector<std::pair<int, double>> names;  // page and Y of each block's name (top + 4)
        size_t pages;
    };
    const std::vector<TCase> cases = {
        // 50 mm each: 23, 73, 123, 173, 223; the block ending at 273 passes 250: a new page
        {"five earnings", {5, 5, 5, 5, 5, 5}, {{1, 27}, {1, 77}, {1, 127}, {1, 177}, {1, 227}, {2, 27}}, 2},
        // the block at 241 ends at 279 on its page; the next starts below the next heading
        {"drawn whole at 241", {47, 2, 0}, {{1, 27}, {1, 245}, {2, 27}}, 2},
        // one at 241 that would end at 351 starts on a new page instead
        {"too long for the rest", {47, 20, 0}, {{1, 27}, {2, 27}, {2, 137}}, 2},
        // no page with a heading alone after the last block
        {"last block past 250", {47, 2}, {{1, 27}, {1, 245}}, 1},
    };
    for (const TCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        db.Exec("DELETE FROM LIQ_RECIBOS_DETALLE WHERE RECIBO STARTING WITH 'S'");
        db.Exec("DELETE FROM LIQ_RECIBOS WHERE LIQUIDACION = 'L2'");
        db.Exec("DELETE FROM EMPLEADOS WHERE UUID STARTING WITH 'Q'");
        db.Exec("DELETE FROM LIQUIDACIONES WHERE UUID = 'L2'");
        Run(tc.lineas);
        const TPaginasCapturadas c = Imprimir("L2");
        EXPECT_EQ(c.pages.size(), tc.pages);
        const auto names = Names(c);
        ASSERT_EQ(names.size(), tc.names.size());
        for (size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(names[k].first, tc.names[k].first) << k;
            EXPECT_NEAR(names[k].second, tc.names[k].second, 0.01) << k;
        }
        for (const TPaginaLibro& p : c.pages) {
            EXPECT_NE(p.Texto("Liquidación: 03 2024 Segunda quincena/Mes"), nullptr);
            for (const auto& t : p.textos) EXPECT_LE(t.y, 287) << t.text.toStdString();
            for (const auto& r : p.rayas) EXPECT_LE(std::max(r.y1, r.y2), 287.01);
        }
    }
}

TEST_F(LibroPaginasTest, ABlockHigherThanAPageGoesOnAfterTheNextHeading) {
    Run({70});
    const TPaginasCapturadas c = Imprimir("L2");
    ASSERT_EQ(c.pages.size(), 2u);
    const TPaginaLibro& first = c.pages[0];
    const TPaginaLibro& second = c.pages[1];
    // rows 48 to 280 on the first page (59 lines), the frame closed at 284
    EXPECT_EQ(first.EnFila(280).size(), 5);
    EXPECT_TRUE(first.EnFila(284).isEmpty());
    EXPECT_TRUE(first.TieneRaya(3, 26, 3, 284));
    EXPECT_TRUE(first.TieneRaya(205, 26, 205, 284));
    EXPECT_TRUE(first.TieneRaya(3, 284, 205, 284));
    // the heading, the employee again and the other 11 lines from 32; totals at 76
    EXPECT_NE(second.Texto("Liquidación: 03 2024 Segunda quincena/Mes"), nullptr);
    ExpectLibroAt(second.Texto("Empleado 1"), 6, 27, 8, true);
    EXPECT_NE(second.Texto("Legajo: 100"), nullptr);
    EXPECT_TRUE(second.TieneRaya(3, 26, 205, 26));
    EXPECT_EQ(second.EnFila(32).size(), 5);
    EXPECT_EQ(second.EnFila(72).size(), 5);
    EXPECT_TRUE(second.EnFila(76).isEmpty());
    EXPECT_TRUE(second.TieneRaya(73.5, 76, 98.5, 76));
    EXPECT_NE(second.Empieza("R: "), nullptr);
    EXPECT_NEAR(second.Empieza("R: ")->y, 77, 0.01);
    EXPECT_TRUE(second.TieneRaya(3, 81, 205, 81));
    int lines = 0;
    for (const TPaginaLibro& p : c.pages)
        for (const auto& t : p.textos) lines += t.text == "Sueldo básico";
    EXPECT_EQ(lines, 70);
}

TEST_F(LibroLiquidacionTest, TheSummaryAddsEachConceptOfTheRunInCodeOrder) {
    Linea("D122", "R12", "C10", 1, 11, {{"DESCUENTOS", "33000"}});
    Linea("D123", "R12", "C20", 1, 18, {{"CONTRIBUCIONES", "54000.5"}});
    const TPaginasCapturadas c = Imprimir("L1", true);
    ASSERT_EQ(c.shown, 1);
    EXPECT_EQ(c.title, "RESUMEN POR CONCEPTO");
    ASSERT_EQ(c.pages.size(), 1u);
    const TPaginaLibro& p = c.pages[0];
    ExpectLibroAt(p.Texto("RESUMEN POR CONCEPTO"), 3, 4.4, 10, true);
    // the titles in 8 bold: the code's and the description's where they start, the sums'
    // where the sums end
    ExpectLibroAt(p.Texto("Código"), 4, 23, 8, true);
    ExpectLibroAt(p.Texto("Concepto"), 20, 23, 8, true);
    const std::vector<std::pair<QString, double>> titles = {
        {"H. Remunerativos", 104}, {"H. No Remunerativos", 136}, {"Deducciones", 168}, {"Contribuciones", 200}};
    for (const auto& [title, right] : titles) {
        ExpectLibroAt(p.Texto(title), p.Texto(title)->x, 23, 8, true);
        ExpectLibroRightAt(p.Texto(title), right, 23);
    }
    // every kind, deleted lines left out, from Y 27 in 8 without style
    const std::vector<QStringList> rows = {
        {"1", "Sueldo básico", "$800.000,00", "$0,00", "$0,00", "$0,00"},
        {"10", "Jubilación", "$0,00", "$0,00", "$88.000,00", "$0,00"},
        {"11", "Impuesto a las ganancias", "$0,00", "$0,00", "$3.000,00", "$0,00"},
        {"2", "Suma no remunerativa", "$0,00", "$20.000,00", "$0,00", "$0,00"},
        {"20", "Contribución patronal", "$0,00", "$0,00", "$0,00", "$144.000,50"},
        {"21", "Auxiliar de cálculo", "$0,00", "$0,00", "$0,00", "$0,00"},
    };
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        const double y = 27 + 4 * double(k);
        EXPECT_EQ(p.EnFila(y), rows[k]);
        ExpectLibroAt(p.Texto(rows[k][1]), 20, y, 8, false);
    }
    ExpectLibroRightAt(p.Texto("$800.000,00"), 104, 27);
    ExpectLibroRightAt(p.Texto("$20.000,00"), 136, 39);
    ExpectLibroRightAt(p.Texto("$88.000,00"), 168, 31);
    ExpectLibroRightAt(p.Texto("$144.000,50"), 200, 43);
    ExpectLibroRightAt(p.Texto("10"), 15, 31);
}

TEST_F(LibroLiquidacionTest, TheSummaryGoesOnAfterTheHeadingOfANewPageInItsOwnFont) {
    for (int k = 0; k < 60; ++k) {
        const QString code = QStringLiteral("5%1").arg(k, 2, 10, QChar('0'));
        InsertConcepto(db, "K" + code, code, "R");
        Linea("DK" + code, "R7", "K" + code, 1, 10, {{"HABERES", "10"}});
    }
    const TPaginasCapturadas c = Imprimir("L1", true);
    ASSERT_EQ(c.pages.size(), 2u);
    // 6 + 60 rows: 56 on the first page (27 to 247), the rest from 27 on the second
    EXPECT_EQ(c.pages[0].EnFila(247).size(), 6);
    EXPECT_TRUE(c.pages[0].EnFila(251).isEmpty());
    EXPECT_NE(c.pages[1].Texto("RESUMEN POR CONCEPTO"), nullptr);
    EXPECT_NE(c.pages[1].Texto("Contribuciones"), nullptr);
    const QStringList first = c.pages[1].EnFila(27);
    ASSERT_EQ(first.size(), 6);
    ExpectLibroAt(c.pages[1].Texto(first[0]), c.pages[1].Texto(first[0])->x, 27, 8, false);
    ExpectLibroAt(c.pages[1].Texto(first[1]), 20, 27, 8, false);
    EXPECT_EQ(c.pages[1].EnFila(27 + 4 * 9).size(), 6);
    EXPECT_TRUE(c.pages[1].EnFila(27 + 4 * 10).isEmpty());
}

// The boxes of a page's texts: where each starts and ends as the printer measured it, and
// its height in its font at the printer's measuring resolution, in millimetres.
struct TCajaTexto {
    QString text;
    QRectF box;
};

std::vector<TCajaTexto> CajasDe(const TPaginaLibro& p) {
    QImage device(1, 1, QImage::Format_RGB32);
    const int dpm = int(std::lround(1200 / 0.0254));
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    std::vector<TCajaTexto> boxes;
    for (const TTextoPagina& t : p.textos) {
        QFont font(p.fontName);
        font.setPointSizeF(t.size);
        font.setBold(t.bold);
        const double height = QFontMetricsF(font, &device).height() / 1200 * 25.4;
        boxes.push_back({t.text, QRectF(QPointF(t.x, t.y), QPointF(t.right, t.y + height))});
    }
    return boxes;
}

// Every pair of texts of a page whose boxes share more than a hundredth of a millimetre.
QStringList Solapes(const TPaginaLibro& p) {
    const std::vector<TCajaTexto> boxes = CajasDe(p);
    QStringList out;
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            const QRectF common = boxes[a].box.intersected(boxes[b].box);
            if (common.width() > 0.01 && common.height() > 0.01)
                out << "'" + boxes[a].text + "' / '" + boxes[b].text + "'";
        }
    return out;
}

// A run of long values: 40-character descriptions, 5-digit quantities and 13-digit amounts
// on both sides of a block, a long name, sector, task and family.
class LibroValoresLargos : public LibroLiquidacionTest {
protected:
    static void SetUpTestSuite() {
        // measured with the program's face, whatever fonts the machine has
        ASSERT_TRUE(UseProgramFont());
        ASSERT_EQ(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(), QStringLiteral("Tahoma"));
        TMWPrintObject::ForgetTextWidths();
    }
    void SetUp() override {
        LibroLiquidacionTest::SetUp();
        db.Exec("DELETE FROM LIQ_RECIBOS_DETALLE");
        struct TLarga {
            const char* codigo;
            const char* tipo;
            const char* descripcion;
            const char* columna;
        };
        const std::vector<TLarga> largas = {
            {"90001", "R", "Horas extraordinarias al cincuenta por c", "HABERES"},
            {"90002", "N", "Suma no remunerativa Acuerdo 2024 art. 5", "ASIGNACIONES"},
            {"90003", "R", "ADICIONAL POR PRESENTISMO Y PUNTUALIDAD.", "HABERES"},
            {"90004", "D", "Aporte solidario sindical convenio 260/7", "DESCUENTOS"},
            {"90005", "D", "CUOTA MUTUAL Y SEGURO DE VIDA OBLIGATORI", "DESCUENTOS"},
            {"90006", "G", "Impuesto a las ganancias cuarta categori", "DESCUENTOS"},
        };
        for (const TLarga& l : largas) {
            const QString codigo = QString::fromLatin1(l.codigo);
            ASSERT_EQ(QString::fromUtf8(l.descripcion).size(), 40) << l.descripcion;
            descripciones << QString::fromUtf8(l.descripcion);
            InsertConcepto(db, "K" + codigo, codigo, l.tipo,
                           {{"DESCRIPCION", Quoted(QString::fromUtf8(l.descripcion))}});
            Linea("L" + codigo, "R3", "K" + codigo, 99999, 123456.78, {{l.columna, "12345678901.23"}});
        }
        db.Exec(
            "UPDATE LIQ_RECIBOS SET HABERES = 24691357802.46, ASIGNACIONES = 12345678901.23, DESCUENTOS = "
            "37037036703.69, A_PERCIBIR = 99999999999.99 WHERE UUID = 'R3'");
        db.Exec(
            "UPDATE EMPLEADOS SET NOMBRE = 'BALLESTEROS DE LA FUENTE MARIA FERNANDA', SUELDO_BASICO = "
            "12345678901.23 WHERE UUID = 'P3'");
    }
    QStringList descripciones;
};

TEST_F(LibroValoresLargos, NoTwoTextsOfTheLedgerOrTheSummaryOverlapAndNothingIsLeftOut) {
    for (bool resumen : {false, true}) {
        SCOPED_TRACE(resumen ? "summary" : "ledger");
        const TPaginasCapturadas c = Imprimir("L1", resumen);
        ASSERT_FALSE(c.pages.empty());
        QStringList palabras;
        for (const TPaginaLibro& p : c.pages) {
            EXPECT_EQ(Solapes(p), QStringList());
            for (const auto& t : p.textos) palabras << t.text.split(' ', Qt::SkipEmptyParts);
            // within the frame of the page
            for (const auto& t : p.textos) {
                EXPECT_GE(t.x, 3) << t.text.toStdString();
                if (!t.text.startsWith("Metalúrgica") && !t.text.startsWith("CUIL:")) {
                    EXPECT_LE(t.right, 205) << t.text.toStdString();
                }
            }
        }
        // every word of every description is printed, whatever row it went on in
        for (const QString& d : descripciones)
            for (const QString& word : d.split(' ')) EXPECT_TRUE(palabras.contains(word)) << word.toStdString();
        for (const char* amount : {"$12.345.678.901,23", "99.999"})
            EXPECT_TRUE(resumen || palabras.contains(QString::fromLatin1(amount))) << amount;
    }
}


TEST_F(LibroValoresLargos, ANumberWiderThanItsColumnRefusesTheReportNamingItAndDrawsNothing) {
    const QString ballesteros = "BALLESTEROS DE LA FUENTE MARIA FERNANDA";
    const auto libro = [&](const QString& caption, const QString& texto) {
        return "El valor de " + caption + " de " + ballesteros + " (" + texto +
               ") no cabe en su columna del libro; no se imprimió nada.";
    };
    const auto resumen = [](const QString& caption, const QString& texto) {
        return "El valor de " + caption + " (" + texto + ") no cabe en su columna del resumen; no se imprimió nada.";
    };
    const QString horas = " del concepto 90001 Horas extraordinarias al cincuenta por c";
    struct TCase {
        const char* name;
        QStringList change, undo;
        QString ledger, summary;  // the refusals; empty: drawn
    };
    const std::vector<TCase> cases = {
        // a 14-digit amount covered the quantity on its left
        {"a 14-digit amount of an earning",
         {"UPDATE LIQ_RECIBOS_DETALLE SET HABERES = 123456789012.34 WHERE UUID = 'L90001'"},
         {"UPDATE LIQ_RECIBOS_DETALLE SET HABERES = 12345678901.23 WHERE UUID = 'L90001'"},
         libro("Importe" + horas, "$123.456.789.012,34"),
         resumen("H. Remunerativos" + horas, "$123.456.789.012,34")},
        // on the right side; the summary's column of deductions is wider
        {"a 14-digit amount of a deduction",
         {"UPDATE LIQ_RECIBOS_DETALLE SET DESCUENTOS = 123456789012.34 WHERE UUID = 'L90004'"},
         {"UPDATE LIQ_RECIBOS_DETALLE SET DESCUENTOS = 12345678901.23 WHERE UUID = 'L90004'"},
         libro("Importe del concepto 90004 Aporte solidario sindical convenio 260/7", "$123.456.789.012,34"),
         ""},
        {"a 7-digit quantity",
         {"UPDATE LIQ_RECIBOS_DETALLE SET CANTIDAD = 1234567 WHERE UUID = 'L90002'"},
         {"UPDATE LIQ_RECIBOS_DETALLE SET CANTIDAD = 99999 WHERE UUID = 'L90002'"},
         libro("Cantidad del concepto 90002 Suma no remunerativa Acuerdo 2024 art. 5", "1.234.567"),
         ""},
        {"a side's 14-digit total",
         {"UPDATE LIQ_RECIBOS SET HABERES = 99999999999.99, ASIGNACIONES = 99999999999.99 WHERE UUID = 'R3'"},
         {"UPDATE LIQ_RECIBOS SET HABERES = 24691357802.46, ASIGNACIONES = 12345678901.23 WHERE UUID = 'R3'"},
         libro("Total de Haberes", "$199.999.999.999,98"),
         ""},
        {"the deductions' 14-digit total",
         {"UPDATE LIQ_RECIBOS SET DESCUENTOS = 123456789012.34 WHERE UUID = 'R3'"},
         {"UPDATE LIQ_RECIBOS SET DESCUENTOS = 37037036703.69 WHERE UUID = 'R3'"},
         libro("Total de Deducciones", "$123.456.789.012,34"),
         ""},
        // a total that fits, of two figures that together do not fit their row
        {"remunerative and not remunerative totals wider than their row",
         {"UPDATE LIQ_RECIBOS SET HABERES = 9999999999999, ASIGNACIONES = -9999999999999 WHERE UUID = 'R3'"},
         {"UPDATE LIQ_RECIBOS SET HABERES = 24691357802.46, ASIGNACIONES = 12345678901.23 WHERE UUID = 'R3'"},
         libro("Remunerativo y No Remunerativo", "R: $9.999.999.999.999,00     N: -$9.999.999.999.999,00"),
         ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& sql : c.change) db.Exec(sql);
        for (bool summary : {false, true}) {
            SCOPED_TRACE(summary ? "summary" : "ledger");
            shell.Clear();
            const QString refusal = summary ? c.summary : c.ledger;
            const TPaginasCapturadas drawn = Imprimir("L1", summary);
            if (refusal.isEmpty()) {
                EXPECT_EQ(drawn.shown, 1);
                EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
            } else {
                EXPECT_EQ(drawn.shown, 0);  // no preview: nothing to print from
                EXPECT_EQ(shell.Errors(), QStringList{refusal});
            }
        }
        for (const QString& sql : c.undo) db.Exec(sql);
    }
    // the longest that fit: 13-digit amounts and a 5-digit quantity, drawn as before
    shell.Clear();
    EXPECT_EQ(Imprimir().shown, 1);
    EXPECT_EQ(Imprimir("L1", true).shown, 1);
    EXPECT_TRUE(shell.Errors().isEmpty());
}

// The heading's title, company and activity lines where a printer draws them (a text above
// its unprintable edge goes down to it: the PDF printer's sixth of an inch), each box clear of
// the next by half a millimetre, the last clear of the frame at 15; on every page of both.
TEST_F(LibroValoresLargos, TheHeadingsLinesStayClearOfEachOtherWhereThePrinterDrawsThem) {
    // enough blocks for a second page of the ledger
    for (int k = 0; k < 8; ++k) {
        const QString n = QString::number(k);
        InsertEmpleado(db, "PX" + n, QString::number(200 + k), "Empleado " + n);
        InsertRecibo(db, "RX" + n, "L1", "PX" + n);
    }
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "summary" : "ledger");
        const TPaginasCapturadas c = Imprimir("L1", summary);
        ASSERT_EQ(c.shown, 1);
        if (!summary) {
            ASSERT_GE(c.pages.size(), 2u);
        }
        for (size_t pg = 0; pg < c.pages.size(); ++pg) {
            SCOPED_TRACE(pg + 1);
            const TPaginaLibro& p = c.pages[pg];
            const std::vector<TCajaTexto> cajas = CajasDe(p);
            const auto caja = [&](const QString& start) {
                for (const TCajaTexto& b : cajas)
                    if (b.text.startsWith(start)) {
                        QRectF box = b.box;
                        box.moveTop(std::max(box.top(), kPdfPrinterMarginMm));
                        return box;
                    }
                ADD_FAILURE() << start.toStdString();
                return QRectF();
            };
            const QRectF title = caja(summary ? "RESUMEN POR CONCEPTO" : "LIBRO TARVELO Y JORNALES");
            const QRectF company = caja("Metalúrgica Sur");
            const QRectF activity = caja("Actividad:");
            const QRectF run = caja("Liquidación: ");
            EXPECT_GE(company.top() - title.bottom(), 0.5) << title.bottom() << " " << company.top();
            EXPECT_GE(activity.top() - company.bottom(), 0.5) << company.bottom() << " " << activity.top();
            EXPECT_TRUE(p.TieneRaya(3, 15, 205, 15));
            EXPECT_GE(15 - activity.bottom(), 0.5) << activity.bottom();
            // the printer moves none of them: they are drawn where they were recorded
            for (const QRectF& box : {title, company, activity}) EXPECT_GE(box.top(), kPdfPrinterMarginMm);
            // the run's text inside its frame
            EXPECT_GT(run.top(), 15);
            EXPECT_LT(run.bottom(), 21);
            if (summary) {  // the column titles below the frame
                EXPECT_GT(caja("Código").top(), 21);
            }
        }
    }
}

}  // namespace
