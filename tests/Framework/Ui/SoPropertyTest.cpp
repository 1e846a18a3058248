// The base of the bound controls: caption, layouts and sizes, highlight, focus and
// the colours and locks a property gives its control.
#include <QLabel>
#include <QLineEdit>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/SoControls.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

// Checks through TsoString what the bound controls share: caption, layout, highlight, enabling,
// focus events and the effects of a linked TBasicProperty. The layout numbers start from a control
// of 250 x 21 without parent, split into a caption of 100 and an editor of 150. Where a property
// is involved, the link is made in both directions, SetControl on the property and SetTag on the
// control, before any state changes. Focus is tested only after the host window is shown and
// active.
TEST(SoProperty, CaptionIsStoredWithOneTrailingBlank) {
    TsoString control;
    control.SetCaption(QStringLiteral("Fecha:"));
    EXPECT_EQ(control.Caption(), QStringLiteral("Fecha:"));
    EXPECT_EQ(control.Label()->Caption(), QStringLiteral("Fecha: "));
    control.SetCaption(QString());
    EXPECT_EQ(control.Caption(), QString());
}

TEST(SoProperty, CaptionAcceleratorFocusesTheEditor) {
    TsoString control;
    control.SetCaption(QStringLiteral("&Código:"));
    // QLabel hands the accelerator of its text to its buddy, so the buddy has to be the inner
    // editor and not the control around it.
    EXPECT_EQ(control.Label()->FocusControl(), control.Editor());
    EXPECT_EQ(control.Label()->InnerLabel()->buddy(), control.Editor());
}

// Sizes ArrangeControls gives a control without parent whose editor is 150 x 21.
TEST(SoProperty, ArrangeControlsSizesByLayout) {
    struct Case {
        TsoLabelLayout layout;
        int width, height;
        bool labelVisible;
    };
    // With the caption at the left the width is 100 + 150 = 250; on top, the height is 22 + 21 =
    // 43; without caption the editor's 150 x 21 is all that remains.
    const Case cases[] = {{llLeft, 250, 21, true}, {llTop, 150, 43, true}, {llNone, 150, 21, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layout));
        TsoString control;
        // The expected sizes are derived from these starting sizes, so the case stops here when
        // they differ.
        ASSERT_EQ(control.Editor()->size(), QSize(150, 21));
        ASSERT_EQ(control.size(), QSize(250, 21));
        control.SetLabelLayout(c.layout);
        control.ArrangeControls();
        EXPECT_EQ(control.size(), QSize(c.width, c.height));
        // The control is never shown, so isVisible would be false in every layout; isHidden tells
        // whether the caption itself was hidden.
        EXPECT_EQ(!control.Label()->isHidden(), c.labelVisible);
        // The editor fills what the caption leaves.
        EXPECT_EQ(control.Editor()->size(), QSize(150, 21));
    }
}

TEST(SoProperty, ArrangeControlsWithParentKeepsTheControlWidth) {
    THostWindow host;
    TsoString control(&host);
    control.setGeometry(10, 10, 320, 21);
    control.SetLabelWidth(120);
    control.ArrangeControls();
    EXPECT_EQ(control.geometry(), QRect(10, 10, 320, 21));
    // With a parent the width of 320 is fixed, and the editor gets what the caption leaves: 320 -
    // 120 = 200.
    EXPECT_EQ(control.Editor()->width(), 200);
    EXPECT_EQ(RectIn(control.Editor(), &control).left(), 120);
}

TEST(SoProperty, LabelLayoutMovesTheCaptionAndKeepsTheBounds) {
    TsoString control;
    control.resize(250, 43);
    control.SetLabelLayout(llTop);
    EXPECT_EQ(control.size(), QSize(250, 43));
    EXPECT_EQ(control.Label()->geometry(), QRect(0, 0, 250, 22));
    EXPECT_EQ(control.Label()->Alignment(), taLeftJustify);
    // The caption takes the upper 22 of the 43 pixels, which leaves 21 for the editor.
    EXPECT_EQ(RectIn(control.Editor(), &control), QRect(0, 22, 250, 21));

    control.SetLabelLayout(llNone);
    EXPECT_EQ(control.size(), QSize(250, 43));
    EXPECT_TRUE(control.Label()->isHidden());
    // Setting the layout alone keeps the bounds, so the editor grows to the full 43 pixels;
    // shrinking the control is left to ArrangeControls.
    EXPECT_EQ(RectIn(control.Editor(), &control), QRect(0, 0, 250, 43));

    control.SetLabelLayout(llLeft);
    EXPECT_FALSE(control.Label()->isHidden());
    EXPECT_EQ(control.Label()->Alignment(), taRightJustify);
    EXPECT_EQ(control.Label()->geometry(), QRect(0, 0, 100, 43));
}

TEST(SoProperty, HilightedDrawsAOnePixelBorder) {
    TsoString control;
    EXPECT_FALSE(control.Hilighted());
    control.SetHilighted(true);
    EXPECT_TRUE(control.Hilighted());
    // The border is the panel showing around an editor that gives up one pixel on each side: 150 -
    // 2 = 148 and 21 - 2 = 19.
    EXPECT_EQ(control.Editor()->geometry(), QRect(1, 1, 148, 19));
    EXPECT_EQ(control.InnerPanel()->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Highlight));
    control.SetHilighted(false);
    EXPECT_FALSE(control.Hilighted());
    EXPECT_EQ(control.Editor()->geometry(), QRect(0, 0, 150, 21));
}

TEST(SoProperty, EnabledActsOnTheEditor) {
    TsoString control;
    control.SetEnabled(false);
    EXPECT_FALSE(control.Enabled());
    EXPECT_FALSE(control.Editor()->isEnabled());
    // Only the editor is disabled; the caption keeps its normal look.
    EXPECT_TRUE(control.Label()->isEnabled());
    control.SetEnabled(true);
    EXPECT_TRUE(control.Enabled());
}

TEST(SoProperty, EnterExitAndDoubleClickOnCaption) {
    THostWindow host;
    TsoString first(&host), second(&host);
    second.move(0, 30);
    QStringList events;
    // A "?" in the list would mean that the event came with another sender than the control.
    first.OnEnter = [&](QObject* s) { events << (s == &first ? "enter" : "?"); };
    first.OnExit = [&](QObject* s) { events << (s == &first ? "exit" : "?"); };
    int dbl = 0;
    first.OnDblClick = [&](QObject* s) { dbl += s == &first; };
    host.ShowActive();

    first.SetFocus();
    EXPECT_TRUE(first.Focused());
    EXPECT_EQ(QApplication::focusWidget(), first.Editor());
    // Moving the focus to the second control is what raises the exit of the first.
    second.SetFocus();
    EXPECT_FALSE(first.Focused());
    EXPECT_EQ(events, QStringList({"enter", "exit"}));

    QTest::mouseDClick(first.Label()->InnerLabel(), Qt::LeftButton);
    EXPECT_EQ(dbl, 1);
}

// What a property does to its bound control: colours by state, lock and tab stop.
TEST(SoProperty, PropertyColoursAndLocksItsControl) {
    TsoString control;
    TBasicProperty property(nullptr);
    property.Name = QStringLiteral("NOMBRE");
    property.SetControl(&control);
    control.SetTag(&property);

    property.SetRequired(true);
    EXPECT_EQ(control.Color(), RgbColor(colors::Yellow));
    EXPECT_EQ(control.FontColor(), RgbColor(colors::Blue));

    property.SetReadOnly(true);
    // Read-only takes precedence over required: the property is still required, yet yellow gives
    // way to silver.
    EXPECT_EQ(control.Color(), RgbColor(colors::Silver));
    EXPECT_EQ(control.FontColor(), RgbColor(colors::Black));
    EXPECT_TRUE(control.GetReadOnly());
    EXPECT_FALSE(control.GetTabStop());
    EXPECT_TRUE(control.LineEdit()->isReadOnly());

    property.SetReadOnly(false);
    EXPECT_FALSE(control.GetReadOnly());
    EXPECT_TRUE(control.GetTabStop());
    // The required state outlived the lock, so its yellow returns without another SetRequired.
    EXPECT_EQ(control.Color(), RgbColor(colors::Yellow));

    control.SetCaption(QStringLiteral("Nombre:"));
    property.SetErrorMessage(QStringLiteral("Debe completar la información del campo (obligatorio)"));
    EXPECT_EQ(control.Color(), RgbColor(colors::Red));
    EXPECT_EQ(control.FontColor(), RgbColor(colors::White));
    // The message is joined to the caption with " - ", and the label again holds one trailing
    // blank.
    EXPECT_EQ(control.Label()->Caption(),
              QStringLiteral("Nombre: - Debe completar la información del campo (obligatorio) "));
    property.SetErrorMessage(QString());
    // The message was only shown in the label: clearing it brings the plain caption back.
    EXPECT_EQ(control.Caption(), QStringLiteral("Nombre:"));
    EXPECT_EQ(control.Color(), RgbColor(colors::Yellow));
}

TEST(SoProperty, DestroyedControlIsForgottenByItsProperty) {
    TBasicProperty property(nullptr);
    {
        // The inner block destroys the control while the property lives on; a pointer kept by the
        // property would dangle at the write below.
        TsoString control;
        control.SetTag(&property);
        property.SetControl(&control);
    }
    EXPECT_EQ(property.Control(), nullptr);
    property.SetAsString(QStringLiteral("x"));  // no control to refresh, no crash
}
