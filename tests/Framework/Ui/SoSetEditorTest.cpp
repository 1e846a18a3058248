// The set editor: items, filling, reading and writing the set value in both editors.
#include "Framework/Ui/SoSetEditor.h"
#include "UiTestSupport.h"

using namespace tarvelo;

namespace {
// Runs the functions of the set editor on a TsoSet, once as a check list and once as a checked
// combo. Each item pairs a one-character code with a description, and FillSetEditor makes the
// editor's lines from the items. SetSetEditorValue then checks the lines whose codes occur in the
// value, and GetSetEditorValue joins the codes of the checked lines. Items have to be added and
// the editor filled before a value is written.
void AddAbc(TsoSet& c) {
    c.SetItems().Add(QChar('A'), QStringLiteral("Alta"));
    c.SetItems().Add(QChar('B'), QStringLiteral("Baja"));
    c.SetItems().Add(QChar('C'), QStringLiteral("Cambio"));
    FillSetEditor(c);
}
}  // namespace

TEST(SoSetItems, AddAndClearRaiseTheChange) {
    TsoSetItems items;
    int changes = 0;
    items.OnChange = [&] { ++changes; };
    items.Clear();
    EXPECT_EQ(changes, 1);  // even when empty
    TsoSetItem* a = items.Add(QChar('A'), QStringLiteral("Alta"));
    EXPECT_EQ(a->Code, QChar('A'));
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(items.Items(0), a);
    EXPECT_EQ(items.Items(1), nullptr);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    // One for the Clear of the empty list, one for Add and one for the second Clear.
    EXPECT_EQ(changes, 3);
}

TEST(SoSetEditor, ValueChecksLinesAndReadsInLineOrder) {
    for (TsoSetEditorKind kind : {sekCheckList, sekCheckedCombo}) {
        SCOPED_TRACE(int(kind));
        TsoSet c(kind);
        AddAbc(c);
        if (c.CheckList()) {
            EXPECT_EQ(c.CheckList()->item(1)->text(), QStringLiteral("Baja"));
            // Selected before the value is written, to show that checking lines A and C does not
            // move the selection.
            c.CheckList()->setCurrentRow(1);
        } else {
            EXPECT_EQ(c.CheckedCombo()->itemText(1), QStringLiteral("B-Baja"));
        }
        SetSetEditorValue(c, QStringLiteral("CA"));
        EXPECT_EQ(GetSetEditorValue(c), QStringLiteral("AC"));
        if (c.CheckList()) {
            EXPECT_EQ(c.CheckList()->currentRow(), 1);  // the selected line again
        } else {
            EXPECT_EQ(c.CheckedCombo()->ShownText(), QStringLiteral("Alta, Cambio"));
        }
        // A code without a line checks nothing, and it also replaces the value: the checks of A
        // and C are gone.
        SetSetEditorValue(c, QStringLiteral("Z"));
        EXPECT_EQ(GetSetEditorValue(c), QString());
        // Checks a line first, so that the empty value has something to clear.
        SetSetEditorValue(c, QStringLiteral("B"));
        SetSetEditorValue(c, QString());
        EXPECT_EQ(GetSetEditorValue(c), QString());
    }
}

TEST(SoSetEditor, ColourAndFont) {
    TsoSet list(sekCheckList);
    SetSetEditorColor(list, Qt::yellow);
    EXPECT_EQ(list.CheckList()->palette().color(QPalette::Base), QColor(Qt::yellow));
    TsoSet combo(sekCheckedCombo);
    SetSetEditorColor(combo, Qt::yellow);
    EXPECT_EQ(combo.CheckedCombo()->Color(), QColor(Qt::yellow));
    QFont bold = combo.CheckedCombo()->font();
    // Inverting the default weight makes the two fonts differ whatever the platform's font is.
    bold.setBold(!bold.bold());
    combo.CheckedCombo()->setFont(bold);
    EXPECT_EQ(GetSetEditorFont(combo).bold(), bold.bold());  // the font the operator sees
}
