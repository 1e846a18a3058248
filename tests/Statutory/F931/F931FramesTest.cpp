// ctest-labels: ui data
// The F.931 run and slip frames offscreen, as the edit windows show them: the run's
// rows and slip list, the slip's six pages with their captions, headings and notes,
// and the generation refreshing the slip list of a run open for editing.
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/PayrollEditFrame.h"
#include "Payroll/Model/PayrollFrames.h"
#include "Statutory/F931/F931Frames.h"
#include "Statutory/F931/F931Support.h"
#include "support/FrameText.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// SetUp calls this before each test, so everything in it has to bear being repeated in one
// process.
void RegisterFramesOnce() {
    RegisterF931Once();
    RegisterPayrollOnce();
    RegisterF931Frames();
}

// The structure check comes first, so the tables exist before a test creates or shows an object.
// It registers the classes itself; the frames are added after it.
class F931Frames : public TDatabaseTest {
protected:
    void SetUp() override {
        RunF931StructureCheck();
        RegisterFramesOnce();
    }
};

// Shows a new, unsaved run and reads the frame back through its controls. The resize at the end
// checks the list's anchors by their effect.
TEST_F(F931Frames, TheRunShowsItsRangeNumberCompanyAndSlips) {
    auto run = SystemObjectFactory().Create<TLiquidacionF931>();
    run->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*run, wmNew);
    ASSERT_NE(frame, nullptr);
    // Each entry is the control's name, a blank and its caption, and the whole list is compared in
    // order, so an added or moved row fails here. The slip list is not among these entries and is
    // looked up by its object name below.
    EXPECT_EQ(PropertyCaptions(frame), QStringList({"edtFECHA_DESDE Desde:", "edtFECHA_HASTA Hasta:",
                                                    "edtNUMERO_F931 Número:", "edtEMPRESA Empresa:"}));
    auto* numero = Ctl<TsoInteger>(frame, "NUMERO_F931");
    EXPECT_EQ(numero->LabelWidth(), 50);
    EXPECT_EQ(numero->MinValue(), 1);
    EXPECT_EQ(numero->MaxValue(), 9999999);
    EXPECT_TRUE(numero->GetReadOnly()) << "the number is drawn at the save";
    auto* list = frame->findChild<TjvObjectList*>("edtRECIBOS_F931");
    ASSERT_NE(list, nullptr);
    const QRect before = list->geometry();
    frame->resize(frame->width() + 100, frame->height() + 50);
    // Lets Qt deliver the pending resize and layout events, so that the geometry read next is the
    // settled one.
    QApplication::processEvents();
    // The list grows by exactly what the frame grew, 100 by 50, which needs it held on opposite
    // sides in both directions.
    EXPECT_EQ(list->geometry().size(), before.size() + QSize(100, 50)) << "anchored to all four sides";
    // The test owns the frame and deletes it while the run it shows still exists; the run itself
    // goes at the end of the scope.
    delete frame;
}

TEST_F(F931Frames, TheSlipShowsSixPagesWithTheirCaptionsHeadingsAndNotes) {
    auto slip = SystemObjectFactory().Create<TReciboSueldoF931>();
    slip->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*slip, wmEdit);
    ASSERT_NE(frame, nullptr);
    // Asked of the whole frame, the helper gives only the row outside the pages. The rows inside
    // are therefore checked page by page further down.
    EXPECT_EQ(PropertyCaptions(frame), QStringList({"edtPERSONAL Empleado:"}));
    TPayrollPageControl* pages = frame->Pages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->objectName(), QStringLiteral("Paginas"));
    // The tab texts are what the user reads, while the pages are fetched by object name: the tab
    // "Haberes AFIP" belongs to pgHaberesAFIP. The two can change separately, so both are checked.
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
    EXPECT_EQ(tabs,
              QStringList({"Personal", "Laboral", "Situaciones", "Haberes AFIP", "Remuneraciones", "ObraSocial"}));
    // What one page must show: its object name, the captions of its rows and the labels that
    // belong to no row. The lists are compared whole, so an empty one means the page must have
    // none.
    struct Page {
        const char* name;
        QStringList captions;
        QStringList labels;
    };
    // An entry ending in a blank, such as "edtDIA1 ", is a row without a caption; the heading
    // "Desde día" stands for it as a loose label. The page lists REMUNERACION1 to 11 by number,
    // unlike the table.
    const Page expected[] = {
        {"pgPersonal", {"edtCUIL CUIL::", "edtCONYUGUE Cónyugue:", "edtHIJOS Hijos:"}, {}},
        {"pgLaboral",
         {"edtTIPO_EMPLEADOR Tipo de Empleador:", "edtZONA Código de Zona:", "edtCONDICION Condición:",
          "edtACTIVIDAD Actividad:", "edtMODALIDAD Modalidad:", "edtSINIESTRADO Siniestrado:",
          "edtSEGURO_VIDA Seguro Colectivo de Vida Obligatorio:", "edtCONVENCIONADO Trabajador convencionado:"},
         {}},
        {"pgSituaciones",
         {"edtSITUACION1 #1:", "edtDIA1 ", "edtSITUACION2 #2:", "edtDIA2 ", "edtSITUACION3 #3:", "edtDIA3 ",
          "edtDIAS Días:", "edtHORAS Horas:", "edtHORAS_EXTRAS Hs. Extras:"},
         {"Situaciones de Revista", "Desde día"}},
        {"pgHaberesAFIP",
         {"edtSUELDO Sueldo:", "edtADICIONAL_REMUNERATIVO Adicional Remunerativo:",
          "edtADICIONAL_NO_REMUNERATIVO Adicional No Remunerativo:",
          "edtADICIONAL_ZONA_DESFAVORABLE Adicional Zona Desfavorable:", "edtPREMIO Premio:",
          "edtADICIONAL_HORAS_EXTRAS Hs. Extras:", "edtSAC SAC:", "edtVACACIONES Vacaciones:",
          "edtMATERNIDAD Maternidad:", "edtNO_REMUNERATIVO_ART No Remunerativo p/ART:"},
         {}},
        {"pgRemuneraciones",
         {"edtTOTAL Total:", "edtREMUNERACION1 #1:", "edtREMUNERACION2 #2:", "edtREMUNERACION3 #3:",
          "edtREMUNERACION4 #4:", "edtREMUNERACION5 #5:", "edtREMUNERACION6 #6:", "edtREMUNERACION7 #7:",
          "edtREMUNERACION8 #8:", "edtREMUNERACION9 #9:", "edtREMUNERACION10 #10:", "edtREMUNERACION11 #11:",
          "edtMNI_A_DETRAER MNI a detraer (Ley 27430):", "edtAJUSTE_APORTE_DECRETO_561 Ajuste aporte Dec. 561/19:",
          "edtINCREMENTO_SALARIAL_DECRETO_14 Increm. Salarial Dec. 14/20:"},
         {"Rem#4 y Rem#8 no representan haberes, sino la base", "de calculo a la que se aplico el % de O. Social"}},
        {"pgObraSocial",
         {"edtOBRA_SOCIAL Obra Social:", "edtADHERENTES Adherentes:",
          "edtAPORTE_ADICIONAL_OBRA_SOCIAL Aporte Adic. Obra Social:",
          "edtCONTRIB_ADICIONAL_OBRA_SOCIAL Contrib. Adic. Obra Social:",
          "edtAPORTE_ADICIONAL_SEG_SOCIAL Aporte Adic. Seg. Social (%):",
          "edtCONTRIB_TAREA_DIF_SEG_SOCIAL Contrib. Tarea Dif. Seg. Social:"},
         {}},
    };
    // The trace adds the page's name to a failure message. A missing page stops the test, because
    // the comparisons after it would use a null pointer.
    for (const Page& p : expected) {
        SCOPED_TRACE(p.name);
        QWidget* page = frame->Page(QString::fromLatin1(p.name));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(PropertyCaptions(page), p.captions);
        EXPECT_EQ(LabelCaptions(page), p.labels);
    }
    // The eleven amounts share one label width and one editor width, so a change to one of them
    // has to be made to all.
    for (int n = 1; n <= 11; ++n) {
        auto* c = Ctl<TsoDouble>(frame, QStringLiteral("REMUNERACION%1").arg(n));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->NumberEditor()->width(), 140);
        EXPECT_EQ(c->LabelWidth(), 40);
    }
    delete frame;
}

// Keeps one list control from before the generation and reads it again after, without reloading
// the frame, so the rows can appear only if the list follows the run.
TEST_F(F931Frames, GeneratingInAnEditWindowShowsTheNewSlipsInItsList) {
    InsertEmpresa(db, "E1", QString());
    InsertEmpleado(db, "P1", "1", "UNO");
    InsertEmpleado(db, "P2", "2", "DOS");
    // The payroll run falls on 10 March, inside the range set below, and has one pay slip for each
    // of two employees. That gives the two generated slips expected in the list.
    InsertLiquidacion(db, "L1", "E1", EncodeDate(2025, 3, 10));
    InsertRecibo(db, "R1", "L1", "P1", {{"SUELDO", "10"}});
    InsertRecibo(db, "R2", "L1", "P2", {{"SUELDO", "20"}});
    auto run = SystemObjectFactory().Create<TLiquidacionF931>();
    run->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*run, wmNew);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(run->GetEmpresa()->GetLinkedUuid().trimmed(), QStringLiteral("E1")) << "the only active company";
    // The range is set outright so that it takes in 10 March whatever dates a new run starts with.
    run->GetFechaDesde()->SetAsDate(EncodeDate(2025, 3, 1));
    run->GetFechaHasta()->SetAsDate(EncodeDate(2025, 3, 31));
    auto* list = frame->findChild<TjvObjectList*>("edtRECIBOS_F931");
    ASSERT_NE(list, nullptr);
    // Kept only for the failure message; the count before the generation is not itself checked.
    const int empty = list->RowCount();
    run->RunContextualAction(0);
    QApplication::processEvents();
    EXPECT_EQ(list->RowCount(), 3) << "a title row and a row per slip (" << empty << " before)";
    QStringList cells;
    // Row 0 holds the titles, so reading starts at 1. The names are searched as whole cells,
    // leaving the column and the order of the slips open.
    for (int row = 1; row < list->RowCount(); ++row)
        for (int col = 0; col < list->ColCount(); ++col) cells << list->Cell(col, row);
    EXPECT_TRUE(cells.contains("UNO")) << cells.join('|').toStdString();
    EXPECT_TRUE(cells.contains("DOS")) << cells.join('|').toStdString();
    delete frame;
}

}  // namespace
