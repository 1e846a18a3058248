// The pay slip and a run's slips printed through a layout the test stores, into the
// shared job's page model (no printer needed): every value at its cell, the band's lines,
// annex pages, one job for a run, and the payroll print actions with their printers.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "ComprobanteSupport.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/PayrollCalculationFrames.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Platform/Print/Printers.h"
#include "Vouchers/DocumentosSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class ReciboTarveloTest : public ::testing::Test {
protected:
    // Prints slip R3 or run L1 on a job that holds an earlier print, with nothing spooled
    // or said before: what a refusal must leave alone is there to be checked.
    bool PrintOverAnEarlierJob(bool run) {
        ComprobantePrinter().NewDocument();
        ComprobantePrinter().Write(1, 1, QStringLiteral("de antes"), {});
        spooler.documents.clear();
        shell.Clear();
        return run ? TLiquidacionTarvelo(1).Print("L1") : TReciboTarvelo(1).Print("R3");
    }
    void SetUp() override {
        printers.queues = {TPrinterInfo{QStringLiteral("Oficina"), true, false},
                           TPrinterInfo{QStringLiteral("Deposito"), false, false},
                           TPrinterInfo{QStringLiteral("Laser"), false, false}};
        printers.Install();
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        InsertBanco(db, "B1");
        db.Exec("UPDATE BANCOS SET DESCRIPCION = 'Banco Nación' WHERE UUID = 'B1'");
        InsertRow(db, "CLASIFICACIONES",
                  {{"UUID", "'CL1'"}, {"CODIGO", "'1'"}, {"DESCRIPCION", "'Oficial'"}, {"ESTADO", "'A'"}}, {});
        InsertRow(db, "EMPLEADOS_CUENTAS_BANCARIAS",
                  {{"UUID", "'CB3'"},
                   {"PERSONAL", "'P3'"},
                   {"BANCO", "'B1'"},
                   {"NUMERO_CUENTA", "'4010-55'"},
                   {"CBU", "'0110000000000000000001'"},
                   {"ORDEN", "1"},
                   {"ESTADO", "'A'"}},
                  {});
        db.Exec("UPDATE EMPLEADOS SET CALIFICACION = 'CL1', CUENTA_PRINCIPAL = 'CB3' WHERE UUID = 'P3'");
        db.Exec(
            "UPDATE LIQUIDACIONES SET BANCO = 'B1', PERIODO_ULTIMO_APORTE_MES = 2, PERIODO_ULTIMO_APORTE_ANO = 2024, "
            "FECHA_ULTIMO_DEPOSITO = '2024-03-07' WHERE UUID = 'L1'");
        db.Exec(
            "UPDATE LIQ_RECIBOS SET HABERES = 500000, ASIGNACIONES = 20000, DESCUENTOS = 58000, A_PERCIBIR = 462000, "
            "OBSERVACIONES = 'Primera línea' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Segunda' WHERE UUID = 'R3'");
        InsertConcepto(db, "C1", "1", "R", {{"DESCRIPCION", "'Sueldo básico'"}});
        InsertConcepto(db, "C2", "2", "N", {{"DESCRIPCION", "'Suma no remunerativa'"}});
        InsertConcepto(db, "C10", "10", "D", {{"DESCRIPCION", "'Jubilación'"}});
        InsertConcepto(db, "C11", "11", "G", {{"DESCRIPCION", "'Ganancias'"}});
        InsertConcepto(db, "C20", "20", "C", {{"DESCRIPCION", "'Contribución'"}});
        InsertConcepto(db, "C21", "21", "Q", {{"DESCRIPCION", "'Auxiliar'"}});
        Linea("D1", "R3", "C1", "30", "16666.67", {{"HABERES", "500000"}});
        Linea("D2", "R3", "C10", "1", "11", {{"DESCUENTOS", "55000"}});
        Linea("D3", "R3", "C11", "1", "3000", {{"DESCUENTOS", "3000"}});
        Linea("D4", "R3", "C2", "1", "20000", {{"ASIGNACIONES", "20000"}});
        Linea("D5", "R3", "C20", "1", "18", {{"CONTRIBUCIONES", "90000"}});
        Linea("D6", "R3", "C21", "1", "7", {});
        Linea("D7", "R3", "C1", "0", "100", {});
        GuardarDisenioRecibo();
        ComprobantePrinter().NewDocument();
    }
    void Linea(const QString& uuid, const QString& recibo, const QString& concepto, const char* cantidad,
               const char* importe, TRow values) {
        values["CANTIDAD"] = cantidad;
        values["IMPORTE"] = importe;
        InsertDetalle(db, uuid, recibo, concepto, values);
    }
    // `count` earnings of 1.000,00 on the slip `recibo`, codes 501, 502...
    void Lineas(const QString& recibo, int count) {
        for (int k = 1; k <= count; ++k) {
            const QString code = QString::number(500 + k);
            if (db.Count("SELECT COUNT(*) FROM CONCEPTOS WHERE UUID = 'K" + code + "'") == 0)
                InsertConcepto(db, "K" + code, code, "R", {{"DESCRIPCION", "'Hora " + code + "'"}});
            Linea(recibo + "_" + code, recibo, "K" + code, "1", "1000", {{"HABERES", "1000"}});
        }
    }
    int Pages() { return ComprobantePrinter().Paginas(); }
    // The stored layout's item `key` made `width` wide, and aligned by the code `align` when
    // one is given.
    void Ancho(const char* key, int width, int align = -1) {
        TReciboTarvelo v(1);
        TComprobanteItem* item = v.FindItem(QString::fromLatin1(key));
        ASSERT_NE(item, nullptr) << key;
        item->SetPropertyValue(QStringLiteral("W"), TValue(qint64(width)));
        if (align >= 0) item->SetPropertyValue(QStringLiteral("A"), TValue(qint64(align)));
        std::vector<TComprobanteDesignRow> rows;
        ASSERT_TRUE(v.SaveDesign(rows, {}));
    }

    TRecordingShell shell;
    TFixedPrinters printers;
    TTestDatabase db;
    TComprobanteSpooler spooler;
};

TEST_F(ReciboTarveloTest, OneSlipPrintsEveryValueAtItsCellFittedAndTheBandsLines) {
    ASSERT_TRUE(TReciboTarvelo(1).Print("R3"));
    ASSERT_EQ(Pages(), 1);
    // the page keeps its writes by row and column
    EXPECT_EQ(PageWrites(0), QStringList({
                                 "1,1,N:Metalúrgica Sur",
                                 "40,1,:Primera línea",
                                 "70,1,:RECIBO",  // remarks, a free text
                                 "1,2,:Mitre 100",
                                 "40,2,:Segunda",
                                 "1,3,:1870",
                                 "1,4,:Avellaneda",
                                 "1,5,:30-70000000-8",
                                 "1,6,:                    Acosta Ana",
                                 "1,7,:  3",
                                 "1,8,:27-22222222-8",
                                 "1,9,:           Oficial",
                                 "1,10,:            Taller",
                                 "1,11,:           Tornero",
                                 "1,12,: 01/02/2019",
                                 "1,13,: 500.000,00",
                                 "1,14,:M",
                                 "1,15,:03 2024",
                                 "1,16,:02 2024",
                                 "1,17,:07/03/2024",
                                 "1,18,:         Banco Nación",
                                 "1,19,:500.000,00",
                                 "1,20,: 20.000,00",
                                 "1,21,: 58.000,00",
                                 "1,22,:04/04/2024",
                                 "1,23,:         Banco Nación",
                                 "1,24,:           4010-55",
                                 "1,25,:462.000,00",
                                 "1,26,:CUATROCIENTOS SESENTA y DOS MIL ",  // the words whole
                                 // the band: by code as text; 'R' with HABERES, others ASIGNACIONES; C and Q never
                                 "1,31,:    1",
                                 "6,31,:Sueldo básico",
                                 "27,31,:  30",
                                 "31,31,:500.000,00",
                                 "41,31,:      0,00",
                                 "1,32,:   10",
                                 "6,32,:Jubilación",
                                 "27,32,:   1",
                                 "31,32,:      0,00",
                                 "41,32,: 55.000,00",
                                 "1,33,:   11",
                                 "6,33,:Ganancias",
                                 "27,33,:   1",
                                 "31,33,:      0,00",
                                 "41,33,:  3.000,00",
                                 "1,34,:    2",
                                 "6,34,:Suma no remunerativa",
                                 "27,34,:   1",
                                 "31,34,: 20.000,00",
                                 "41,34,:      0,00",
                             }));
    EXPECT_EQ(spooler.documents.size(), 1u);
}

TEST_F(ReciboTarveloTest, LinesPastRow43GoOnAnnexPagesHeadedWithThePeriodAndTheEmployee) {
    struct TCase {
        const char* name;
        int lines;
        int pages;
        int onLast;  // lines on the last page
    };
    const std::vector<TCase> cases = {
        {"16 lines: rows 31 to 44, then 31 and 32 of an annex", 16, 2, 2},
        {"14 lines: the last at row 44 still opens an empty annex", 14, 2, 0},
        {"13 lines: rows 31 to 43 on the slip", 13, 1, 13},
        {"30 lines: two annexes", 30, 3, 2},
    };
    db.Exec("DELETE FROM LIQ_RECIBOS_DETALLE");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec("DELETE FROM LIQ_RECIBOS_DETALLE");
        Lineas("R3", c.lines);
        for (bool run : {false, true}) {
            SCOPED_TRACE(run ? "run" : "slip");
            if (run) {
                db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D' WHERE UUID <> 'R3'");
                ASSERT_TRUE(TLiquidacionTarvelo(1).Print("L1"));
                db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'A'");
            } else {
                ASSERT_TRUE(TReciboTarvelo(1).Print("R3"));
            }
            ASSERT_EQ(Pages(), c.pages);
            const QStringList first = PageWrites(0);
            EXPECT_TRUE(first.contains("1,31,:  501"));
            EXPECT_EQ(first.contains("1,44,:  514"), c.lines >= 14);
            EXPECT_FALSE(first.filter(",45,:").size());
            const QString heading =
                QStringLiteral("1,1,:ANEXO DE RECIBO DE SUELDO PERIODO ") + (run ? "3" : "32024") + " EMPLEADO 3";
            for (int p = 1; p < c.pages; ++p) {
                const QStringList annex = PageWrites(p);
                ASSERT_FALSE(annex.isEmpty());
                EXPECT_EQ(annex.first(), heading);
                // nothing of the slip again: only the heading and lines from row 31
                for (const QString& w : annex.mid(1)) EXPECT_GE(w.section(',', 1, 1).toInt(), 31) << w.toStdString();
            }
            if (c.pages > 1) {
                const QStringList last = PageWrites(c.pages - 1);
                EXPECT_EQ(last.size(), 1 + 5 * c.onLast);
                if (c.onLast > 0) {
                    EXPECT_EQ(last[1], QStringLiteral("1,31,:  %1").arg(500 + c.lines - c.onLast + 1));
                }
            }
        }
    }
    // a December run: the slip's annex says 122024, the run's 12
    db.Exec("DELETE FROM LIQ_RECIBOS_DETALLE");
    Lineas("R3", 15);
    db.Exec("UPDATE LIQUIDACIONES SET PERIODO_MES = 12 WHERE UUID = 'L1'");
    ASSERT_TRUE(TReciboTarvelo(1).Print("R3"));
    EXPECT_EQ(PageWrites(1).first(), "1,1,:ANEXO DE RECIBO DE SUELDO PERIODO 122024 EMPLEADO 3");
    ASSERT_TRUE(TLiquidacionTarvelo(1).Print("L1"));
    EXPECT_EQ(PageWrites(1).first(), "1,1,:ANEXO DE RECIBO DE SUELDO PERIODO 12 EMPLEADO 3");
}

TEST_F(ReciboTarveloTest, ARunPrintsItsSlipsInEmployeeNumberOrderAsOneJob) {
    Lineas("R12", 1);
    ASSERT_TRUE(TLiquidacionTarvelo(1).Print("L1"));
    ASSERT_EQ(Pages(), 3);
    const std::vector<std::pair<int, QString>> order = {{0, "  3"}, {1, "  7"}, {2, " 12"}};
    for (const auto& [page, legajo] : order) {
        SCOPED_TRACE(page);
        const QStringList writes = PageWrites(page);
        ASSERT_FALSE(writes.isEmpty());
        EXPECT_TRUE(writes.contains("70,1,:RECIBO"));  // each slip's page carries the free items
        EXPECT_TRUE(writes.contains("1,7,:" + legajo));
    }
    EXPECT_TRUE(PageWrites(2).contains("1,31,:  501"));
    EXPECT_FALSE(PageWrites(1).filter(",31,:").size());  // Moreno has no line
    EXPECT_EQ(spooler.documents.size(), 1u);             // the job ran once
}

TEST_F(ReciboTarveloTest, ARunWithoutActiveSlipsPrintsNothingAndSaysSo) {
    ASSERT_TRUE(TReciboTarvelo(1).Print("R3"));
    ASSERT_EQ(spooler.documents.size(), 1u);
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D'");
    EXPECT_FALSE(TLiquidacionTarvelo(1).Print("L1"));
    EXPECT_EQ(spooler.documents.size(), 1u);  // the previous slip is not printed again
    EXPECT_EQ(shell.Infos(), QStringList({"La liquidación no tiene recibos para imprimir."}));
}

TEST_F(ReciboTarveloTest, AMissingSlipPrintsItsLayoutEmptyAndAHiddenBandReadsNoLine) {
    ASSERT_TRUE(TReciboTarvelo(1).Print("NO_EXISTE"));
    const QStringList writes = PageWrites(0);
    EXPECT_TRUE(writes.contains("1,1,N:"));
    EXPECT_TRUE(writes.contains("1,19,:      0,00"));
    EXPECT_FALSE(writes.filter(",31,:").size());

    GuardarDisenioRecibo(false);
    db.ForgetStatements();
    ASSERT_TRUE(TReciboTarvelo(1).Print("R3"));
    EXPECT_TRUE(PageWrites(0).contains("1,25,:462.000,00"));
    EXPECT_FALSE(PageWrites(0).filter(",31,:").size());
    for (const auto& s : db.Statements()) EXPECT_FALSE(s.sql.contains("LIQ_RECIBOS_DETALLE")) << s.sql.toStdString();
}

TEST_F(ReciboTarveloTest, ANumberWiderThanItsItemRefusesTheWholePrintNamingItAndATextIsCut) {
    // the stored widths: Total Neto 10, the band's Cantidad 4 and Haberes 10
    struct TCase {
        const char* name;
        const char* change;
        const char* undo;
        const char* refusal;  // empty: printed
    };
    const std::vector<TCase> cases = {
        {"the net pay of 12 characters in 10", "UPDATE LIQ_RECIBOS SET A_PERCIBIR = 1234567.89 WHERE UUID = 'R3'",
         "UPDATE LIQ_RECIBOS SET A_PERCIBIR = 462000 WHERE UUID = 'R3'",
         "El valor de Total Neto de Acosta Ana (12 caracteres) no cabe en el ancho 10 del diseño; amplíelo en el "
         "diseñador."},
        {"a line's amount of 13 characters in 10",
         "UPDATE LIQ_RECIBOS_DETALLE SET HABERES = 12345678.9 WHERE UUID = 'D1'",
         "UPDATE LIQ_RECIBOS_DETALLE SET HABERES = 500000 WHERE UUID = 'D1'",
         "El valor de Haberes de Acosta Ana (13 caracteres) no cabe en el ancho 10 del diseño; amplíelo en el "
         "diseñador."},
        {"a quantity of 5 characters in 4", "UPDATE LIQ_RECIBOS_DETALLE SET CANTIDAD = 12345 WHERE UUID = 'D1'",
         "UPDATE LIQ_RECIBOS_DETALLE SET CANTIDAD = 30 WHERE UUID = 'D1'",
         "El valor de Cantidad de Acosta Ana (5 caracteres) no cabe en el ancho 4 del diseño; amplíelo en el "
         "diseñador."},
        {"a net pay that just fits", "UPDATE LIQ_RECIBOS SET A_PERCIBIR = 999999.99 WHERE UUID = 'R3'",
         "UPDATE LIQ_RECIBOS SET A_PERCIBIR = 462000 WHERE UUID = 'R3'", ""},
        {"a company name longer than its 50 is cut as before",
         "UPDATE EMPRESAS SET NOMBRE = 'Metalúrgica Sur Sociedad Anónima Industrial y Comercial' WHERE UUID = 'E1'",
         "UPDATE EMPRESAS SET NOMBRE = 'Metalúrgica Sur' WHERE UUID = 'E1'", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec(c.change);
        const QString refusal = QString::fromUtf8(c.refusal);
        for (bool run : {false, true}) {
            SCOPED_TRACE(run ? "run" : "slip");
            const bool printed = PrintOverAnEarlierJob(run);
            EXPECT_EQ(printed, refusal.isEmpty());
            if (refusal.isEmpty()) {
                EXPECT_TRUE(shell.Errors().isEmpty());
                EXPECT_EQ(spooler.documents.size(), 1u);
            } else {
                EXPECT_EQ(shell.Errors(), QStringList({refusal}));
                // nothing printed, and the job untouched: not one value of the slip written
                EXPECT_TRUE(spooler.documents.empty());
                EXPECT_EQ(PageWrites(0), QStringList({"1,1,:de antes"}));
            }
        }
        if (refusal.isEmpty() && QString::fromUtf8(c.name).startsWith("a company")) {
            EXPECT_TRUE(PageWrites(0).contains("1,1,N:Metalúrgica Sur Sociedad Anónima Industrial y Come"));
        }
        db.Exec(c.undo);
    }
    // with the band hidden its cells are printed nowhere, so they refuse nothing
    db.Exec("UPDATE LIQ_RECIBOS_DETALLE SET HABERES = 12345678.9 WHERE UUID = 'D1'");
    GuardarDisenioRecibo(false);
    shell.Clear();
    EXPECT_TRUE(TReciboTarvelo(1).Print("R3"));
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_F(ReciboTarveloTest, AnAmountInWordsThatDoesNotFitItsItemRefusesThePrintAndOneThatFitsPrintsWhole) {
    Ancho("TOTAL_NETO", 17);  // every net pay below fits in figures
    const auto no = [](int caracteres, int ancho) {
        return QStringLiteral(
                   "El valor de Total Letras de Acosta Ana (%1 caracteres) no cabe en el ancho %2 del diseño; "
                   "amplíelo en el diseñador.")
            .arg(caracteres)
            .arg(ancho);
    };
    struct TCase {
        const char* name;
        const char* neto;
        int width;
        int align;  // -1: left, as declared
        QString refusal;
        const char* written;  // the words as written at their cell when printed
    };
    const std::vector<TCase> cases = {
        // cut at 66 they read "...TREINTA y SEIS CON 70" and "...SETECIENT"
        {"37.037.036,70 in 66", "37037036.70", 66, -1, no(70, 66), nullptr},
        {"77.777.777,77 in 66", "77777777.77", 66, -1, no(95, 66), nullptr},
        {"1.234.567,89 in 80", "1234567.89", 80, -1, QString(),
         "UN MILLON DOSCIENTOS TREINTA y CUATRO MIL QUINIENTOS SESENTA y SIETE CON 89/100"},
        {"1.234.567,89 in just its 79", "1234567.89", 79, -1, QString(),
         "UN MILLON DOSCIENTOS TREINTA y CUATRO MIL QUINIENTOS SESENTA y SIETE CON 89/100"},
        {"1.234.567,89 in 78", "1234567.89", 78, -1, no(79, 78), nullptr},
        // "DOS MILLONES " needs 12: its trailing blank is left out, right-aligned too
        {"2.000.000 right-aligned in 12", "2000000", 12, 2, QString(), "DOS MILLONES"},
        {"2.000.000 in 11", "2000000", 11, -1, no(12, 11), nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS SET A_PERCIBIR = %1 WHERE UUID = 'R3'").arg(c.neto));
        Ancho("TOT_LETRAS", c.width, c.align >= 0 ? c.align : 0);
        for (bool run : {false, true}) {
            SCOPED_TRACE(run ? "run" : "slip");
            const bool printed = PrintOverAnEarlierJob(run);
            EXPECT_EQ(printed, c.refusal.isEmpty());
            if (c.refusal.isEmpty()) {
                EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
                ASSERT_EQ(spooler.documents.size(), 1u);
                // Acosta Ana's page: the first of the run (employee 3 before 7 and 12)
                EXPECT_TRUE(PageWrites(0).contains("1,26,:" + QString::fromLatin1(c.written)))
                    << PageWrites(0).join('\n').toStdString();
            } else {
                // refused before anything is written: the job still holds the last print
                EXPECT_EQ(shell.Errors(), QStringList({c.refusal}));
                EXPECT_TRUE(spooler.documents.empty());
                EXPECT_EQ(PageWrites(0), QStringList({"1,1,:de antes"}));
            }
        }
    }
}

// ---- the print actions

class ImprimirRecibosTest : public ReciboTarveloTest {
protected:
    void SetUp() override {
        ReciboTarveloTest::SetUp();
        // this workstation: "Laser" for the default role, "Deposito" for the pay slip's
        const QString here = PrinterWorkstationName();
        InsertRow(db, "CONFIGURACION_PRN_EQP",
                  {{"UUID", "'EQ1'"}, {"COMPUTADORA_NOMBRE", Quoted(here)}, {"ESTADO", "'A'"}}, {});
        Asignar("A1", "PREDETERMINADA", "Laser");
        Asignar("A2", "RECIBO_SUELDO", "Deposito");
    }
    void Asignar(const QString& uuid, const QString& role, const QString& printer) {
        InsertRow(db, "CONFIGURACION_PRN_CMP",
                  {{"UUID", Quoted(uuid)},
                   {"EQUIPO", "'EQ1'"},
                   {"IMPRESORA", Quoted(role)},
                   {"ASIGNADA", Quoted(printer)},
                   {"MODALIDAD", "'W'"},
                   {"ESTADO", "'A'"}},
                  {});
    }
    TSystemObjectContextualAction* Accion(TSystemObject& object, const char* name) {
        for (int i = 0; i < object.ContextualActions().Count(); ++i) {
            TSystemObjectContextualAction* a = object.ContextualActions().GetAction(i);
            if (a && a->Caption == QString::fromUtf8(name)) return a;
        }
        return nullptr;
    }
};

TEST_F(ImprimirRecibosTest, TheSlipAndRunActionsSitInTheirPlacesAndPrintOnTheirRolesPrinters) {
    auto slip = SystemObjectFactory().Create<TReciboSueldo>(nullptr, "R3");
    auto run = SystemObjectFactory().Create<TLiquidacion>(nullptr, "L1");
    ASSERT_FALSE(slip->IsNew);
    ASSERT_FALSE(run->IsNew);
    TSystemObjectContextualAction* printSlip = slip->ContextualActions().GetAction(2);
    TSystemObjectContextualAction* printRun = run->ContextualActions().GetAction(4);
    ASSERT_NE(printSlip, nullptr);
    ASSERT_NE(printRun, nullptr);
    EXPECT_EQ(printSlip->Caption, "Imprimir Recibo de Sueldo");
    EXPECT_EQ(printSlip->ShortCaption, "Imprimir Recibo");
    EXPECT_EQ(printRun->Caption, "Imprimir Recibos de Sueldo");
    EXPECT_EQ(printRun->ShortCaption, "Imprimir Recibos");
    for (auto* a : {printSlip, printRun}) {
        EXPECT_EQ(a->Modes, amBrowse | amView);
        EXPECT_EQ(a->Number, 0);
    }

    struct TCase {
        const char* name;
        bool slip;
        const char* printer;
    };
    const std::vector<TCase> cases = {
        {"the slip on RECIBO_SUELDO's printer", true, "Deposito"},
        {"the run: no LIQUIDACION here, the default role's", false, "Laser"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Printers().SetCurrent("Oficina"));
        spooler.documents.clear();
        EXPECT_EQ(
            (c.slip ? printSlip : printRun)->Execute(c.slip ? static_cast<TSystemObject*>(slip.get()) : run.get()), 0);
        ASSERT_EQ(spooler.documents.size(), 1u);
        EXPECT_EQ(spooler.documents.front().printer, QString::fromLatin1(c.printer));
        EXPECT_EQ(Pages(), c.slip ? 1 : 3);
    }
    // the slip's role assigned nothing: the default role's printer
    db.Exec("DELETE FROM CONFIGURACION_PRN_CMP WHERE UUID = 'A2'");
    ASSERT_TRUE(Printers().SetCurrent("Oficina"));
    spooler.documents.clear();
    printSlip->Execute(slip.get());
    ASSERT_EQ(spooler.documents.size(), 1u);
    EXPECT_EQ(spooler.documents.front().printer, "Laser");
    // on anything else nothing
    spooler.documents.clear();
    EXPECT_EQ(printSlip->Execute(run.get()), 0);
    EXPECT_EQ(printRun->Execute(slip.get()), 0);
    EXPECT_TRUE(spooler.documents.empty());
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_F(ImprimirRecibosTest, TheActionsTellARefusalAndPrintNothing) {
    auto slip = SystemObjectFactory().Create<TReciboSueldo>(nullptr, "R3");
    auto run = SystemObjectFactory().Create<TLiquidacion>(nullptr, "L1");
    TSystemObjectContextualAction* printSlip = Accion(*slip, "Imprimir Recibo de Sueldo");
    TSystemObjectContextualAction* printRun = Accion(*run, "Imprimir Recibos de Sueldo");
    ASSERT_NE(printSlip, nullptr);
    ASSERT_NE(printRun, nullptr);
    const QString noCabe = QStringLiteral(
        "El valor de Total Neto de Acosta Ana (12 caracteres) no cabe en el ancho 10 del diseño; amplíelo en el "
        "diseñador.");
    const QString sinDiseno = QStringLiteral(
        "No hay un diseño guardado para el Recibo de Sueldo. Diséñelo en Archivo > Configuración > Diseño de "
        "Comprobantes.");
    struct TCase {
        const char* name;
        const char* change;
        QString refusal;
    };
    const std::vector<TCase> cases = {
        {"the net pay's words wider than their item",
         "UPDATE COMPROBANTES_DISENIO SET ITEM_PROPERTIES = REPLACE(ITEM_PROPERTIES, 'W=I80;', 'W=I20;') WHERE "
         "ITEM_KEY = 'TOT_LETRAS'",
         QStringLiteral("El valor de Total Letras de Acosta Ana (31 caracteres) no cabe en el ancho 20 del diseño; "
                        "amplíelo en el diseñador.")},
        {"a net pay wider than its item", "UPDATE LIQ_RECIBOS SET A_PERCIBIR = 1234567.89 WHERE UUID = 'R3'", noCabe},
        {"only the settings stored", "DELETE FROM COMPROBANTES_DISENIO WHERE ITEM_KEY NOT STARTING WITH 'MAIN_'",
         sinDiseno},
        {"a new database: no layout at all", "DELETE FROM COMPROBANTES_DISENIO", sinDiseno},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec(c.change);
        for (bool slipAction : {true, false}) {
            SCOPED_TRACE(slipAction ? "slip" : "run");
            spooler.documents.clear();
            shell.Clear();
            EXPECT_EQ(slipAction ? printSlip->Execute(slip.get()) : printRun->Execute(run.get()), 0);
            EXPECT_EQ(shell.Errors(), QStringList({c.refusal}));
            EXPECT_TRUE(shell.Infos().isEmpty());
            EXPECT_TRUE(spooler.documents.empty());
        }
    }
}

TEST_F(ImprimirRecibosTest, ANewSlipInItsCreationWindowIsSavedFirstAndPrintedOnlyWhenChangedAndValid) {
    RegisterPayrollCalculationFrames();
    auto* create = new TfrmCreateObject();
    TSystemObject* object = create->Open(TReciboSueldo::StaticClass(), false, nullptr, -1, nullptr, 0);
    ASSERT_NE(object, nullptr);
    auto* slip = static_cast<TReciboSueldo*>(object);
    ASSERT_EQ(slip->WindowMode, wmNew);
    TSystemObjectContextualAction* print = slip->ContextualActions().GetAction(2);
    ASSERT_NE(print, nullptr);

    // unchanged: neither saved nor printed
    const qint64 before = db.Count("SELECT COUNT(*) FROM LIQ_RECIBOS");
    if (!slip->IsModified()) {
        EXPECT_EQ(print->Execute(slip), 0);
        EXPECT_TRUE(spooler.documents.empty());
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM LIQ_RECIBOS"), before);
    }
    // changed and valid: saved by its window, then printed from the database
    slip->GetLiquidacion()->SetLinkedUuid("L1");
    slip->GetPersonal()->SetLinkedUuid("P7");
    slip->GetAPercibir()->SetAsFloat(123456.5);
    ASSERT_TRUE(slip->Validate());
    EXPECT_EQ(print->Execute(slip), 0);
    EXPECT_EQ(
        db.Count("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE UUID = " + Quoted(slip->Uuid) + " AND A_PERCIBIR = 123456.5"),
        1);
    ASSERT_EQ(spooler.documents.size(), 1u);
    EXPECT_EQ(spooler.documents.front().printer, "Deposito");
    EXPECT_TRUE(PageWrites(0).contains("1,25,:123.456,50"));
    EXPECT_TRUE(PageWrites(0).contains("1,7,:  7"));
    QCoreApplication::sendPostedEvents();
}

TEST_F(ImprimirRecibosTest, AnInvalidNewRunIsNeitherSavedNorPrinted) {
    RegisterPayrollCalculationFrames();
    auto* create = new TfrmCreateObject();
    TSystemObject* object = create->Open(TLiquidacion::StaticClass(), false, nullptr, -1, nullptr, 0);
    ASSERT_NE(object, nullptr);
    auto* run = static_cast<TLiquidacion*>(object);
    TSystemObjectContextualAction* print = run->ContextualActions().GetAction(4);
    ASSERT_NE(print, nullptr);
    const qint64 before = db.Count("SELECT COUNT(*) FROM LIQUIDACIONES");
    // no company: invalid
    run->GetEmpresa()->SetLinkedUuid(QString());
    run->GetDescripcion()->SetAsString("Marzo");
    ASSERT_TRUE(run->IsModified());
    EXPECT_FALSE(run->Validate());
    EXPECT_EQ(print->Execute(run), 0);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM LIQUIDACIONES"), before);
    EXPECT_TRUE(spooler.documents.empty());
    EXPECT_TRUE(shell.Infos().isEmpty());
    // valid: saved, and a run without slips says so
    run->GetEmpresa()->SetLinkedUuid("E1");
    EXPECT_EQ(print->Execute(run), 0);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM LIQUIDACIONES"), before + 1);
    EXPECT_TRUE(spooler.documents.empty());
    EXPECT_EQ(shell.Infos(), QStringList({"La liquidación no tiene recibos para imprimir."}));
    QCoreApplication::sendPostedEvents();
}

}  // namespace
