// ctest-labels: ui data
// The edit frames of the reference tables, offscreen: controls, captions, places and
// tab order; the deduction's rules; items added through the embedded lists; the
// geography frames' plain controls; the page icons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ItemWindowsFake.h"
#include "Framework/Ui/ListItemEditing.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/UiTestSupport.h"
#include "Payroll/Model/Banco.h"
#include "Payroll/Model/Deduccion.h"
#include "Payroll/Model/Ganancias.h"
#include "Payroll/Model/GananciasEscala.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/PayrollFrames.h"
#include "Payroll/Model/PayrollModelFrames.h"
#include "Payroll/Model/ReferenceTablesSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// A shell whose lookup window is played by the test.
class TLookupShell : public TRecordingShell {
public:
    // Plays the operator's part in a lookup: it notes the request, then loads the object named by
    // answer into the template. The result is true only if an answer is set and the load succeeds.
    bool Lookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
                const QString&) override {
        // Noted before the answer is looked at, so a cancelled lookup is counted too. An entry
        // reads class|search text|condition.
        lookups << templateObject->ClassName() + QChar('|') + searchText + QChar('|') + condition;
        return !answer.isEmpty() && templateObject->LoadObject(answer);
    }
    // One entry per lookup, in order, so tests can check both how many there were and what was
    // asked.
    QStringList lookups;
    QString answer;  // empty: the operator cancels
};

// The control of the frame that holds `w` ("edt..." or a label), or none.
QWidget* NamedControl(QWidget* w, QWidget* frame) {
    // Climbs from the widget towards the frame and takes the first ancestor whose name starts with
    // edt. This is needed because focus usually sits on an inner editor, while the tests speak of
    // the control around it. The frame itself is never returned.
    for (QWidget* c = w; c && c != frame; c = c->parentWidget())
        if (c->objectName().startsWith(QLatin1String("edt"))) return c;
    return nullptr;
}

// Gives one line per control, for example "edtCODIGO TsoString 3,8 221x21 lw100 &Código:". The
// position is relative to the control's parent, so a list on a tab page, such as edtESCALA, can
// stand at 0,0.
QString Describe(QWidget* w) {
    const QRect g = w->geometry();
    QString text = QStringLiteral("%1 %2 %3,%4 %5x%6")
                       .arg(w->objectName(), BoundClassName(ClassifyControl(w)))
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height());
    // Only TsoProperty controls carry a label of their own. Lists and plain edits end after the
    // size, and the expected texts must leave the rest out for them.
    if (auto* p = qobject_cast<TsoProperty*>(w))
        text += QStringLiteral(" lw%1 %2").arg(p->LabelWidth()).arg(p->Caption());
    return text;
}

// The bound controls in tab order (the focus chain), each described once.
QStringList ControlsInTabOrder(QWidget* frame) {
    // The focus chain is a ring, so the walk ends when it comes back to the frame.
    QStringList described;
    QList<QWidget*> seen;
    for (QWidget* w = frame->nextInFocusChain(); w && w != frame; w = w->nextInFocusChain()) {
        // Only the focus policy counts, not visibility: a control that is hidden at the moment is
        // still listed.
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        QWidget* control = NamedControl(w, frame);
        // A control may hold several widgets that take focus. The first one sets its place in the
        // order and the others are skipped.
        if (!control || seen.contains(control)) continue;
        seen << control;
        described << Describe(control);
    }
    return described;
}

// Each label as designed: "name left,top caption ->edit". A caption wider than its
// place (the workstation's font decides) ends just before its edit instead.
QStringList Labels(QWidget* frame, const QStringList& designed) {
    // Returns the labels in the designed notation, so a list can be compared directly with its
    // expectation. A label that was pushed left to make room for a wide caption is reported at its
    // designed place; any other shift stays visible as a difference.
    QStringList labels;
    // Only labels placed directly on the frame count. The captions inside the Tso controls are
    // deeper in the tree and are covered by Describe.
    for (QLabel* l : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        QWidget* buddy = l->buddy();
        // A label without a buddy fails here too, because each label is expected to belong to an
        // edit.
        EXPECT_TRUE(buddy && l->x() + l->width() <= buddy->x()) << l->objectName().toStdString() << " covers its edit";
        int left = l->x();
        for (const QString& d : designed) {
            // Takes the number between the first blank and the comma: "lblNombre 16,43 &Nombre:
            // ->edtNOMBRE" gives 16.
            const int designedLeft = d.section(QChar(' '), 1, 1).section(QChar(','), 0, 0).toInt();
            // A shift is accepted only to the left, and only if the label ends 3 pixels before its
            // edit or is stopped at 0. With the edit at 69, a label 55 wide may stand at 11, since
            // 11 + 55 = 66, and is reported at its designed 16.
            const bool moved = buddy && left < designedLeft && (l->x() == 0 || l->x() + l->width() == buddy->x() - 3);
            // The blank after the name keeps a label from matching another whose name merely
            // begins the same way.
            if (d.startsWith(l->objectName() + QChar(' ')) && moved) left = designedLeft;
        }
        labels << QStringLiteral("%1 %2,%3 %4 ->%5")
                      .arg(l->objectName())
                      .arg(left)
                      .arg(l->y())
                      .arg(l->text(), buddy ? buddy->objectName() : QStringLiteral("-"));
    }
    return labels;
}

// One frame and its expected look. The size applies both to the widget and to the width and height
// the object declares. Controls are listed in tab order, which need not be their order on the
// screen.
struct TFrameCase {
    const char* className;
    const char* frameName;
    QSize size;
    QStringList controls;
    QStringList labels;
};

// The two lines shared by the plain code tables. The ampersand marks the accelerator and is part
// of the caption, so a frame without one has to pass its own texts, as TCondicion does.
QStringList CodeControls(const char* code = "&Código:", const char* text = "&Descripción:") {
    return {QStringLiteral("edtCODIGO TsoString 3,8 221x21 lw100 ") + QString::fromUtf8(code),
            QStringLiteral("edtDESCRIPCION TsoString 3,35 441x21 lw100 ") + QString::fromUtf8(text)};
}
// Check and number controls take their editor's height (21) when they arrange themselves.
QStringList FlagControls(const char* aporte, const char* contribucion, const char* lastSize = "118x21",
                         const char* code = "&Código:", const char* text = "&Descripción:") {
    // lastSize applies to the CONTRIBUCION box alone. TCondicion passes 221x21 for it while its
    // APORTE box stays at 118x21.
    return CodeControls(code, text) +
           QStringList({QStringLiteral("edtAPORTE TsoBoolean 3,62 118x21 lw100 ") + QString::fromUtf8(aporte),
                        QStringLiteral("edtCONTRIBUCION TsoBoolean 3,85 %1 lw100 ").arg(lastSize) +
                            QString::fromUtf8(contribucion)});
}

// The order inside each list matters. In TDeduccion the tab key goes down to TIPO_IMPORTE at 3,89
// before it reaches IMPORTE at 263,62, although IMPORTE stands higher. Only the three geography
// frames have separate labels to compare; the other rows leave that list empty.
std::vector<TFrameCase> FrameCases() {
    return {
        {"TConceptoF931", "ConceptoF931", {454, 65}, CodeControls(), {}},
        {"TConceptoLSD", "ConceptoLSD", {454, 65}, CodeControls(), {}},
        {"TConvenio", "Convenio", {453, 64}, CodeControls(), {}},
        {"TTipoEmpleador", "TipoEmpleador", {454, 65}, CodeControls(), {}},
        {"TCalificacion", "Calificacion", {456, 68}, CodeControls(), {}},
        {"TTarea", "Tarea", {451, 64}, CodeControls(), {}},
        {"TObraSocial", "ObraSocial", {454, 65}, CodeControls(), {}},
        {"TActividad", "Actividad", {454, 119}, FlagControls("Aporte:", "Contribución:"), {}},
        {"TModalidad", "Modalidad", {454, 119}, FlagControls("&Aporte:", "&Contribución:", "118x21"), {}},
        {"TSiniestrado", "Siniestrado", {454, 119}, FlagControls("&Aporte:", "&Contribución:"), {}},
        {"TCondicion",
         "Condicion",
         {454, 119},
         FlagControls("Aporte:", "Contribución:", "221x21", "Código:", "Descripción:"),
         {}},
        {"TSituacion", "Situacion", {454, 119}, FlagControls("&Aporte:", "&Contribución:"), {}},
        {"TZona",
         "Zona",
         {454, 98},
         {"edtPROVINCIA TsoLinkedObject 0,5 300x21 lw100 Provincia:", "edtCODIGO TsoString 0,32 221x21 lw100 Código:",
          "edtDESCRIPCION TsoString 0,59 441x21 lw100 Descripción:"},
         {}},
        {"TSindicato", "Sindicato", {435, 51}, {"edtNOMBRE TsoString 10,16 400x21 lw100 &Nombre:"}, {}},
        {"TSector",
         "Sector",
         {428, 77},
         {"edtNOMBRE TsoString 24,16 385x21 lw100 &Nombre:",
          "edtCODIGO_CENTRO_COSTOS TsoString 24,43 385x21 lw100 &Centro de Costos:"},
         {}},
        {"TVariable",
         "Variable",
         {431, 78},
         {"edtNOMBRE TsoString 16,16 400x21 lw100 &Nombre:", "edtVALOR TsoDouble 16,43 221x21 lw100 &Valor:"},
         {}},
        {"TDeduccion",
         "Deduccion",
         {483, 129},
         {"edtCODIGO TsoString 3,8 221x21 lw100 &Código:", "edtDESCRIPCION TsoString 3,35 441x21 lw100 &Descripción:",
          "edtTIPO TsoStringCode 3,62 224x21 lw100 &Tipo:",
          "edtTIPO_IMPORTE TsoStringCode 3,89 224x21 lw100 &Tipo de importe:",
          "edtIMPORTE TsoDouble 263,62 181x21 lw60 &Importe:",
          "edtAPLICA_TOPE TsoBoolean 3,116 120x21 lw100 &Aplica tope:",
          "edtPORCENTAJE_TOPE TsoDouble 263,89 181x21 lw60 &% tope:",
          "edtIMPORTE_TOPE TsoDouble 263,116 181x21 lw60 &$ tope:"},
         {}},
        {"TBanco",
         "Banco",
         {464, 341},
         {"edtNUMERO TsoInteger 32,8 221x21 lw100 &Número:",
          "edtDESCRIPCION TsoString 32,33 400x21 lw100 &Descripción:", "edtSUCURSALES TjvObjectList 0,65 464x276"},
         {}},
        {"TBancoSucursal",
         "BancoSucursal",
         {429, 115},
         {"edtNUMERO TsoInteger 16,8 221x21 lw100 &Número:",
          "edtDESCRIPCION TsoString 16,33 400x21 lw100 &Descripción:",
          "edtDIRECCION TsoString 16,60 400x21 lw100 &Dirección:",
          "edtTELEFONO TsoString 16,87 400x21 lw100 &Teléfono:"},
         {}},
        {"TBancoTipoCuenta",
         "BancoTipoCuenta",
         {436, 67},
         {"edtDESCRIPCION TsoString 16,8 400x21 lw100 &Descripción:",
          "edtCODIGO TsoString 16,35 221x21 lw100 &Código:"},
         {}},
        {"TPaises",
         "",
         {390, 73},
         {"edtCODIGO TJvEdit 69,16 121x19", "edtNOMBRE TJvEdit 69,40 300x19"},
         {"lblCodigo 20,19 &Código: ->edtCODIGO", "lblNombre 16,43 &Nombre: ->edtNOMBRE"}},
        {"TProvincias",
         "",
         {374, 83},
         {"edtUUID_PAIS TJvComboEdit 61,8 300x19", "edtCODIGO TJvEdit 61,32 121x19", "edtNOMBRE TJvEdit 61,56 300x19"},
         {"lblPais 23,11 &País: ->edtUUID_PAIS", "lblCodigo 12,35 &Código: ->edtCODIGO",
          "lblNombre 8,59 &Nombre: ->edtNOMBRE"}},
        {"TCiudades",
         "",
         {374, 83},
         {"edtUUID_PROVINCIA TJvComboEdit 61,8 300x19", "edtCODIGO TJvEdit 61,32 121x19",
          "edtNOMBRE TJvEdit 61,56 300x19"},
         {"lblProvincia 8,11 &Provincia: ->edtUUID_PROVINCIA", "lblCodigo 12,35 &Código: ->edtCODIGO",
          "lblNombre 8,59 &Nombre: ->edtNOMBRE"}},
        {"TGanancias",
         "Ganancias",
         {620, 350},
         {"edtPERIODO_ANO TsoInteger 113,8 80x21 lw0 ",
          "edtDESCRIPCION TsoString 240,8 300x21 lw110 &Descripción: ", "edtESCALA TjvObjectList 0,0 588x257"},
         {}},
        {"TGananciasEscala",
         "GananciasEscala",
         {257, 175},
         {"edtDE_MAS_DE TsoDouble 0,14 221x21 lw100 de màs de", "edtHASTA TsoDouble 0,41 221x21 lw100 hasta",
          "edtFIJO TsoDouble 0,68 221x21 lw100 $", "edtPORCENTAJE TsoDouble 0,95 221x21 lw100 %",
          "edtSOBRE_EXCEDENTE TsoDouble 0,122 221x21 lw100 sobre excedente"},
         {}},
    };
}

// Called by every test or fixture that needs the classes, because a test may run alone or in any
// order. The frame registration is therefore repeated and has to bear that.
void RegisterOnce() {
    RegisterProgramClassesOnce();
    RegisterPayrollModelFrames();
}

// A frame shown in a window of its own, as the edit windows host it.
QWidget* ShowInItsWindow(TSystemObject& object) {
    // Returns null if the object gives no widget, so callers check the result before they go on.
    auto* frame = qobject_cast<QWidget*>(object.GetFrame());
    if (!frame) return nullptr;
    frame->show();
    (void)QTest::qWaitForWindowExposed(frame);
    // The data is put into the controls once the window is up, and pending events are then
    // handled, so the caller finds the frame in its settled state.
    ShowData(object);
    QApplication::processEvents();
    return frame;
}

// Asks isHidden and not isVisible, because only an explicit hide of this control matters, not
// whether its window is on the screen. A property without a control counts as not shown.
bool Shown(TSystemObject& object, const char* property) {
    auto* control = qobject_cast<QWidget*>(object.FindControl(QString::fromLatin1(property)));
    return control && !control->isHidden();
}

// Needs no database: it builds one frame per class and compares size, controls and labels with the
// expected texts.
TEST(ReferenceFrameLayout, EveryFrameHasItsControlsCaptionsPlacesAndTabOrder) {
    RegisterOnce();
    const auto cases = FrameCases();
    // Keeps a lost row from passing unnoticed.
    ASSERT_EQ(cases.size(), 25u);
    for (const TFrameCase& c : cases) {
        SCOPED_TRACE(c.className);
        const TSystemObjectClass* cls = FindSystemObjectClass(QString::fromLatin1(c.className));
        ASSERT_NE(cls, nullptr);
        TSystemObjectPtr object = SystemObjectFactory().CreateObject(*cls);
        auto* frame = qobject_cast<QWidget*>(object->GetFrame());
        ASSERT_NE(frame, nullptr);
        // A layout normally places its widgets when the window is shown. It is activated here
        // because the positions are read before that.
        if (frame->layout()) frame->layout()->activate();
        EXPECT_EQ(frame->objectName(), QString::fromLatin1(c.frameName));
        EXPECT_EQ(frame->size(), c.size);
        // The object declares the size too, and both must agree.
        EXPECT_EQ(QSize(object->FrameWidth, object->FrameHeight), c.size);
        EXPECT_EQ(ControlsInTabOrder(frame), c.controls);
        // The designed labels go in twice: as the expectation, and as the guide to which shifts
        // are acceptable.
        EXPECT_EQ(Labels(frame, c.labels), c.labels);
        // a picture of the frame for a look (build/tests/pictures)
        frame->show();
        // The picture comes after the checks, so showing the frame cannot affect what they
        // measure. Each class gets its own file name, such as frame_TBanco.
        SavePicture(frame, QStringLiteral("frame_") + QString::fromLatin1(c.className));
    }
}

// Covers what the list of controls leaves out for this frame: the panel, the separate period
// label, the page with its icon, and how the list follows a resize.
TEST(ReferenceFrameLayout, TheScaleFrameHasItsPanelAndOnePageWithIconZero) {
    RegisterOnce();
    auto scale = SystemObjectFactory().Create<TGanancias>();
    auto* frame = qobject_cast<QWidget*>(scale->GetFrame());
    ASSERT_NE(frame, nullptr);
    auto* panel = frame->findChild<QWidget*>(QStringLiteral("Panel1"));
    ASSERT_NE(panel, nullptr);
    // The panel takes the top 35 pixels, and the page control checked below starts right under it
    // at y 35.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 620, 35));
    // The period control has a label width of 0, so its caption comes from this separate label.
    auto* label = frame->findChild<TsoLabel*>(QStringLiteral("lblPERIODO"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), QRect(7, 8, 100, 21));
    EXPECT_EQ(label->Caption(), QStringLiteral("&Periodo:"));
    auto* periodo = frame->findChild<TsoInteger*>(QStringLiteral("edtPERIODO_ANO"));
    ASSERT_NE(periodo, nullptr);
    // Focus goes to the editor inside the period control, hence the test for an ancestor and not
    // for the same widget.
    EXPECT_TRUE(periodo->isAncestorOf(label->FocusControl())) << "the label's accelerator focuses the period";

    auto* pages = frame->findChild<TPayrollPageControl*>(QStringLiteral("Paginas"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->geometry(), QRect(3, 35, 600, 290));
    ASSERT_EQ(pages->count(), 1);
    EXPECT_EQ(pages->widget(0)->objectName(), QStringLiteral("pgEscala"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Escala"));
    EXPECT_EQ(TPayrollPageControl::PageIconIndex(pages->widget(0)), 0);
    // Compared as images, since two pixmaps cannot be compared for equal content directly.
    EXPECT_EQ(pages->tabIcon(0).pixmap(16, 16).toImage(), PayrollPageIconPixmap(0).toImage());
    EXPECT_EQ(pages->PageTabBar()->tabRect(0).height(), 24);
    EXPECT_EQ(pages->currentIndex(), 0);

    // the list follows the frame's size
    auto* list = frame->findChild<TjvObjectList*>(QStringLiteral("edtESCALA"));
    ASSERT_NE(list, nullptr);
    frame->show();
    QApplication::processEvents();
    // Measured after the first show, when the layout has settled, so that the growth is counted
    // from the real size.
    const QSize before = list->size();
    // The frame grows from 620x350 to 720x450. The extra 100 pixels each way must reach the list
    // in full, and the page control goes from 600x290 to 700x390.
    frame->resize(720, 450);
    QApplication::processEvents();
    EXPECT_EQ(list->size(), before + QSize(100, 100));
    EXPECT_EQ(pages->size(), QSize(700, 390));
}

// Checks that each icon exists, is partly transparent and differs from the others, and that a
// wrong number is answered with nothing.
TEST(PayrollPageIcons, FifteenDistinctPicturesOfSixteenPixels) {
    std::vector<QImage> images;
    for (int i = 0; i < kPayrollPageIconCount; ++i) {
        SCOPED_TRACE(i);
        const QPixmap pixmap = PayrollPageIconPixmap(i);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(16, 16));
        // All pictures are brought to one format first, so that the alpha values can be read and
        // the comparison depends on pixels alone.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // Counts the pixels that are not fully transparent. Of the 256 in a picture at least 31
        // must be drawn and at least one left clear.
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 30) << "a picture, not an empty square";
        EXPECT_LT(drawn, 256) << "a transparent background around it";
        for (const QImage& other : images) EXPECT_NE(image, other);
        // Added only after the comparison, so a picture is never compared with itself and each
        // pair is compared once.
        images.push_back(image);
        EXPECT_FALSE(PayrollPageIcon(i).isNull());
    }
    // An index without a picture gives a null pixmap and a null icon instead of an error, so a
    // caller can tell by isNull.
    for (int wrong : {-1, 15, 100}) {
        EXPECT_TRUE(PayrollPageIconPixmap(wrong).isNull());
        EXPECT_TRUE(PayrollPageIcon(wrong).isNull());
    }
}

// Tab colours follow three states: current, other and disabled. The second half checks that a
// hidden page keeps its index.
TEST(PayrollPageIcons, TheActiveTabIsDrawnInTheHighlightColourAndHiddenPagesKeepTheirPlace) {
    TPayrollPageControl pages;
    pages.resize(400, 200);
    QWidget* general = pages.AddPage("pgGeneral", "General", 0);
    QWidget* ganancias = pages.AddPage("pgGanancias", "Ganancias", 8);
    pages.AddPage("pgVariables", "Variables", 11);
    // The first page added becomes the current one, which is why tab 0 is expected in the
    // highlight colour.
    EXPECT_EQ(pages.currentWidget(), general);
    // The colour group is named in each expectation, so the result does not depend on whether the
    // control happens to be active.
    const QPalette pal = pages.PageTabBar()->palette();
    EXPECT_EQ(pages.PageTabBar()->tabTextColor(0), pal.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(pages.PageTabBar()->tabTextColor(1), pal.color(QPalette::Active, QPalette::WindowText));
    pages.setCurrentIndex(2);
    EXPECT_EQ(pages.PageTabBar()->tabTextColor(2), pal.color(QPalette::Active, QPalette::Highlight));
    // The tab left behind must lose the highlight, not only the new one gain it.
    EXPECT_EQ(pages.PageTabBar()->tabTextColor(0), pal.color(QPalette::Active, QPalette::WindowText));
    pages.setTabEnabled(1, false);
    // After a tab is disabled the test asks for the new colours explicitly; the change of page
    // above needed no such call.
    pages.PageTabBar()->RefreshTextColors();
    EXPECT_EQ(pages.PageTabBar()->tabTextColor(1), pal.color(QPalette::Disabled, QPalette::WindowText));

    pages.SetPageVisible(ganancias, false);
    // The page is asked for by its old index 1 while it is hidden. If hiding removed it, Variables
    // would have moved to that place.
    EXPECT_FALSE(pages.isTabVisible(1));
    pages.SetPageVisible(ganancias, true);
    EXPECT_TRUE(pages.isTabVisible(1));
    EXPECT_EQ(pages.indexOf(ganancias), 1);
    EXPECT_EQ(TPayrollPageControl::PageIconIndex(ganancias), 8);
}

// Gives the frame tests a database with its tables, a shell that answers lookups, and item windows
// that a script can play. Members are built in the order shell, database, windows and destroyed in
// reverse, so the shell outlives the other two.
class ReferenceFrames : public ::testing::Test {
protected:
    // The default argument lets plain TEST_F tests use the fixture without choosing a kind of
    // window.
    explicit ReferenceFrames(TItemWindowsUnder under = TItemWindowsUnder::Scripted) : windows(under) {
        RegisterOnce();
        db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=F"});
        // The classes have to be registered and the database open by now, since this step makes
        // the tables the tests save to.
        RunStructureCheck();
    }
    TLookupShell shell;
    TTestDatabase db;
    TScriptedItemWindows windows;
};

// Items added through a frame's list: with the scripted item windows, the record windows
// the shell installs and the framework's own dialogs.
class ReferenceFrameLists : public ReferenceFrames, public ::testing::WithParamInterface<TItemWindowsUnder> {
protected:
    // The parameter is needed while the base is still being built. Googletest keeps it in a static
    // member, so it can be read this early.
    ReferenceFrameLists() : ReferenceFrames(GetParam()) {}
};

// Each TEST_P of this fixture runs three times, once per kind of window, and must give the same
// rows each time.
INSTANTIATE_TEST_SUITE_P(ItemWindows, ReferenceFrameLists,
                         ::testing::Values(TItemWindowsUnder::Scripted, TItemWindowsUnder::RecordWindows,
                                           TItemWindowsUnder::Dialogs),
                         ItemWindowsName);

// Two independent rules are checked: type G shows the amount, and the cap mark shows both cap
// fields. Hiding a field must never change its value.
TEST_F(ReferenceFrames, TheDeductionShowsTheAmountAndTheCapsByItsTypeAndCap) {
    auto d = SystemObjectFactory().Create<TDeduccion>();
    d->InitNewObject();
    d->WindowMode = wmNew;
    // without a frame the rules do nothing (and fail on nothing)
    d->GetTipo()->SetAsString("G");
    d->GetAplicaTope()->SetAsBoolean(true);
    // Type and mark go back to P and off, so the first step below starts from the state its text
    // describes.
    d->GetTipo()->SetAsString("P");
    d->GetAplicaTope()->SetAsBoolean(false);

    QWidget* frame = ShowInItsWindow(*d);
    ASSERT_NE(frame, nullptr);
    // amount tells whether IMPORTE is shown, caps does so for both cap fields together.
    struct TStep {
        const char* what;
        std::function<void()> act;
        bool amount, caps;
    };
    auto* tipo = qobject_cast<TsoStringCode*>(d->FindControl("TIPO"));
    auto* tope = qobject_cast<TsoBoolean*>(d->FindControl("APLICA_TOPE"));
    ASSERT_TRUE(tipo && tope);
    // Setting the code is only half of an operator's choice. The activated signal is sent by hand
    // because Qt's combo box emits it for a user's pick and not for one made by code.
    auto choose = [&](QChar code) {
        tipo->SetCode(code);
        emit tipo->List()->activated(tipo->ItemIndex());  // as the operator's choice
        QApplication::processEvents();
    };
    // The steps run in order and share one object. The amount typed in the third step is hidden by
    // the fourth, and its value is checked after the last one.
    const std::vector<TStep> steps = {
        {"a new deduction: particular, without cap", [] {}, false, false},
        {"General", [&] { choose('G'); }, true, false},
        {"an amount typed", [&] { d->GetImporte()->SetAsFloat(1500); }, true, false},
        {"Particular again", [&] { choose('P'); }, false, false},
        {"cap ticked", [&] { QTest::mouseClick(tope->CheckBox(), Qt::LeftButton); }, false, true},
        {"cap cleared", [&] { QTest::mouseClick(tope->CheckBox(), Qt::LeftButton); }, false, false},
        {"cap ticked again", [&] { tope->CheckBox()->click(); }, false, true},
    };
    // An empty action is allowed, so the first row checks the frame just as it was opened.
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Shown(*d, "IMPORTE"), s.amount);
        EXPECT_EQ(Shown(*d, "PORCENTAJE_TOPE"), s.caps);
        EXPECT_EQ(Shown(*d, "IMPORTE_TOPE"), s.caps);
    }
    EXPECT_EQ(d->GetTipo()->GetAsString(), "P");
    EXPECT_TRUE(d->GetAplicaTope()->GetAsBoolean());
    EXPECT_DOUBLE_EQ(d->GetImporte()->GetAsFloat(), 1500) << "the hidden amount keeps its value";

    // the hidden amount is saved like the others
    d->GetCodigo()->SetAsString("01");
    d->GetDescripcion()->SetAsString("Cuota sindical");
    d->GetImporteTope()->SetAsFloat(200);
    ASSERT_TRUE(d->Validate());
    ASSERT_TRUE(d->SaveObject());
    // Amounts come back with four decimals. PORCENTAJE_TOPE was never set and is not selected,
    // since in SQL a null joined with || would make the whole text null.
    EXPECT_EQ(db.Scalar("SELECT TIPO || '|' || IMPORTE || '|' || APLICA_TOPE || '|' || IMPORTE_TOPE FROM DEDUCCIONES"),
              "P|1500.0000|T|200.0000");

    // shown again: the rules apply to the loaded values before the frame shows
    auto loaded = SystemObjectFactory().Create<TDeduccion>(nullptr, d->Uuid);
    loaded->WindowMode = wmEdit;
    ASSERT_NE(ShowInItsWindow(*loaded), nullptr);
    // The stored row has type P and the cap mark on, so the amount is hidden and both caps are
    // shown without any change by the operator.
    EXPECT_FALSE(Shown(*loaded, "IMPORTE"));
    EXPECT_TRUE(Shown(*loaded, "PORCENTAJE_TOPE"));
    EXPECT_TRUE(Shown(*loaded, "IMPORTE_TOPE"));
    // and once its frame is gone, changes touch nothing
    delete loaded->Frame();
    // The rules run again on these changes and must cope with having no controls; FindControl
    // answers null once the frame is gone.
    loaded->GetTipo()->SetAsString("G");
    loaded->GetAplicaTope()->SetAsBoolean(false);
    EXPECT_EQ(loaded->FindControl("IMPORTE"), nullptr);
}

// A bank gets a branch and a tax scale gets a bracket, each entered in the item window that the
// list opens. Both parents are then saved, and the rows are read back joined with their parent.
TEST_P(ReferenceFrameLists, BranchesAndBracketsAreAddedThroughTheirListsAndSavedWithTheirBackLinks) {
    auto bank = SystemObjectFactory().Create<TBanco>();
    bank->InitNewObject();
    bank->WindowMode = wmNew;
    ASSERT_NE(ShowInItsWindow(*bank), nullptr);
    EXPECT_EQ(bank->Filters().GetCurrentFilter()->Caption, "General");
    auto* numero = qobject_cast<TsoInteger*>(bank->FindControl("NUMERO"));
    ASSERT_NE(numero, nullptr);
    bank->GetNumero()->SetAsInteger(900);
    bank->GetDescripcion()->SetAsString("BANCO DE PRUEBA");
    auto* branches = qobject_cast<TjvObjectList*>(bank->FindControl("SUCURSALES"));
    ASSERT_NE(branches, nullptr);
    // Stands for the operator in the item window and has to be set before the list is asked to
    // add. Returning 1 leaves the item in the list, as the count below shows.
    windows.script = [](TItemWindowRequest& r) {
        // the branch's own frame is what the window shows
        EXPECT_NE(r.object->GetFrame(), nullptr);
        EXPECT_EQ(r.object->Frame()->objectName(), "BancoSucursal");
        r.object->BasicProperty("NUMERO")->SetAsInteger(12);
        r.object->BasicProperty("DESCRIPCION")->SetAsString("Centro");
        r.object->BasicProperty("TELEFONO")->SetAsString("0341-4400000");
        return 1;
    };
    // The script runs within this call, so its checks and values are done when the next line is
    // reached.
    AddEmbededListItem(branches);
    ASSERT_EQ(bank->GetSucursales()->GetCount(), 1);
    EXPECT_EQ(branches->RowCount(), 2) << "the title row and the branch";
    ASSERT_TRUE(bank->Validate());
    ASSERT_TRUE(bank->SaveObject());
    // The inner join gives a row only if the branch holds the uuid of its bank, so this also
    // proves the back link.
    EXPECT_EQ(db.Column("SELECT S.NUMERO || '|' || S.DESCRIPCION || '|' || S.TELEFONO || '|' || B.NUMERO FROM "
                        "BANCO_SUCURSAL S JOIN BANCOS B ON B.UUID=S.BANCO"),
              QStringList({"12|Centro|0341-4400000|900"}));

    auto scale = SystemObjectFactory().Create<TGanancias>();
    scale->InitNewObject();
    scale->WindowMode = wmNew;
    ASSERT_NE(ShowInItsWindow(*scale), nullptr);
    scale->GetDescripcion()->SetAsString("Escala anual");
    auto* brackets = qobject_cast<TjvObjectList*>(scale->FindControl("ESCALA"));
    ASSERT_NE(brackets, nullptr);
    // Replaces the branch script; from here each item window is filled in as a bracket.
    windows.script = [](TItemWindowRequest& r) {
        EXPECT_EQ(r.object->Frame()->objectName(), "GananciasEscala");
        auto* bracket = static_cast<TGananciasEscala*>(r.object);
        // Compared as a value and not as a number, so that a real 0 is told apart from null. The
        // percentage, by contrast, starts as null.
        EXPECT_EQ(bracket->GetHasta()->GetValue(), TValue(0.0)) << "a new bracket starts at 0";
        EXPECT_TRUE(bracket->GetPorcentaje()->IsNull());
        bracket->GetHasta()->SetAsFloat(2000000);
        bracket->GetPorcentaje()->SetAsFloat(5);
        return 1;
    };
    AddEmbededListItem(brackets);
    ASSERT_TRUE(scale->SaveObject());
    // DE_MAS_DE was not touched by the script and is stored with its starting value, hence 0.0000
    // at the front.
    EXPECT_EQ(db.Column("SELECT E.DE_MAS_DE || '|' || E.HASTA || '|' || E.PORCENTAJE || '|' || G.DESCRIPCION FROM "
                        "GANANCIAS_ESCALA E JOIN GANANCIAS G ON G.UUID=E.GANANCIAS"),
              QStringList({"0.0000|2000000.0000|5.0000|Escala anual"}));
}

// A province is entered through plain edits, and its country is found in three ways: by a code,
// through the lookup for an ambiguous text, and through the button.
TEST_F(ReferenceFrames, GeographyFramesBindPlainEditsAndTheCountryIsResolvedOrLookedUp) {
    // Saves one country and returns its uuid. The save is checked with EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    auto make = [](const char* code, const char* name) {
        auto country = SystemObjectFactory().Create<TPaises>();
        country->InitNewObject();
        country->BasicProperty("CODIGO")->SetAsString(code);
        country->BasicProperty("NOMBRE")->SetAsString(name);
        EXPECT_TRUE(country->SaveObject());
        return country->Uuid;
    };
    const QString ar = make("AR", "Argentina");
    const QString uy = make("UY", "Uruguay");
    // Its uuid is not needed. The country exists so that the text Urug fits two names.
    make("UR", "Uruguay del Norte");

    auto province = SystemObjectFactory().Create<TProvincias>();
    province->InitNewObject();
    province->WindowMode = wmNew;
    QWidget* frame = ShowInItsWindow(*province);
    ASSERT_NE(frame, nullptr);
    auto* pais = qobject_cast<QLineEdit*>(province->FindControl("UUID_PAIS"));
    auto* codigo = qobject_cast<QLineEdit*>(province->FindControl("CODIGO"));
    auto* nombre = qobject_cast<QLineEdit*>(province->FindControl("NOMBRE"));
    ASSERT_TRUE(pais && codigo && nombre);
    // Checked once here because the button is triggered further down without another test for
    // null.
    ASSERT_NE(ComboButton(pais), nullptr);
    auto* link = static_cast<TLinkedObjectProperty*>(province->PropertyByName("UUID_PAIS"));

    // Selects the old content first, so that typing replaces it; the country field is filled twice
    // in this test.
    auto type = [&](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QApplication::processEvents();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QApplication::processEvents();
    };
    type(codigo, "SF");
    type(nombre, "Santa Fe");
    EXPECT_EQ(province->BasicProperty("CODIGO")->GetAsString(), "SF");
    EXPECT_EQ(province->BasicProperty("NOMBRE")->GetAsString(), "Santa Fe");

    // a code found once resolves at once
    type(pais, "AR");
    // Moving the focus away is what ends the entry, and the link is checked only after that.
    codigo->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(link->GetLinkedUuid(), ar);
    EXPECT_TRUE(shell.lookups.isEmpty());

    // a text that names two countries goes to the lookup window, which picks one
    shell.answer = uy;
    type(pais, "Urug");
    codigo->setFocus();
    QApplication::processEvents();
    // An ASSERT, because the next line reads the first entry of the list.
    ASSERT_EQ(shell.lookups.size(), 1);
    // Only the class and the typed text are compared; the condition that follows them is left
    // open.
    EXPECT_TRUE(shell.lookups[0].startsWith("TPaises|Urug")) << shell.lookups[0].toStdString();
    EXPECT_EQ(link->GetLinkedUuid(), uy);

    // the ellipsis button opens the lookup too
    shell.answer = ar;
    ComboButton(pais)->trigger();
    QApplication::processEvents();
    // Exactly one more lookup: the button asks even though the field already holds a country.
    EXPECT_EQ(shell.lookups.size(), 2);
    EXPECT_EQ(link->GetLinkedUuid(), ar);

    ASSERT_TRUE(province->Validate());
    ASSERT_TRUE(province->SaveObject());
    // The last choice counts: the province was linked to Argentina, then Uruguay, then Argentina
    // again through the button.
    EXPECT_EQ(db.Scalar("SELECT P.NOMBRE || '|' || C.NOMBRE FROM PROVINCIAS P JOIN PAISES C ON C.UUID=P.UUID_PAIS"),
              "Santa Fe|Argentina");

    // the accelerator of a label focuses its edit
    auto* lblNombre = frame->findChild<QLabel*>("lblNombre");
    ASSERT_NE(lblNombre, nullptr);
    EXPECT_EQ(lblNombre->buddy(), nombre);
}

}  // namespace
