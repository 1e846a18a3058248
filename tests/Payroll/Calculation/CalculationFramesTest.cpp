// ctest-labels: ui data
// The edit frames of runs, slips, lines and attendance, offscreen: controls, places and
// tab order; the SAC controls that follow the run's kind; the slip's page "Ganancias"
// that follows its employee; the holiday's calendar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/UiTestSupport.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Payroll/Calculation/Feriado.h"
#include "Payroll/Calculation/GenerationSupport.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/PayrollCalculationFrames.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Model/PayrollEditFrame.h"
#include "Payroll/Model/PayrollFrames.h"
#include "Payroll/Model/PayrollModelFrames.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The class registration comes first, then the frames of the model and of the calculation. It has
// to run before an object is created by class name or asked for its frame. SetUp calls it again
// for each test of the fixture, so the registrations have to stand repetition.
void RegisterFramesOnce() {
    RegisterCalculationOnce();
    RegisterPayrollModelFrames();
    RegisterPayrollCalculationFrames();
}

// The control of the frame that holds `w` ("edt..." or "Paginas"), or none.
QWidget* NamedControl(QWidget* w, QWidget* frame) {
    // Focus often lands on an inner editor, so the climb goes up through the parents to the
    // nearest match. A widget inside edtDETALLE gives edtDETALLE although that grid lies on a page
    // of Paginas, while the tab bar gives Paginas. The frame itself ends the climb and is not
    // matched.
    for (QWidget* c = w; c && c != frame; c = c->parentWidget())
        if (c->objectName().startsWith(QLatin1String("edt")) || c->objectName() == QLatin1String("Paginas")) return c;
    return nullptr;
}

// The text is compared letter by letter with FrameCases, so its format must change together with
// that table. A property reads "edtTIPO 16,43 337x21 lw100 &Tipo:". One without a caption keeps
// the blank after its label width, as in "edtPERIODO_MES 118,16 80x21 lw0 ". Other widgets, such
// as the grid edtRECIBOS, end after the size.
QString Describe(QWidget* w, QWidget* frame) {
    const QRect g = RectIn(w, frame);
    QString text =
        QStringLiteral("%1 %2,%3 %4x%5").arg(w->objectName()).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    if (auto* p = qobject_cast<TsoProperty*>(w))
        text += QStringLiteral(" lw%1 %2").arg(p->LabelWidth()).arg(p->Caption());
    return text;
}

// The controls in tab order (the focus chain), each described once, hidden ones too.
QStringList ControlsInTabOrder(QWidget* frame) {
    QStringList described;
    QList<QWidget*> seen;
    // Qt's focus chain is a ring, so the walk starts after the frame and ends when it comes round
    // to it again.
    for (QWidget* w = frame->nextInFocusChain(); w && w != frame; w = w->nextInFocusChain()) {
        // Widgets that take focus by click alone are not stops of the Tab key and are left out.
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        QWidget* control = NamedControl(w, frame);
        // A control with several focusable children is listed at the first of them. Visibility is
        // not asked, so the hidden SAC controls of a new run still have their place in the list.
        if (!control || seen.contains(control)) continue;
        seen << control;
        described << Describe(control, frame);
    }
    return described;
}

// What one class's frame must look like when opened on a fresh object; the controls are texts as
// Describe writes them.
struct TFrameCase {
    const char* className;
    const char* frameName;
    QSize size;
    QStringList controls;
};

// The order of the controls is part of the expectation: swapping two entries means another tab
// order. Positions are relative to the frame even for controls on a page, so edtDETALLE at 5,59
// lies inside Paginas, which starts at 3,35. An empty list says that the frame has no named
// control in its tab order.
std::vector<TFrameCase> FrameCases() {
    return {
        {"TLiquidacion",
         "Liquidacion",
         {840, 342},
         {"edtPERIODO_MES 118,16 80x21 lw0 ", "edtPERIODO_ANO 204,16 80x21 lw0 ",
          "edtTIPO 16,43 337x21 lw100 &Tipo:", "edtDESCRIPCION 16,70 337x21 lw100 &Descripción:",
          "edtEMPRESA 16,97 337x21 lw100 Empresa:", "edtFECHA_LIQUIDACION 359,16 200x21 lw100 &Fecha Liquidación:",
          "edtFECHA_PAGO 359,43 200x21 lw100 Fecha Pa&go:", "edtPERIODO_ULTIMO_APORTE_MES 458,70 40x21 lw0 ",
          "edtPERIODO_ULTIMO_APORTE_ANO 499,70 60x21 lw0 ",
          "edtFECHA_ULTIMO_DEPOSITO 359,97 200x21 lw100 &Ultimo Depósito:", "edtRECIBOS 16,124 553x205",
          "edtNUMERO 717,16 120x21 lw50 Número:", "edtSAC_SEMESTRE 565,70 140x21 lw55 &Semestre:",
          "edtSAC_ANO 565,97 140x21 lw55 &Año:", "edtTIPO_EMPLEADOS 565,16 140x21 lw60 &Empleados:"}},
        {"TReciboSueldo",
         "ReciboSueldo",
         {620, 480},
         {"Paginas 3,35 600x290", "edtDETALLE 5,59 588x259", "edtDEDUCCIONES 5,59 588x257",
          "edtOBSERVACIONES 5,59 596x262 lw100 &Observaciones:", "edtPERSONAL 10,8 400x21 lw100 &Empleado:",
          "edtHABERES 373,330 231x21 lw110 &H. Remunerativos", "edtDESCUENTOS 373,357 231x21 lw110 Deducciones:",
          "edtASIGNACIONES 373,384 231x21 lw110 &H. No Remunerativos:",
          "edtA_PERCIBIR 373,411 231x21 lw110 &A percibir:",
          "edtCONTRIBUCIONES 373,438 231x21 lw110 &Contribuciones:"}},
        {"TReciboSueldoDetalle",
         "ReciboSueldoDetalle",
         {424, 103},
         {"edtCONCEPTO 10,16 400x21 lw100 &Concepto:", "edtCANTIDAD 10,43 221x21 lw100 &Cantidad:",
          "edtIMPORTE 10,70 221x21 lw100 &Importe:"}},
        {"TReciboSueldoDeduccion",
         "ReciboSueldoDeduccion",
         {424, 105},
         {"edtDEDUCCION 10,16 400x21 lw100 &Deducción:", "edtCANTIDAD 10,43 221x21 lw100 &Cantidad:",
          "edtIMPORTE 10,70 221x21 lw100 &Importe:"}},
        {"TFichada", "Fichada", {320, 240}, {}},
        {"TFeriado", "Feriado", {374, 66}, {"edtNOMBRE 57,8 300x19", "edtFECHA 56,32 121x19"}},
        {"TEmpresaHorario",
         "HorarioEmpresa",
         {270, 105},
         {"edtDIA 16,16 245x21 lw100 &Día:", "edtINICIO 16,43 173x21 lw100 D&esde:",
          "edtFIN 16,70 173x21 lw100 &Hasta:"}},
        {"TAsistenciaPersonal", "AsistenciaPersonal", {270, 105}, {}},
    };
}

// A failed ASSERT leaves the whole test, so the classes after it in the table are not looked at; a
// failed EXPECT lets the loop go on. The trace names the class in either case.
TEST(CalculationFrames, EveryFrameHasItsControlsPlacesAndTabOrder) {
    RegisterFramesOnce();
    for (const TFrameCase& c : FrameCases()) {
        SCOPED_TRACE(c.className);
        const TSystemObjectClass* cls = FindSystemObjectClass(QString::fromLatin1(c.className));
        ASSERT_NE(cls, nullptr);
        // The object stays in scope for the whole iteration because the frame obtained from it is
        // used down to the picture.
        TSystemObjectPtr object = SystemObjectFactory().CreateObject(*cls);
        auto* frame = qobject_cast<QWidget*>(object->GetFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->objectName(), QString::fromLatin1(c.frameName));
        EXPECT_EQ(frame->size(), c.size);
        // The frame is shown and the pending events are handled before measuring, so that sizes
        // and places set while showing are already in effect.
        frame->show();
        QApplication::processEvents();
        EXPECT_EQ(ControlsInTabOrder(frame), c.controls);
        SavePicture(frame, QStringLiteral("frame_") + QString::fromLatin1(c.className));
    }
}

// Base of the tests that need a database as well as frames; Show is their common way to open an
// object's window.
class CalculationFrameRules : public TDatabaseTest {
protected:
    // Runs before each test: the frames must be registered before Show asks for one, and the
    // structure check must come before the tests insert their rows.
    void SetUp() override {
        RegisterFramesOnce();
        RunCalculationStructureCheck();
    }
    template <class T>
    TPayrollEditFrame* Show(T& object, quint8 mode) {
        // The mode is set before the frame is asked for, so it already holds when the frame is
        // built and filled. The result is null when the object's frame is not a TPayrollEditFrame.
        object.WindowMode = mode;
        auto* frame = dynamic_cast<TPayrollEditFrame*>(object.GetFrame());
        if (!frame) return nullptr;
        frame->show();
        // The data goes in once the frame exists, and the events are drained afterwards so that
        // the caller reads settled controls.
        ShowData(object);
        QApplication::processEvents();
        return frame;
    }
};

// The search goes through all levels below the frame. A name that is not found counts as not
// shown, and so does a control whose parent is hidden, because isVisible asks for the ancestors
// too.
bool Shown(QWidget* frame, const char* name) {
    auto* w = frame->findChild<QWidget*>(QString::fromLatin1(name));
    return w && w->isVisible();
}

TEST_F(CalculationFrameRules, TheSacControlsShowOnlyOnAnSacRun) {
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    run->InitNewObject();
    TPayrollEditFrame* frame = Show(*run, wmNew);
    ASSERT_NE(frame, nullptr);
    // One digit for each control, in the order label, semester, year: "111" means that all three
    // are visible and "000" that none is. It is a lambda so that it reads the screen anew after
    // every pick.
    auto sac = [&] {
        return QStringLiteral("%1%2%3")
            .arg(Shown(frame, "lblSAC"))
            .arg(Shown(frame, "edtSAC_SEMESTRE"))
            .arg(Shown(frame, "edtSAC_ANO"));
    };
    EXPECT_EQ(sac(), QStringLiteral("000"));
    auto* tipo = frame->findChild<TsoStringCode*>(QStringLiteral("edtTIPO"));
    ASSERT_NE(tipo, nullptr);
    ASSERT_NE(tipo->List(), nullptr);
    // the operator picks each kind in the combo
    struct Pick {
        const char* caption;
        const char* code;
        const char* sac;
    };
    // SAC comes back between other kinds, so both the showing and the hiding are tried more than
    // once. Two ordinary kinds in a row, V and then Z, check that hidden controls stay hidden.
    for (const Pick& p : {Pick{"SAC", "S", "111"}, Pick{"Segunda quincena/Mes", "M", "000"}, Pick{"SAC", "S", "111"},
                          Pick{"Vacaciones", "V", "000"}, Pick{"Semanal", "Z", "000"}, Pick{"SAC", "S", "111"},
                          Pick{"Otras Liquidaciones", "O", "000"}}) {
        SCOPED_TRACE(p.caption);
        const int index = tipo->List()->findText(QString::fromLatin1(p.caption));
        ASSERT_GE(index, 0);
        // Qt sends activated only for a user's choice, not for setCurrentIndex. Without the emit
        // below, whatever listens to that signal would not hear of the pick.
        tipo->List()->setCurrentIndex(index);
        emit tipo->List()->activated(index);  // as the operator's choice
        QApplication::processEvents();
        // The object must hold the code and not the caption: picking "Semanal" leaves "Z" in it.
        EXPECT_EQ(run->GetTipo()->GetAsString(), QString::fromLatin1(p.code));
        EXPECT_EQ(sac(), QString::fromLatin1(p.sac));
    }
    // a stored SAC run opens with them
    auto* label = frame->findChild<TsoLabel*>(QStringLiteral("lblSAC"));
    // The last pick was "Otras Liquidaciones", so the label is hidden here. It can still be found,
    // and its geometry and font can be read.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), QStringLiteral("SAC"));
    EXPECT_EQ(label->geometry(), QRect(627, 43, 40, 21));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pointSize(), 9);
    // the two period labels focus the month of their pair
    struct Label {
        const char* name;
        QRect place;
        const char* caption;
        const char* focus;
    };
    for (const Label& l :
         {Label{"lblPERIODO", {16, 16, 100, 21}, "&Periodo:", "edtPERIODO_MES"},
          Label{"lblULTIMO_PERIODO", {359, 70, 100, 21}, "&Último Periodo:", "edtPERIODO_ULTIMO_APORTE_MES"}}) {
        SCOPED_TRACE(l.name);
        auto* periodo = frame->findChild<TsoLabel*>(QString::fromLatin1(l.name));
        ASSERT_NE(periodo, nullptr);
        EXPECT_EQ(periodo->geometry(), l.place);
        // Read as UTF-8 because "&Último Periodo:" has a letter outside ASCII, which fromLatin1
        // would split in two.
        EXPECT_EQ(periodo->Caption(), QString::fromUtf8(l.caption));
        auto* month = frame->findChild<QWidget*>(QString::fromLatin1(l.focus));
        ASSERT_NE(periodo->FocusControl(), nullptr);
        // The label may point at the named control itself or at an editor inside it; both put the
        // cursor in the month.
        EXPECT_TRUE(month->isAncestorOf(periodo->FocusControl()) || month == periodo->FocusControl());
    }
    // This run is not loaded from the database: its kind is set before its frame exists. The
    // controls must therefore appear from showing the data, without a pick in the combo.
    auto sacRun = SystemObjectFactory().Create<TLiquidacion>();
    sacRun->InitNewObject();
    sacRun->GetTipo()->SetAsString(QStringLiteral("S"));
    TPayrollEditFrame* sacFrame = Show(*sacRun, wmNew);
    EXPECT_TRUE(Shown(sacFrame, "lblSAC") && Shown(sacFrame, "edtSAC_SEMESTRE") && Shown(sacFrame, "edtSAC_ANO"));
    SavePicture(sacFrame, QStringLiteral("frame_TLiquidacion_SAC"));
}

TEST_F(CalculationFrameRules, TheRunNumberTakesOneToNineMillionAndTheSlipListAddsAndRemoves) {
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    run->InitNewObject();
    TPayrollEditFrame* frame = Show(*run, wmNew);
    ASSERT_NE(frame, nullptr);
    auto* numero = frame->findChild<TsoInteger*>(QStringLiteral("edtNUMERO"));
    ASSERT_NE(numero, nullptr);
    EXPECT_EQ(numero->MinValue(), 1);
    EXPECT_EQ(numero->MaxValue(), 9999999);
    auto* recibos = frame->findChild<TjvObjectList*>(QStringLiteral("edtRECIBOS"));
    ASSERT_NE(recibos, nullptr);
    EXPECT_EQ(recibos->Style(), osEmbeded);
    // A callable converts to true when a handler is attached. The handlers are not run here, so
    // this says that the buttons have something to call, not what it does.
    EXPECT_TRUE(static_cast<bool>(recibos->OnAdd()));
    EXPECT_TRUE(static_cast<bool>(recibos->OnDel()));
    // the list of all slips offers none of them
    auto slip = SystemObjectFactory().Create<TReciboSueldo>();
    // The three flags are joined by "or", so the expectation holds only when all of them are
    // false.
    EXPECT_FALSE(slip->CanAddItems || slip->CanEditItems || slip->CanDelItems);
}

TEST_F(CalculationFrameRules, GeneratingFillsTheSlipGridOfTheRunOnScreen) {
    InsertEmpresa(db, QStringLiteral("EMP"), QString());
    for (const char* e : {"A", "B", "C"}) {
        TEmpleadoFila f;
        f.uuid = QString::fromLatin1(e);
        // The file number follows the letter: 'A' gives 1, 'B' 2 and 'C' 3.
        f.legajo = QString::number(e[0] - 'A' + 1);
        f.nombre = QStringLiteral("Empleado ") + QString::fromLatin1(e);
        Insert(db, f);
    }
    // The run is written by SQL so that it exists without any slip before its window opens.
    db.Exec(
        QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
                       "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS) VALUES ('RUN', 1, '2025-03-31', 'M', "
                       "'Marzo', 'EMP', 3, 2025, 'A', 'T')"));
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    ASSERT_TRUE(run->LoadObject(QStringLiteral("RUN")));
    TPayrollEditFrame* frame = Show(*run, wmEdit);
    ASSERT_NE(frame, nullptr);
    auto* recibos = frame->findChild<TjvObjectList*>(QStringLiteral("edtRECIBOS"));
    ASSERT_NE(recibos, nullptr);
    // An empty grid still counts two rows. The empty row gives way to the first slip, so three
    // slips later make 1 + 3 = 4 rows and not 5.
    EXPECT_EQ(recibos->RowCount(), 2) << "a title row and an empty one";
    // The window is already open when the slips are generated, so the grid has to follow the
    // change without being opened again.
    run->RunContextualAction(0);
    EXPECT_EQ(shell.Errors(), QStringList());
    EXPECT_EQ(recibos->RowCount(), 4) << "a title row and the three slips";
    EXPECT_TRUE(run->GetRecibos()->IsModified()) << "the window offers to save them";
}

TEST_F(CalculationFrameRules, TheSlipShowsGananciasOnlyForAnEmployeeWhoPaysIncomeTax) {
    InsertPersonal(db, QStringLiteral("CON"), true);
    InsertPersonal(db, QStringLiteral("SIN"), false);
    struct Case {
        const char* personal;
        const char* pages;
    };
    // Each expected text lists the visible pages as caption and icon number. The last case has no
    // employee linked, and the page must then be missing just as for one who does not pay.
    for (const Case& c : {Case{"CON", "General:3 Ganancias:8 Observaciones:3"},
                          Case{"SIN", "General:3 Observaciones:3"}, Case{"", "General:3 Observaciones:3"}}) {
        SCOPED_TRACE(c.personal);
        auto slip = SystemObjectFactory().Create<TReciboSueldo>();
        slip->InitNewObject();
        // The employee is linked before the frame is built, so the page's visibility must come
        // from showing the data.
        slip->GetPersonal()->SetLinkedUuid(QString::fromLatin1(c.personal));
        TPayrollEditFrame* frame = Show(*slip, wmView);
        ASSERT_NE(frame, nullptr);
        TPayrollPageControl* pages = frame->Pages();
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(pages->PageTabBar()->height(), TPayrollTabBar::kTabHeight);
        QStringList shown;
        // A hidden page still counts in count() and keeps its index, hence the question for each
        // tab.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i))
                shown << pages->tabText(i) + QChar(':') +
                             QString::number(TPayrollPageControl::PageIconIndex(pages->widget(i)));
        EXPECT_EQ(shown.join(QChar(' ')), QString::fromLatin1(c.pages));
        for (const char* total :
             {"edtHABERES", "edtDESCUENTOS", "edtASIGNACIONES", "edtA_PERCIBIR", "edtCONTRIBUCIONES"}) {
            auto* control = frame->findChild<TsoDouble*>(QString::fromLatin1(total));
            ASSERT_NE(control, nullptr) << total;
            EXPECT_TRUE(control->GetReadOnly()) << total;
        }
        SavePicture(frame, QStringLiteral("frame_TReciboSueldo_") + QString::fromLatin1(c.personal));
    }
}

TEST_F(CalculationFrameRules, TheHolidaysCalendarStartsOnSundayWithItsTitle) {
    auto feriado = SystemObjectFactory().Create<TFeriado>();
    feriado->InitNewObject();
    feriado->GetNombre()->SetAsString(QStringLiteral("Navidad"));
    feriado->GetFecha()->SetAsDate(EncodeDate(2025, 12, 25));
    TPayrollEditFrame* frame = Show(*feriado, wmEdit);
    ASSERT_NE(frame, nullptr);
    auto* fecha = frame->findChild<QDateEdit*>(QStringLiteral("edtFECHA"));
    ASSERT_NE(fecha, nullptr);
    // Qt hands out a calendar widget only while the popup is on, so the two checks after this one
    // rest on it.
    EXPECT_TRUE(fecha->calendarPopup());
    // Qt would otherwise take the first day from the locale, so the result must not depend on the
    // machine's settings.
    EXPECT_EQ(fecha->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(fecha->calendarWidget()->windowTitle(), QStringLiteral("Seleccione una fecha"));
    EXPECT_EQ(fecha->date(), QDate(2025, 12, 25));
    QStringList labels;
    // Only the frame's own labels are wanted, not those inside composite controls. Each text ends
    // with the buddy's name, or with the bare arrow when there is none.
    for (QLabel* l : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        labels << l->objectName() + QChar(' ') + l->text() + QStringLiteral(" ->") +
                      (l->buddy() ? l->buddy()->objectName() : QString());
    EXPECT_EQ(labels, QStringList({"lblNombre &Nombre: ->edtNOMBRE", "lblFecha &Fecha: ->edtFECHA"}));
}

// What the run's or slip's window shows: every text box and every cell of its grids.
QStringList OnScreen(QWidget* frame) {
    // Two such lists are compared to tell whether anything on screen changed. Cells are keyed
    // column first, so "edtRECIBOS[2,3]" is column 2 of row 3, and row 0 is the title.
    QStringList shown;
    for (QLineEdit* e : frame->findChildren<QLineEdit*>()) shown << e->objectName() + QChar('=') + e->text();
    for (TjvObjectList* list : frame->findChildren<TjvObjectList*>())
        for (int r = 0; r < list->RowCount(); ++r)
            for (int c = 0; c < list->ColCount(); ++c)
                shown << list->objectName() + QStringLiteral("[%1,%2]=").arg(c).arg(r) + list->Cell(c, r);
    return shown;
}

TEST_F(CalculationFrameRules, RecalculatingInTheWindowShowsTheNewFiguresOrAfterAFailureTheOldOnes) {
    InsertEmpresa(db, QStringLiteral("EMP"), QString());
    for (const char* e : {"A", "B", "C"}) {
        TEmpleadoFila f;
        f.uuid = QString::fromLatin1(e);
        f.legajo = QString::number(e[0] - 'A' + 1);
        f.nombre = QStringLiteral("Empleado ") + QString::fromLatin1(e);
        // Basic salaries of 1000, 2000 and 3000 for A, B and C.
        f.basico = 1000 * (e[0] - 'A' + 1);
        Insert(db, f);
        Asignar(db, QStringLiteral("S") + f.uuid, f.uuid, QStringLiteral("SUELDO"));
    }
    TConceptoFila c;
    c.uuid = QStringLiteral("SUELDO");
    c.codigo = QStringLiteral("1");
    c.id = QStringLiteral("SUELDO");
    c.descripcion = QStringLiteral("Sueldo");
    c.tipo = QStringLiteral("R");
    // The amount is the basic salary divided by a variable, which gives the test a way to make a
    // single employee's calculation fail. With DIVISOR at 1 the amount equals the salary.
    c.calculo = QStringLiteral("begin CANTIDAD := 1; IMPORTE := BASICO / DIVISOR; end;");
    c.f931 = QStringLiteral("1");
    Insert(db, c);
    InsertVariable(db, QStringLiteral("V"), QStringLiteral("DIVISOR"), 1);
    db.Exec(
        QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
                       "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS) VALUES ('RUN', 1, '2025-03-31', 'M', "
                       "'Marzo', 'EMP', 3, 2025, 'A', 'T')"));
    {
        // A first object generates and saves the slips and is gone at the end of the block, so the
        // window below starts from what was stored.
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        ASSERT_TRUE(run->LoadObject(QStringLiteral("RUN")));
        run->RunContextualAction(0);
        ASSERT_TRUE(run->SaveObject());
    }
    // The salaries double behind the stored slips, so a recalculation must come to 12000 while the
    // database still holds 1000 + 2000 + 3000 = 6000.
    db.Exec(QStringLiteral("UPDATE EMPLEADOS SET SUELDO_BASICO = SUELDO_BASICO * 2"));
    const qint64 stored = db.Count(QStringLiteral("SELECT CAST(SUM(HABERES) AS INTEGER) FROM LIQ_RECIBOS"));
    ASSERT_EQ(stored, 6000);

    auto run = SystemObjectFactory().Create<TLiquidacion>();
    ASSERT_TRUE(run->LoadObject(QStringLiteral("RUN")));
    TPayrollEditFrame* frame = Show(*run, wmEdit);
    ASSERT_NE(frame, nullptr);
    // Actions are called by index, so the caption confirms that number 2 is the recalculation
    // before it is run.
    ASSERT_EQ(run->GetContextualAction(2)->Caption, QStringLiteral("Recalcular Recibos"));
    const QStringList before = OnScreen(frame);
    // Row 3 is the third slip after the title, C's, still with the old 3000.
    ASSERT_TRUE(before.contains(QStringLiteral("edtRECIBOS[2,3]=$ 3.000,00")))
        << before.join(QChar('\n')).toStdString();

    // B's slip fails: A's computed figures go back too
    db.Exec(
        QStringLiteral("INSERT INTO EMPLEADOS_VARIABLES (UUID, PERSONAL, CONCEPTO_VARIABLE, VALOR, ESTADO) VALUES "
                       "('VB', 'B', 'V', 0, 'A')"));
    // B's own value 0 replaces the variable's 1, so B's formula divides 4000 by 0, while A's would
    // give 2000.
    run->RunContextualAction(2);
    QApplication::processEvents();
    ASSERT_EQ(shell.Errors().size(), 1);
    // Only the start of the message is compared: that no slip was changed, and the number and name
    // of the employee who failed.
    EXPECT_TRUE(
        shell.Errors()[0].startsWith(QStringLiteral("No se modificó ningún recibo.\rEmpleado: 2 - Empleado B")));
    // The whole screen is compared, so a new figure left in A's row would show. The run must not
    // count as modified either, or the window would offer to save a failed calculation.
    EXPECT_EQ(OnScreen(frame), before);
    EXPECT_FALSE(run->IsModified());

    // Without B's own value the divisor is 1 again. The shell is cleared as well, since the
    // earlier error would otherwise still be in the list checked below.
    db.Exec(QStringLiteral("DELETE FROM EMPLEADOS_VARIABLES"));
    shell.Clear();
    run->RunContextualAction(2);
    QApplication::processEvents();
    EXPECT_EQ(shell.Errors(), QStringList());
    const QStringList after = OnScreen(frame);
    EXPECT_NE(after, before);
    // C's salary is now 6000, divided by 1.
    EXPECT_TRUE(after.contains(QStringLiteral("edtRECIBOS[2,3]=$ 6.000,00"))) << after.join(QChar('\n')).toStdString();
    EXPECT_TRUE(run->IsModified()) << "the window offers to save";
    // The sum in the database is still 6000 and not 12000: the new figures live in the run's
    // objects until it is saved.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT CAST(SUM(HABERES) AS INTEGER) FROM LIQ_RECIBOS")), stored)
        << "nothing saved before the operator saves";

    // a slip in its own window: its line grid shows the new figures
    const QString uuid = run->GetRecibos()->GetItem(0)->Uuid;
    auto slip = SystemObjectFactory().Create<TReciboSueldo>();
    ASSERT_TRUE(slip->LoadObject(uuid));
    TPayrollEditFrame* slipFrame = Show(*slip, wmEdit);
    ASSERT_NE(slipFrame, nullptr);
    auto* detalle = slipFrame->findChild<TjvObjectList*>(QStringLiteral("edtDETALLE"));
    ASSERT_NE(detalle, nullptr);
    const QStringList slipBefore = OnScreen(slipFrame);
    // For a slip the recalculation is action 0, not 2 as for the run.
    ASSERT_EQ(slip->GetContextualAction(0)->Caption, QStringLiteral("Recalcular Recibos"));
    slip->RunContextualAction(0);
    QApplication::processEvents();
    EXPECT_EQ(shell.Errors(), QStringList());
    EXPECT_NE(OnScreen(slipFrame), slipBefore);
    // Recalculating from the slip's own window leaves the database alone too.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT CAST(SUM(HABERES) AS INTEGER) FROM LIQ_RECIBOS")), stored);
}

}  // namespace
