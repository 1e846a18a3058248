// ctest-labels: ui data
// The LSD run, slip and line frames offscreen, as the edit windows show them: the
// run's rows and slip list, the slip's six pages with captions, headings, notes and
// editor limits, and the line's six editors; a line's money corrected by hand reaches the
// file, and money where its concept's kind does not post it is refused.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/PayrollEditFrame.h"
#include "Payroll/Model/PayrollFrames.h"
#include "Statutory/Lsd/LsdFrames.h"
#include "Statutory/Lsd/LsdSupport.h"
#include "support/FrameText.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Called from the SetUp of each test, so all three registrations have to bear being repeated
// within one process.
void RegisterFramesOnce() {
    RegisterLsdOnce();
    RegisterPayrollOnce();
    RegisterLsdFrames();
}

// Also the base of LsdLineCorrection, which calls this SetUp first and then adds its own rows.
class LsdFrames : public TDatabaseTest {
protected:
    void SetUp() override {
        RunLsdStructureCheck();
        RegisterFramesOnce();
    }
};

// Checks texts, limits and relative places in a frame opened for a new run. The frame is deleted
// at the end of the test, while the run it shows still exists.
TEST_F(LsdFrames, TheRunShowsItsPayrollRunNumberPaymentFormAndSlips) {
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*run, wmNew);
    ASSERT_NE(frame, nullptr);
    // Each entry is the control's object name followed by its caption. The slip list does not
    // appear in this text, so it is searched for separately below.
    EXPECT_EQ(PropertyCaptions(frame),
              QStringList({"edtLIQUIDACION Liquidación:", "edtNUMERO_LSD Número:", "edtFORMA_PAGO &Forma de pago:"}));
    EXPECT_EQ(Ctl<QWidget>(frame, "LIQUIDACION")->width(), 400);
    auto* numero = Ctl<TsoInteger>(frame, "NUMERO_LSD");
    EXPECT_EQ(numero->LabelWidth(), 50);
    EXPECT_EQ(numero->MinValue(), 1);
    EXPECT_EQ(numero->MaxValue(), 9999999);
    EXPECT_TRUE(numero->GetReadOnly()) << "the number is drawn at the save";
    EXPECT_GT(numero->x(), Ctl<QWidget>(frame, "LIQUIDACION")->geometry().right()) << "at the right of the run";
    EXPECT_GT(Ctl<QWidget>(frame, "FORMA_PAGO")->y(), numero->y()) << "on the second row";
    auto* list = frame->findChild<TjvObjectList*>("edtRECIBOS_LSD");
    ASSERT_NE(list, nullptr);
    // Taken before the window grows. A list anchored only at the top left would keep its size; one
    // held on all sides has to grow by the same 100 by 50 as the frame. The pending events are
    // processed first so that the new layout has been applied.
    const QRect before = list->geometry();
    frame->resize(frame->width() + 100, frame->height() + 50);
    QApplication::processEvents();
    EXPECT_EQ(list->geometry().size(), before.size() + QSize(100, 50)) << "anchored to all four sides";
    delete frame;
}

// The frame is shown once and checked from the outside in: what stands above the pages, the tabs,
// the content of each page, then places, limits and label widths of single editors.
TEST_F(LsdFrames, TheSlipShowsSixPagesWithTheirCaptionsHeadingsNotesAndLimits) {
    auto slip = SystemObjectFactory().Create<TReciboSueldoLSD>();
    slip->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*slip, wmEdit);
    ASSERT_NE(frame, nullptr);
    // Only the employee stands outside the pages. The editors on the pages do not show up when the
    // frame itself is asked, which is why each page is asked separately further down.
    EXPECT_EQ(PropertyCaptions(frame), QStringList({"edtPERSONAL Empleado:"}));
    TPayrollPageControl* pages = frame->Pages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->objectName(), QStringLiteral("Paginas"));
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i) {
        tabs << pages->tabText(i);
        EXPECT_FALSE(pages->tabIcon(i).isNull()) << "each page has its picture";
    }
    EXPECT_EQ(tabs, QStringList({"Personal", "Laboral", "Situaciones", "Conceptos", "Remuneraciones", "ObraSocial"}));
    EXPECT_EQ(pages->PageTabBar()->tabRect(0).height(), 24);
    // What one page must hold: its editors as "name caption" in order, and the free labels,
    // meaning headings and notes that belong to no editor.
    struct Page {
        const char* name;
        QStringList captions;
        QStringList labels;
    };
    // The DIA entries end in a blank because these editors have no caption; the heading "Desde
    // día" serves all three. pgConceptos is empty in both lists since it holds just the line list.
    // A caption changed in the frame has to be changed here to the letter, including accents.
    const Page expected[] = {
        {"pgPersonal",
         {"edtCUIL CUIL:", "edtLEGAJO Legajo:", "edtCBU CBU:", "edtCONYUGUE Cónyugue:", "edtHIJOS Hijos:"},
         {}},
        {"pgLaboral",
         {"edtTIPO_EMPLEADOR Tipo de Empleador:", "edtZONA Código de Zona:",
          "edtSEGURO_VIDA Seguro Colectivo de Vida Obligatorio:", "edtCONVENCIONADO Trabajador convencionado:",
          "edtCONDICION Condición:", "edtACTIVIDAD Actividad:", "edtMODALIDAD Modalidad:",
          "edtSINIESTRADO Siniestrado:"},
         {}},
        {"pgSituaciones",
         {"edtSITUACION1 #1:", "edtDIA1 ", "edtSITUACION2 #2:", "edtDIA2 ", "edtSITUACION3 #3:", "edtDIA3 ",
          "edtDIAS Días:", "edtHORAS Horas:"},
         {"Situaciones de Revista", "Desde día"}},
        {"pgConceptos", {}, {}},
        {"pgRemuneraciones",
         {"edtBRUTO Bruto:", "edtREMUNERACION1 #1:", "edtREMUNERACION2 #2:", "edtREMUNERACION3 #3:",
          "edtREMUNERACION4 #4:", "edtREMUNERACION5 #5:", "edtREMUNERACION6 #6:", "edtREMUNERACION7 #7:",
          "edtREMUNERACION8 #8:", "edtREMUNERACION9 #9:", "edtREMUNERACION10 #10:",
          "edtMNI_A_DETRAER MNI a detraer (Ley 27430):", "edtMATERNIDAD_ANSES Rem. Maternidad ANSES:"},
         {"Rem#4 y Rem#8 no representan haberes, sino la base", "de calculo a la que se aplico el % de O. Social"}},
        {"pgObraSocial",
         {"edtOBRA_SOCIAL Obra Social:", "edtADHERENTES Adherentes:",
          "edtAPORTE_ADICIONAL_OBRA_SOCIAL Aporte Adic. Obra Social:",
          "edtCONTRIB_ADICIONAL_OBRA_SOCIAL Contrib. Adic. Obra Social:",
          "edtAPORTE_ADICIONAL_SEG_SOCIAL Aporte Adic. Seg. Social (%):",
          "edtCONTRIB_TAREA_DIF_SEG_SOCIAL Contrib. Tarea Dif. Seg. Social:"},
         {}},
    };
    // Pages are found by name and not by tab position, so this loop says nothing about their
    // order; the tab texts above do.
    for (const Page& p : expected) {
        SCOPED_TRACE(p.name);
        QWidget* page = frame->Page(QString::fromLatin1(p.name));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(PropertyCaptions(page), p.captions);
        EXPECT_EQ(LabelCaptions(page), p.labels);
    }
    auto* lines = frame->Page("pgConceptos")->findChild<TjvObjectList*>("edtCONCEPTOS");
    ASSERT_NE(lines, nullptr) << "the line list on its page";

    // the left column of "Laboral" holds the employer's side, the right the employee's codes
    const int left = Ctl<QWidget>(frame, "TIPO_EMPLEADOR")->x();
    for (const char* p : {"ZONA", "SEGURO_VIDA", "CONVENCIONADO"}) EXPECT_EQ(Ctl<QWidget>(frame, p)->x(), left) << p;
    for (const char* p : {"CONDICION", "ACTIVIDAD", "MODALIDAD", "SINIESTRADO"})
        EXPECT_GT(Ctl<QWidget>(frame, p)->x(), left + 200) << p;

    // Lowest and highest value an editor accepts, both included.
    struct Limit {
        const char* property;
        qint64 low, high;
    };
    // Zero is accepted in all of them. The 744 of HORAS equals 31 times 24, so it agrees with the
    // 31 of DIAS; changing one limit alone would put them out of step.
    for (const Limit& l : {Limit{"HIJOS", 0, 99}, Limit{"DIA1", 0, 31}, Limit{"DIA2", 0, 31}, Limit{"DIA3", 0, 31},
                           Limit{"DIAS", 0, 31}, Limit{"HORAS", 0, 744}, Limit{"ADHERENTES", 0, 99}}) {
        auto* c = Ctl<TsoInteger>(frame, l.property);
        ASSERT_NE(c, nullptr) << l.property;
        EXPECT_EQ(c->MinValue(), l.low) << l.property;
        EXPECT_EQ(c->MaxValue(), l.high) << l.property;
    }
    // Narrow labels, as the captions here are just "#1:", "#2:" and "#3:".
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(Ctl<TsoLinkedObject>(frame, QStringLiteral("SITUACION%1").arg(k))->LabelWidth(), 25);
    for (const char* p : {"BRUTO", "REMUNERACION1", "REMUNERACION5", "REMUNERACION10"}) {
        auto* c = Ctl<TsoDouble>(frame, p);
        EXPECT_EQ(c->NumberEditor()->width(), 140) << p;
        EXPECT_EQ(c->LabelWidth(), 40) << p;
    }
    // three a row: BRUTO, #1, #2 / #3, #4, #5 / ...
    EXPECT_EQ(Ctl<QWidget>(frame, "REMUNERACION2")->y(), Ctl<QWidget>(frame, "BRUTO")->y());
    // Counting BRUTO as place 0 and REMUNERACION n as place n, the row is n / 3 and the column the
    // remainder. Number 2 lands in row 0 beside BRUTO, number 3 in row 1, column 0, right below
    // it.
    EXPECT_GT(Ctl<QWidget>(frame, "REMUNERACION3")->y(), Ctl<QWidget>(frame, "BRUTO")->y());
    EXPECT_EQ(Ctl<QWidget>(frame, "REMUNERACION3")->x(), Ctl<QWidget>(frame, "BRUTO")->x());
    // These two share the page with the "#n" amounts but have long captions, so their labels are
    // 140 wide and not 40.
    for (const char* p : {"MNI_A_DETRAER", "MATERNIDAD_ANSES"})
        EXPECT_EQ(Ctl<TsoDouble>(frame, p)->LabelWidth(), 140) << p;
    // Asked for through the common base class, because the four are editors of different kinds: a
    // link, an integer and amounts.
    for (const char* p : {"OBRA_SOCIAL", "ADHERENTES", "APORTE_ADICIONAL_OBRA_SOCIAL", "CONTRIB_TAREA_DIF_SEG_SOCIAL"})
        EXPECT_EQ(Ctl<TsoProperty>(frame, p)->LabelWidth(), 155) << p;
    delete frame;
}

// The caption list is compared whole, so an editor for IMPORTE or INDICADOR_TIPO would make it
// fail. Both are among the properties the line declares hidden.
TEST_F(LsdFrames, TheLineShowsSixEditorsAndNoneForTheAmountOrTheMark) {
    auto line = SystemObjectFactory().Create<TReciboSueldoDetalleLSD>();
    line->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*line, wmEdit);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(PropertyCaptions(frame),
              QStringList({"edtCONCEPTO &Concepto:", "edtCANTIDAD &Cantidad:", "edtUNIDAD &Unidad:",
                           "edtHABERES_REMUNERATIVOS &H. Remunerativos: ",
                           "edtHABERES_NO_REMUNERATIVOS &H. No Remunerativos: ", "edtRETENCIONES &Retenciones: "}));
    // Walks the direct children and skips whatever is not a property editor. One label width for
    // all keeps the input fields in a straight column.
    for (QObject* child : frame->children())
        if (auto* p = qobject_cast<TsoProperty*>(child)) {
            EXPECT_EQ(p->LabelWidth(), 120) << p->objectName().toStdString();
        }
    // Starts at -1 so that a first editor at the very top passes. The comparison is strict: two
    // editors on the same row would fail, and so would one placed above its predecessor.
    int last = -1;
    for (QObject* child : frame->children())
        if (auto* p = qobject_cast<TsoProperty*>(child)) {
            EXPECT_GT(p->y(), last) << "stacked";
            last = p->y();
        }
    delete frame;
}

// Goes through the chain an operator starts: showing a new run links the payroll run, the action
// makes the slips from its pay slips, and the open list has to show them without the window being
// opened again.
TEST_F(LsdFrames, GeneratingInAnEditWindowShowsTheNewSlipsInItsList) {
    InsertEmpresa(db, "E1", QString());
    InsertEmpleado(db, "P1", "1", "UNO");
    InsertEmpleado(db, "P2", "2", "DOS");
    InsertLiquidacion(db, "L1", "E1");
    InsertRecibo(db, "R1", "L1", "P1", {{"HABERES", "10"}});
    InsertRecibo(db, "R2", "L1", "P2", {{"HABERES", "20"}});
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    // Lets the frame's opening pick the payroll run. The link is not set by hand anywhere in this
    // test, and L1 is the only candidate.
    run->IsNew = true;
    TPayrollEditFrame* frame = ShowFrame(*run, wmNew);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(run->GetLiquidacion()->GetLinkedUuid().trimmed(), QStringLiteral("L1")) << "the active payroll run";
    auto* list = frame->findChild<TjvObjectList*>("edtRECIBOS_LSD");
    ASSERT_NE(list, nullptr);
    // Kept for the failure message alone; how many rows an empty list has is not checked.
    const int empty = list->RowCount();
    // Position 0 is "Generar Recibos LSD", the first action the run declares. The events are
    // processed afterwards so that the list can catch up before its rows are counted.
    run->RunContextualAction(0);
    QApplication::processEvents();
    // Row 0 holds the titles, so two pay slips make three rows, and the loop below starts at 1.
    EXPECT_EQ(list->RowCount(), 3) << "a title row and a row per slip (" << empty << " before)";
    QStringList cells;
    // Collects all columns, because the one that shows the employee is not fixed here. The names
    // must match a cell's whole text, not a part of it.
    for (int row = 1; row < list->RowCount(); ++row)
        for (int col = 0; col < list->ColCount(); ++col) cells << list->Cell(col, row);
    EXPECT_TRUE(cells.contains("UNO")) << cells.join('|').toStdString();
    EXPECT_TRUE(cells.contains("DOS")) << cells.join('|').toStdString();
    delete frame;
}

// ---- a line corrected by hand

class LsdLineCorrection : public LsdFrames {
protected:
    // Builds a pay slip with one line of each kind and generates the LSD run from it. The kinds
    // put their money in different columns: R in HABERES, N in ASIGNACIONES, D in DESCUENTOS. The
    // base SetUp goes first, as it makes the tables and registers the classes used here.
    void SetUp() override {
        LsdFrames::SetUp();
        InsertEmpresa(db, "E1", QString());
        db.Exec(QStringLiteral("UPDATE EMPRESAS SET CUIT = '30-70000000-8' WHERE UUID = 'E1'"));
        InsertEmpleado(db, "P1", "1", "GOMEZ JUAN", {{"CUIL", "'20123456786'"}});
        InsertLiquidacion(db, "L1", "E1");
        InsertRecibo(db, "R1", "L1", "P1");
        // code, kind, quantity, the pay-slip line's HABERES, ASIGNACIONES and DESCUENTOS
        for (auto [codigo, tipo, cantidad, haberes, asignaciones, descuentos] :
             {std::tuple{"51", "R", "30", "105000", "0", "0"}, std::tuple{"52", "N", "2", "0", "10000", "0"},
              std::tuple{"54", "D", "1", "0", "0", "11110"}}) {
            // Gives keys such as C51 for the concept; Linea puts the key together the same way to
            // find a line. Inside the loop this name hides the member of the same name, which is
            // set only after it.
            const QString uuid = QStringLiteral("C") + QString::fromLatin1(codigo);
            InsertConcepto(db, uuid, QString::fromLatin1(codigo), QString::fromLatin1(tipo));
            InsertDetalle(db, QStringLiteral("D") + QString::fromLatin1(codigo), "R1", uuid,
                          {{"CANTIDAD", cantidad},
                           {"HABERES", haberes},
                           {"ASIGNACIONES", asignaciones},
                           {"DESCUENTOS", descuentos}});
        }
        // Only the key is kept. The tests load the run again from its rows, so nothing left in the
        // generated object can influence them.
        uuid = GeneratedRun("L1")->Uuid;
    }

    // The stored run, read anew.
    std::unique_ptr<TLiquidacionLSD> Run() {
        // A failed load is reported with EXPECT, because the fatal ASSERT form cannot be used in a
        // function that returns a value. The caller owns the object and must keep it as long as it
        // uses lines from it.
        auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
        EXPECT_TRUE(run->LoadObject(uuid));
        return run;
    }
    // The run's line of concept C`codigo`.
    static TReciboSueldoDetalleLSD* Linea(TLiquidacionLSD& run, const char* codigo) {
        // Looks in the first slip only, which is enough because the fixture generates the run from
        // a single pay slip. The returned line belongs to the run and must not outlive it.
        auto* slip = static_cast<TReciboSueldoLSD*>(run.GetRecibosLSD()->GetItem(0));
        TEmbededListProperty* lines = slip->GetConceptos();
        for (int i = 0; i < lines->GetCount(); ++i) {
            auto* line = static_cast<TReciboSueldoDetalleLSD*>(lines->GetItem(i));
            if (line->GetConcepto()->GetLinkedUuid().trimmed() == QStringLiteral("C") + QString::fromLatin1(codigo))
                return line;
        }
        // Reported here and answered with null, so callers check the pointer before using it.
        ADD_FAILURE() << "no line of " << codigo;
        return nullptr;
    }
    // What the file's register 03 of concept `codigo` holds from its quantity on.
    QString Registro(const char* codigo) {
        // Loads the run anew, so it sees only what was saved. The code is filled with zeros to ten
        // places to match the key: "51" becomes "0000000051". A code without a register gives an
        // empty text.
        auto run = Run();
        return ByCode(Registers03(*run)).value(QString::fromLatin1(codigo).rightJustified(10, QChar('0')));
    }
    // Types `text` into the line frame's editor of `property`, as an operator does.
    static void Teclear(TReciboSueldoDetalleLSD& line, const char* property, const char* text) {
        // Shows the line in a frame of its own and removes it again. The line stays with its run,
        // so the caller can validate and save it afterwards.
        TPayrollEditFrame* frame = ShowFrame(line, wmEdit);
        ASSERT_NE(frame, nullptr);
        auto* control = Ctl<TsoDouble>(frame, QString::fromLatin1(property));
        ASSERT_NE(control, nullptr);
        auto* edit = control->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selected first so that the typed text replaces the old amount instead of being added to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        // Leaves the editor by keyboard before the frame is deleted, so that the input is finished
        // while the control still exists.
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        delete frame;
    }

    // Key of the generated run, set at the end of SetUp and used by Run() for each fresh load.
    QString uuid;
};

// Takes each amount the whole way: set or typed, validated, saved with the run, read back and
// written as a register. The cases work on the same stored run one after another, so the second
// one on concept 51 starts from the 106000.50 left by the first. Each checks only its own concept.
TEST_F(LsdLineCorrection, EachAmountCorrectedThroughTheLineOrItsFrameReachesTheFile) {
    // The state before any correction, and the key to the texts below: quantity 30 with two
    // decimals as 03000, the unit $, then 105000.00 in cents over 15 digits, the mark C and six
    // blanks.
    EXPECT_EQ(Registro("51"), QStringLiteral("03000$000000010500000C      "));
    struct Case {
        const char* name;
        bool frame;  // typed in the line's frame, else set on the line
        const char* codigo;
        const char* property;
        const char* value;  // a number for the line, the typed text for the frame
        const char* registro;
    };
    // 106000.5 becomes 10600050 cents, and 12345.675 is rounded up to 1234568. Typed amounts use
    // the decimal comma and may carry a thousands point, as in 9.999,99. A withholding is normally
    // marked D; one of -20 is written as 2000 cents without a sign, and the mark turns to C.
    const Case cases[] = {
        {"remunerative, on the line", false, "51", "HABERES_REMUNERATIVOS", "106000.5", "03000$000000010600050C"},
        {"remunerative, typed", true, "51", "HABERES_REMUNERATIVOS", "107000,25", "03000$000000010700025C"},
        {"non-remunerative at a half cent, on the line", false, "52", "HABERES_NO_REMUNERATIVOS", "12345.675",
         "00200$000000001234568C"},
        {"non-remunerative, typed", true, "52", "HABERES_NO_REMUNERATIVOS", "9.999,99", "00200$000000000999999C"},
        {"a withholding below zero, on the line: a credit", false, "54", "RETENCIONES", "-20",
         "00100$000000000002000C"},
        {"a withholding, typed", true, "54", "RETENCIONES", "9876,54", "00100$000000000987654D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = Run();
        TReciboSueldoDetalleLSD* line = Linea(*run, c.codigo);
        ASSERT_NE(line, nullptr);
        if (c.frame) {
            Teclear(*line, c.property, c.value);
        } else {
            // Conversion with a decimal point, whatever the language settings, so these values are
            // written differently from the typed ones.
            line->BasicProperty(QString::fromLatin1(c.property))->SetAsFloat(QString::fromLatin1(c.value).toDouble());
        }
        EXPECT_TRUE(line->Validate())
            << line->PropertyByName(QString::fromLatin1(c.property))->ErrorMessage().toStdString();
        ASSERT_TRUE(run->SaveObject());
        // The six closing blanks are the same in every case and are added here to keep the table
        // short.
        EXPECT_EQ(Registro(c.codigo), QString::fromLatin1(c.registro) + QStringLiteral("      "));
    }
}

// A line may carry money only in the field that fits its concept's kind. Each case breaks this, by
// value or by typing, and must fail in Validate with a message on the wrong field, then also in
// the save of the whole run.
TEST_F(LsdLineCorrection, MoneyWhereTheConceptsKindDoesNotPostItIsRefusedNamingTheField) {
    // The registers of all three lines in one text, so that a change to a line other than the one
    // under test is seen too.
    const QString before = Registro("51") + Registro("52") + Registro("54");
    struct Case {
        const char* name;
        bool frame;
        const char* codigo;
        std::vector<std::pair<const char*, const char*>> amounts;
        const char* refused;  // the property named
        const char* message;
    };
    // In the first case the 100 is where it belongs and the 5 is what is refused, so the message
    // must hang on RETENCIONES. In the other two the line still holds its own amount from the pay
    // slip, and the typed one comes on top. The messages name the kind, the field that should take
    // the money and the one that must be 0.
    const std::vector<Case> cases = {
        {"money in two fields of a remunerative line",
         false,
         "51",
         {{"HABERES_REMUNERATIVOS", "100"}, {"RETENCIONES", "5"}},
         "RETENCIONES",
         "Retenciones: el concepto de la línea es remunerativo; su importe va en H. Remunerativos y Retenciones debe "
         "quedar en 0."},
        {"a non-remunerative line's money typed as remunerative",
         true,
         "52",
         {{"HABERES_REMUNERATIVOS", "500"}},
         "HABERES_REMUNERATIVOS",
         "H. Remunerativos: el concepto de la línea es no remunerativo; su importe va en H. No Remunerativos y H. "
         "Remunerativos debe quedar en 0."},
        {"a withholding typed as non-remunerative",
         true,
         "54",
         {{"HABERES_NO_REMUNERATIVOS", "1"}},
         "HABERES_NO_REMUNERATIVOS",
         "H. No Remunerativos: el concepto de la línea es una retención; su importe va en Retenciones y H. No "
         "Remunerativos debe quedar en 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = Run();
        TReciboSueldoDetalleLSD* line = Linea(*run, c.codigo);
        ASSERT_NE(line, nullptr);
        for (const auto& [property, value] : c.amounts) {
            if (c.frame)
                Teclear(*line, property, value);
            else
                line->BasicProperty(QString::fromLatin1(property))->SetAsFloat(QString::fromLatin1(value).toDouble());
        }
        // Has to run before the message is read, as the text expected on the property is that of
        // this validation.
        EXPECT_FALSE(line->Validate());
        EXPECT_EQ(line->PropertyByName(QString::fromLatin1(c.refused))->ErrorMessage(), QString::fromUtf8(c.message));
        // a save that does not ask the window is refused all the same: nothing is written
        EXPECT_FALSE(run->SaveObject());
        // Read from the stored rows again, not from the object in memory, which still holds the
        // refused amounts. As nothing was written, the next case starts from the same state.
        EXPECT_EQ(Registro("51") + Registro("52") + Registro("54"), before);
    }
}

}  // namespace
