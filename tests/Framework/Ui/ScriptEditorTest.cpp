// The script editor: token colours (comments carried across lines), word pairs, the
// caret, tab stops, the line-selecting double click and the gutter's numbers.
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ScriptEditor.h"
#include "UiTestSupport.h"

namespace tarvelo::test {
namespace {

// The token class painted at a character of the editor's text (symbols and the
// preprocessor share their colour: a symbol is answered for both).
TScriptToken TokenAt(TScriptEditor& editor, int position) {
    // A document position counts characters from the start of the whole text, line breaks
    // included, while the format ranges of a layout count from the start of their own block. The
    // position is therefore brought down to an offset within its block before the two are
    // compared.
    const QTextBlock block = editor.document()->findBlock(position);
    const int offset = position - block.position();
    // The colours are read from the layout's extra format ranges, where a QSyntaxHighlighter
    // leaves them, because the characters' own formats in the document are not touched by
    // highlighting. A range covers start up to, but not including, start + length.
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        if (offset < r.start || offset >= r.start + r.length) continue;
        // The order matters: the first class that looks the same as the painted range is the
        // answer, so a class sharing its look with an earlier one is never returned. A test must
        // expect the earlier name.
        for (TScriptToken t : {TScriptToken::Comment, TScriptToken::Number, TScriptToken::String, TScriptToken::Symbol,
                               TScriptToken::Reserved, TScriptToken::Identifier}) {
            // Only foreground, italics and weight identify a class. Two classes that differ in
            // some other property alone, such as the background, would be taken for the same one
            // here.
            const QTextCharFormat f = TPascalHighlighter::FormatOf(t);
            if (r.format.foreground() == f.foreground() && r.format.fontItalic() == f.fontItalic() &&
                r.format.fontWeight() == f.fontWeight())
                return t;
        }
    }
    // Reached when no range covers the character, and also when a covering range looks like none
    // of the listed classes.
    return TScriptToken::Plain;
}

TEST(ScriptEditor, TokenColours) {
    TScriptEditor editor;
    const QString text = QStringLiteral(
        "begin\n"                              // 0
        "  { comentario\n"                     // 6
        "    sigue } IMPORTE := 12.5e3;\n"     // 21
        "  (* otro *) x := 'it''s'; // fin\n"  // 51
        "  {$R+} y := $1F + #13;\n"            // 85
        "end;");
    // The text goes in whole, so the comment opened on the second line and closed on the third is
    // coloured across a block border. Each block is highlighted on its own, so the open state has
    // to pass from one to the next.
    editor.setPlainText(text);
    struct Case {
        const char* snippet;
        int occurrence;
        TScriptToken token;
    };
    // Each snippet is looked up by its first appearance in the text, so a new one must not occur
    // earlier as part of something else. For example, ";" is the one after 12.5e3, and "end" is
    // the closing word on the last line.
    const std::vector<Case> cases = {
        {"begin", 0, TScriptToken::Reserved},     {"comentario", 0, TScriptToken::Comment},
        {"sigue", 0, TScriptToken::Comment},  // the comment goes on on the next line
        {"IMPORTE", 0, TScriptToken::Identifier}, {":=", 0, TScriptToken::Symbol},
        {"12.5e3", 0, TScriptToken::Number},      {";", 0, TScriptToken::Symbol},
        {"otro", 0, TScriptToken::Comment},       {"it''s", 0, TScriptToken::String},
        {"fin", 0, TScriptToken::Comment},        {"$1F", 0, TScriptToken::Number},
        {"#13", 0, TScriptToken::String},         {"end", 0, TScriptToken::Reserved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snippet);
        const int at = static_cast<int>(text.indexOf(QString::fromUtf8(c.snippet)));
        // A snippet that is not in the text gives -1, and the test stops here rather than asking
        // for the token at a position that does not exist.
        ASSERT_GE(at, 0);
        EXPECT_EQ(TokenAt(editor, at), c.token);
    }
    // colours and weights as the frame asks
    EXPECT_EQ(TPascalHighlighter::FormatOf(TScriptToken::Comment).foreground().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(TPascalHighlighter::FormatOf(TScriptToken::Comment).fontItalic());
    EXPECT_EQ(TPascalHighlighter::FormatOf(TScriptToken::Number).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(TPascalHighlighter::FormatOf(TScriptToken::String).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(TPascalHighlighter::FormatOf(TScriptToken::Symbol).foreground().color(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(TPascalHighlighter::FormatOf(TScriptToken::Reserved).fontWeight(), QFont::Bold);
    EXPECT_EQ(TPascalHighlighter::FormatOf(TScriptToken::Identifier).foreground().color(), QColor(0x80, 0x00, 0x00));
    // closing the comment on the second line ends it for the lines after
    editor.setPlainText(QStringLiteral("{ a\nb }\nc"));
    // Position 8 is the "c": the first line and its break take 0 to 3, the second takes 4 to 7. If
    // the comment state leaked past the brace at 6, this would come out as Comment.
    EXPECT_EQ(TokenAt(editor, 8), TScriptToken::Identifier);
}

TEST(ScriptEditor, WordPairs) {
    struct Case {
        const char* what;
        QString text;
        // The pairs are expected in the order in which their close words appear, not their open
        // words. In the nested case this gives if/then, then the inner begin/end, then the outer
        // one, although the outer begin is the first word of the text.
        std::vector<std::pair<QString, QString>> pairs;  // open word, close word, by text at their positions
    };
    const std::vector<Case> cases = {
        {"begin and end", "begin end;", {{"begin", "end"}}},
        {"nested blocks", "begin if a then begin b; end; end;", {{"if", "then"}, {"begin", "end"}, {"begin", "end"}}},
        {"repeat until", "repeat x until y", {{"repeat", "until"}}},
        {"for do, while does not pair", "while a do for i := 1 to 2 do x;", {{"for", "do"}}},
        {"case end, its of pairs nothing", "case a of 1: x; end;", {{"case", "end"}}},
        {"array of", "var a: array [1..2] of Integer;", {{"array", "of"}}},
        {"try except, then end pairs nothing", "begin try x except y end; end;", {{"try", "except"}, {"begin", "end"}}},
        {"try finally", "try x finally y end;", {{"try", "finally"}}},
        {"record end", "type r = record a: Integer; end;", {{"record", "end"}}},
        {"with do", "with a do b;", {{"with", "do"}}},
        {"words in comments and strings do not count", "begin { end } x := 'end'; end;", {{"begin", "end"}}},
        {"a lone end pairs nothing", "end;", {}},
        {"an if without then does not hold the block", "begin if a; end;", {{"begin", "end"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TWordPair> pairs = FindWordPairs(c.text);
        // The count must agree before the loop, since the loop indexes the expected list by the
        // positions of the found one. It is also the whole check for a text that must give no
        // pairs.
        ASSERT_EQ(pairs.size(), c.pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i) {
            // Cutting the words out of the text checks position and length together. It compares
            // words only, so two begin/end pairs look alike here; the check after the loop tells
            // them apart by position.
            EXPECT_EQ(c.text.mid(pairs[i].openPosition, pairs[i].openLength), c.pairs[i].first);
            EXPECT_EQ(c.text.mid(pairs[i].closePosition, pairs[i].closeLength), c.pairs[i].second);
        }
    }
    // the outer begin pairs with the last end
    const QString nested = QStringLiteral("begin if a then begin b; end; end;");
    // Here the inner block runs from 16 to the end word at 25, and the outer one from 0 to the end
    // word at 30. The outer pair closes last, so it is the last in the result.
    const std::vector<TWordPair> pairs = FindWordPairs(nested);
    EXPECT_EQ(pairs.back().openPosition, 0);
    EXPECT_EQ(pairs.back().closePosition, nested.lastIndexOf(QStringLiteral("end")));
}

TEST(ScriptEditor, TheCaretOnAPairHighlightsBothWords) {
    TScriptEditor editor;
    editor.setPlainText(QStringLiteral("begin\n  x := 1;\nend;"));
    // Position 2 lies inside "begin", not at its edge, so the pair must be found from anywhere
    // within the word.
    editor.SetCaretPosition(2);
    ASSERT_NE(editor.CurrentPair(), nullptr);
    const QList<QTextEdit::ExtraSelection> s = editor.extraSelections();
    // The size is asserted because both entries are indexed below. The open word comes first and
    // the close word second, whichever of them holds the caret.
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].cursor.selectedText(), QStringLiteral("begin"));
    EXPECT_EQ(s[1].cursor.selectedText(), QStringLiteral("end"));
    EXPECT_EQ(s[0].format.background().color(), QColor(Qt::yellow));
    EXPECT_EQ(s[0].format.foreground().color(), QColor(Qt::red));
    // Moving the caret off the words must drop the pair and also remove the selections already
    // painted, or the old words would stay marked.
    editor.SetCaretPosition(9);  // inside "x := 1"
    EXPECT_EQ(editor.CurrentPair(), nullptr);
    EXPECT_TRUE(editor.extraSelections().isEmpty());
}

TEST(ScriptEditor, CaretTabsAndDoubleClick) {
    THostWindow host;
    // The editor belongs to the host window, which deletes it as its Qt parent at the end of the
    // test. The same holds for the gutter test.
    auto* editor = new TScriptEditor(&host);
    editor->setGeometry(0, 0, 600, 300);
    host.ShowActive();
    editor->setPlainText(QStringLiteral("begin\n  IMPORTE := HORAS_EXTRA_IMPORTE;\nend;"));
    // Position 19 is the H of HORAS_EXTRA_IMPORTE: six characters for the first line with its
    // break, two blanks, then "IMPORTE := " with eleven.
    editor->SetCaretPosition(19);
    EXPECT_EQ(editor->CaretPosition(), 19);
    EXPECT_FALSE(editor->textCursor().hasSelection());
    editor->SetCaretPosition(10000);
    EXPECT_EQ(editor->CaretPosition(), editor->toPlainText().size()) << "cut to the text";

    // tab stops 3 and 5, then every 2
    const std::vector<std::pair<int, int>> stops = {{1, 3}, {2, 3}, {3, 5}, {4, 5}, {5, 7}, {6, 7}, {7, 9}};
    // Columns count from 1, and a caret already on a stop moves to the next one: from 3 the answer
    // is 5, not 3.
    for (const auto& [column, next] : stops) EXPECT_EQ(editor->NextTabStop(column), next) << column;
    editor->setPlainText(QString());
    editor->setFocus();
    // Tab inserts blanks up to the next stop, not a tab character and not a fixed number. From
    // column 1 it adds two blanks to reach 3, the x moves the caret to 4, and the second Tab adds
    // just one blank to reach 5.
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClick(editor, Qt::Key_X);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("  x ")) << "column 1 to 3, then column 4 to 5";

    editor->setPlainText(QStringLiteral("begin\n  IMPORTE := 1;\nend;"));
    // The rectangle of a caret at the start of the second line is given in viewport coordinates,
    // which is why the click goes to the viewport. The shift of 40 pixels moves it from the left
    // edge into the text.
    const QRect line = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(1)));
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, line.center() + QPoint(40, 0));
    // Qt's own double click would select one word. The whole line is expected, with its leading
    // blanks but without the line break.
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("  IMPORTE := 1;"));
}

TEST(ScriptEditor, TheGutterNumbersEveryRowOfTheViewport) {
    THostWindow host;
    auto* editor = new TScriptEditor(&host);
    editor->setGeometry(0, 0, 400, 200);
    host.ShowActive();
    QStringList lines;
    // Forty lines are more than the 200 pixels can show, which leaves room for the scrolling
    // below.
    for (int i = 1; i <= 40; ++i) lines << QStringLiteral("x := %1;").arg(i);
    editor->setPlainText(lines.join(QChar('\n')));
    EXPECT_EQ(editor->Gutter()->width(), TScriptEditor::kGutterWidth);
    const int rowHeight = editor->fontMetrics().lineSpacing();
    // The division drops a partly visible last row. The extra number expected below takes in that
    // partial row.
    const int visible = editor->viewport()->height() / rowHeight;
    std::vector<TScriptEditor::TGutterNumber> numbers = editor->GutterNumbers();
    ASSERT_EQ(static_cast<int>(numbers.size()), visible + 1) << "through one row past the visible rows";
    EXPECT_EQ(numbers.front().number, 1);
    EXPECT_EQ(numbers.front().rect.left(), 2);
    // The number's rectangle starts at 2 and is 7 narrower than the gutter, so it ends 5 pixels
    // before the gutter's right edge.
    EXPECT_EQ(numbers.front().rect.width(), TScriptEditor::kGutterWidth - 7);
    EXPECT_EQ(numbers.front().rect.height(), rowHeight);
    EXPECT_EQ(numbers[1].rect.top() - numbers[0].rect.top(), rowHeight);
    // after scrolling the first number follows the top row
    editor->verticalScrollBar()->setValue(10);
    numbers = editor->GutterNumbers();
    EXPECT_EQ(numbers.front().number, 11);
    // a short text still numbers every row slot, as the gutter always did
    editor->setPlainText(QStringLiteral("begin\nend;"));
    EXPECT_EQ(static_cast<int>(editor->GutterNumbers().size()), visible + 1);
    const QImage picture = SavePicture(&host, QStringLiteral("script_editor"));
    // The editor sits at 0,0 of the host, so gutter coordinates can be used directly on the host's
    // picture. The area is the first number's slot, and the check needs some drawn pixels there,
    // not a particular shape.
    EXPECT_GT(InkPixels(picture, QRect(2, 2, TScriptEditor::kGutterWidth - 7, rowHeight)), 0)
        << "the number 1 is drawn";
}

TEST(ScriptEditor, AFixedFontOfTenPointsAndTheMemoBinding) {
    TScriptEditor editor;
    // what it draws: Qt's own flag is wrong for some fixed fonts (Noto Sans Mono)
    const QFontMetrics metrics(editor.font());
    // In a proportional font four i's are much narrower than four W's, so equal widths show that
    // the font in use is fixed. The family is printed on failure because the font found depends on
    // the machine.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("WWWW")))
        << QFontInfo(editor.font()).family().toStdString();
    EXPECT_EQ(editor.font().pointSize(), 10);
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(ClassifyControl(&editor), TBoundClass::JvMemo);
    // The focus policy is a set of flags, so the Tab bit is tested by itself and other bits may be
    // set as well.
    EXPECT_TRUE(editor.focusPolicy() & Qt::TabFocus);
}

}  // namespace
}  // namespace tarvelo::test
