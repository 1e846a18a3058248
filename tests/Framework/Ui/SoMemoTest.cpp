// The memo control in its three modes.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/RichText.h"
#include "Framework/Ui/SoMemo.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {
// Drives one TsoMemo per test through its plain text, HTML and RTF modes and compares what goes
// into SetText with what Text reads back and with the paragraphs or tables of the Qt document.
// SetEditMode decides which editor is in use, so the tests reach PlainEditor in plain mode and
// RichEditor after choosing memHTML or memRTF. Blocks turns a document into a list of untrimmed
// paragraph texts, so a whole document is compared in one step. Tests that type show the host
// window and focus the memo first.
QStringList Blocks(const QTextDocument* doc) {
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
}
}  // namespace

TEST(SoMemo, PlainTextKeepsItsLines) {
    TsoMemo c;
    int changes = 0;
    c.OnChange = [&](QObject* s) { changes += s == &c; };
    // The CR LF pair has to count as one break: two blocks, not three, and the same pair again
    // when Text reads it back.
    c.SetText(QStringLiteral("primera\r\nsegunda"));
    EXPECT_EQ(c.PlainEditor()->document()->blockCount(), 2);
    EXPECT_EQ(c.Text(), QStringLiteral("primera\r\nsegunda"));
    // The handler adds 1 only when the sender is the memo itself; how many notifications one write
    // raises is left open.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(c.PlainEditor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(c.PlainEditor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST(SoMemo, MaxLengthCutsTypedAndPastedText) {
    THostWindow host;
    TsoMemo c(&host);
    host.ShowActive();
    c.SetMaxLength(5);
    c.SetFocus();
    QTest::keyClicks(c.PlainEditor(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(c.Text(), QStringLiteral("abcde"));
    // Goes straight into the editor without key events. It already holds five characters, so the
    // total must stay 5; which five remain is not checked.
    c.PlainEditor()->insertPlainText(QStringLiteral("xyz"));
    EXPECT_EQ(c.Text().size(), 5);
}

TEST(SoMemo, HtmlModeShowsParagraphsNeverRawRtf) {
    TsoMemo c;
    c.SetEditMode(memHTML);
    c.SetText(QStringLiteral("Hola<br>Mundo"));
    const QTextDocument* doc = c.RichEditor()->document();
    EXPECT_EQ(Blocks(doc), QStringList({"Hola", "Mundo "}));
    EXPECT_FALSE(doc->toPlainText().contains(QStringLiteral("rtf")));
    // Unchanged by the operator, the text reads back as what was loaded.
    EXPECT_EQ(c.Text(), HtmlToRtf(QStringLiteral("Hola<br>Mundo")));
}

TEST(SoMemo, HtmlTableBecomesOneRowOfTwoCells) {
    TsoMemo c;
    c.SetEditMode(memHTML);
    c.SetText(QStringLiteral("<table width=\"100%\"><tr><td>Sueldo</td><td>$ 1.500,00</td></tr></table>"));
    const QTextDocument* doc = c.RichEditor()->document();
    QTextTable* table = nullptr;
    // The root frame yields blocks as well as child frames. For a block currentFrame is null, and
    // qobject_cast passes the null on.
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame())) table = t;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text().trimmed(), QStringLiteral("Sueldo"));
    EXPECT_FALSE(doc->toPlainText().contains(QStringLiteral("width")));
    EXPECT_FALSE(doc->toPlainText().contains(QStringLiteral("\\cell")));
}

TEST(SoMemo, RtfModeKeepsContentOnEmptyWriteAndWritesEdits) {
    THostWindow host;
    TsoMemo c(&host);
    host.ShowActive();
    c.SetEditMode(memRTF);
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\pard Texto {\\b fuerte}\\par}");
    c.SetText(rtf);
    EXPECT_EQ(c.RichEditor()->toPlainText(), QStringLiteral("Texto fuerte"));
    EXPECT_EQ(c.Text(), rtf);
    c.SetText(QString());
    EXPECT_EQ(c.Text(), rtf);

    c.SetFocus();
    // Typing has to continue after "fuerte"; " y m" typed plus "ás" inserted must read back as " y
    // más".
    c.RichEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(c.RichEditor(), QStringLiteral(" y m"));
    c.RichEditor()->insertPlainText(QString::fromUtf8("ás"));
    const QString written = c.Text();
    EXPECT_TRUE(LooksLikeRtf(written));
    // The written RTF is parsed again instead of compared as a string, so the check does not
    // depend on the control words chosen by the writer.
    const TRtfModel m = ReadRtf(written);
    ASSERT_GE(m.ParagraphCount(), 1);
    EXPECT_EQ(m.blocks[0].paragraph.PlainText(), QString::fromUtf8("Texto fuerte y más"));
    // Colours of the property are not applied to rich text.
    const QColor before = c.Color();
    c.SetColor(Qt::yellow);
    EXPECT_EQ(c.Color(), before);
}

TEST(SoMemo, SwitchingToHtmlConvertsTheKeptText) {
    TsoMemo c;
    c.SetText(QStringLiteral("uno<br>dos"));
    // Set while the plain editor is in use, so the rich editor that follows has to take the lock
    // over.
    c.SetReadOnly(true);
    c.SetEditMode(memHTML);
    EXPECT_EQ(Blocks(c.RichEditor()->document()), QStringList({"uno", "dos "}));
    EXPECT_TRUE(c.RichEditor()->isReadOnly());
    // The same mode again re-creates the editor; the kept text is already RTF and is
    // shown as such, never as raw RTF.
    QWidget* before = c.Editor();
    c.SetEditMode(memHTML);
    EXPECT_NE(c.Editor(), before);
    EXPECT_EQ(Blocks(c.RichEditor()->document()), QStringList({"uno", "dos "}));
    // From rich text back to plain text the RTF source is what is kept.
    c.SetEditMode(memText);
    EXPECT_TRUE(LooksLikeRtf(c.Text()));
}

TEST(SoMemo, RefreshFromAMemoProperty) {
    TBasicProperty notes(nullptr);
    notes.Kind = pkMemo;
    TsoMemo c;
    c.SetTag(&notes);
    notes.SetControl(&c);
    notes.SetAsString(QStringLiteral("a\r\nb"));
    EXPECT_EQ(c.Text(), QStringLiteral("a\r\nb"));
}
