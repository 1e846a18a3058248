/*
 * Edits Pascal-like scripts with syntax colours, line numbers and marking of matching words. One
 * scanner serves two users: the highlighter feeds it a line at a time and carries open comments
 * over in the block state, while FindWordPairs feeds it the whole text at once. A text change
 * rebuilds the pair list and then the marking; a caret move only looks up the pair under the caret
 * in the existing list. The line numbers are painted by the editor onto a child widget that lies
 * in the viewport's left margin and follows its scrolling.
 */
#include "Framework/Ui/ScriptEditor.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <functional>

namespace tarvelo {

namespace {

// Scanner states carried from one line to the next.
enum : int { sNormal = 0, sBraceComment = 1, sParenComment = 2, sPreprocessor = 3 };

using TTokenSink = std::function<void(TScriptToken token, int start, int length)>;

// Letters are judged by Unicode, so accented ones belong to words: "año" is a single identifier.
bool IsWordStart(QChar c) { return c == QChar('_') || c.isLetter(); }
bool IsWordPart(QChar c) { return c == QChar('_') || c.isLetterOrNumber(); }

// Splits `text` into tokens, starting in `state` (a comment left open by the line
// before); on return `state` tells what the end of the text leaves open.
void ScanTokens(const QString& text, int& state, const TTokenSink& sink) {
    const int n = static_cast<int>(text.size());
    // Start of the token being read. Blanks are passed over without a call to the sink, and each
    // branch below moves i forward by at least one character, which is what ends the loop.
    int i = 0;
    // Emits one token from i up to and including the closing mark, looked for from `from` on. For
    // "{a} b" the mark is at 2, so the token has length 3 and the state becomes normal. Without a
    // closing mark the token takes the rest of the text and openState is left for the next line.
    auto closeAt = [&](const QString& closing, int from, TScriptToken token, int openState) {
        const int at = static_cast<int>(text.indexOf(closing, from));
        const int end = at < 0 ? n : at + static_cast<int>(closing.size());
        sink(token, i, end - i);
        state = at < 0 ? openState : sNormal;
        i = end;
    };
    // A line that begins inside a comment is resumed from column 0. An empty line finds no closing
    // mark, yields a token of length 0 and hands the same state on.
    if (state == sBraceComment)
        closeAt(QStringLiteral("}"), 0, TScriptToken::Comment, sBraceComment);
    else if (state == sParenComment)
        closeAt(QStringLiteral("*)"), 0, TScriptToken::Comment, sParenComment);
    else if (state == sPreprocessor)
        closeAt(QStringLiteral("}"), 0, TScriptToken::Preprocessor, sPreprocessor);
    while (i < n) {
        const QChar c = text[i];
        // A null character at the end of the text, so the tests on the following character need no
        // bounds check.
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QChar('{')) {
            // The dollar sign right after the brace makes a directive: "{$R+}" is one Preprocessor
            // token. It has its own state so that a directive left open keeps its colour on the
            // next line.
            if (next == QChar('$'))
                closeAt(QStringLiteral("}"), i + 1, TScriptToken::Preprocessor, sPreprocessor);
            else
                closeAt(QStringLiteral("}"), i + 1, TScriptToken::Comment, sBraceComment);
        } else if (c == QChar('(') && next == QChar('*')) {
            // The search starts behind both opening characters; otherwise the star in "(*)" would
            // serve as opening and closing at once.
            closeAt(QStringLiteral("*)"), i + 2, TScriptToken::Comment, sParenComment);
        } else if (c == QChar('/') && next == QChar('/')) {
            // The highlighter passes a line without its break, but FindWordPairs passes the whole
            // script. Stopping at the break keeps a line comment from swallowing everything below
            // it.
            const int end = static_cast<int>(text.indexOf(QChar('\n'), i));
            const int stop = end < 0 ? n : end;
            sink(TScriptToken::Comment, i, stop - i);
            i = stop;
        } else if (c == QChar('\'')) {
            // Reads 'it''s' as one token of length 7: the doubled quote at 3 and 4 is stepped
            // over, and the quote at 6 closes it.
            int j = i + 1;
            while (j < n) {
                if (text[j] == QChar('\'')) {
                    if (j + 1 < n && text[j + 1] == QChar('\'')) {
                        j += 2;  // '' stands for one quote
                        continue;
                    }
                    ++j;
                    break;
                }
                // An unclosed string ends with its line and leaves the state alone, so the next
                // line starts as normal code.
                if (text[j] == QChar('\n')) break;
                ++j;
            }
            sink(TScriptToken::String, i, j - i);
            i = j;
        } else if (c == QChar('#') && next.isDigit()) {
            // A character code such as #13 is coloured as a string. A # with no digit after it
            // falls through to the symbols.
            int j = i + 1;
            while (j < n && text[j].isDigit()) ++j;
            sink(TScriptToken::String, i, j - i);
            i = j;
        } else if (c.isDigit() ||
                   (c == QChar('$') && (next.isDigit() || QStringLiteral("abcdefABCDEF").contains(next)))) {
            // Either a hexadecimal number after $, or a decimal one with optional fraction and
            // exponent.
            int j = i + 1;
            if (c == QChar('$')) {
                while (j < n && (text[j].isDigit() || QStringLiteral("abcdefABCDEF").contains(text[j]))) ++j;
            } else {
                while (j < n && text[j].isDigit()) ++j;
                // The point counts only with a digit behind it. In the range 1..5 the number stops
                // at 1, and ".." becomes a symbol of its own.
                if (j + 1 < n && text[j] == QChar('.') && text[j + 1].isDigit()) {
                    ++j;
                    while (j < n && text[j].isDigit()) ++j;
                }
                if (j < n && (text[j] == QChar('e') || text[j] == QChar('E'))) {
                    // k looks ahead and j follows only if digits are found. "2e-3" is one number,
                    // while "1else" gives the number 1 and the word else.
                    int k = j + 1;
                    if (k < n && (text[k] == QChar('+') || text[k] == QChar('-'))) ++k;
                    if (k < n && text[k].isDigit()) {
                        while (k < n && text[k].isDigit()) ++k;
                        j = k;
                    }
                }
            }
            sink(TScriptToken::Number, i, j - i);
            i = j;
        } else if (IsWordStart(c)) {
            int j = i + 1;
            while (j < n && IsWordPart(text[j])) ++j;
            // Pascal ignores case, and the word table holds lower case only.
            const QString word = text.mid(i, j - i).toLower();
            sink(TPascalHighlighter::IsReservedWord(word) ? TScriptToken::Reserved : TScriptToken::Identifier, i,
                 j - i);
            i = j;
        } else {
            static const QStringList twoChar = {QStringLiteral(":="), QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("<>"), QStringLiteral("..")};
            // Two-character operators are tried first so that ":=" is not split. Any other
            // character becomes a symbol of length 1, so unknown input cannot stall the loop.
            const int len = twoChar.contains(text.mid(i, 2)) ? 2 : 1;
            sink(TScriptToken::Symbol, i, len);
            i += len;
        }
    }
}

QColor Maroon() { return QColor(0x80, 0x00, 0x00); }

}  // namespace

// ======================================================================= highlighter

TPascalHighlighter::TPascalHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

// Expects the word already in lower case; "Begin" would not be found. The words FindWordPairs
// looks for are all in this table.
bool TPascalHighlighter::IsReservedWord(const QString& lowerWord) {
    static const QSet<QString> words = {"and",
                                        "array",
                                        "as",
                                        "asm",
                                        "begin",
                                        "case",
                                        "class",
                                        "const",
                                        "constructor",
                                        "destructor",
                                        "div",
                                        "do",
                                        "downto",
                                        "else",
                                        "end",
                                        "except",
                                        "exports",
                                        "file",
                                        "finalization",
                                        "finally",
                                        "for",
                                        "function",
                                        "goto",
                                        "if",
                                        "implementation",
                                        "in",
                                        "inherited",
                                        "initialization",
                                        "inline",
                                        "interface",
                                        "is",
                                        "label",
                                        "library",
                                        "mod",
                                        "nil",
                                        "not",
                                        "object",
                                        "of",
                                        "or",
                                        "out",
                                        "packed",
                                        "procedure",
                                        "program",
                                        "property",
                                        "raise",
                                        "record",
                                        "repeat",
                                        "resourcestring",
                                        "set",
                                        "shl",
                                        "shr",
                                        "string",
                                        "then",
                                        "threadvar",
                                        "to",
                                        "try",
                                        "type",
                                        "unit",
                                        "until",
                                        "uses",
                                        "var",
                                        "while",
                                        "with",
                                        "xor"};
    return words.contains(lowerWord);
}

// Colours are fixed rather than taken from the palette. The scanner does not emit Plain, whose
// format is empty.
QTextCharFormat TPascalHighlighter::FormatOf(TScriptToken token) {
    QTextCharFormat f;
    switch (token) {
        case TScriptToken::Comment:
            f.setForeground(QColor(0x80, 0x80, 0x80));
            f.setFontItalic(true);
            break;
        case TScriptToken::Number: f.setForeground(QColor(0xFF, 0x00, 0x00)); break;
        case TScriptToken::String: f.setForeground(QColor(0x00, 0x00, 0xFF)); break;
        case TScriptToken::Symbol: f.setForeground(QColor(0x00, 0x80, 0x00)); break;
        case TScriptToken::Reserved:
            f.setForeground(QColor(0x00, 0x00, 0x00));
            f.setFontWeight(QFont::Bold);
            break;
        case TScriptToken::Identifier: f.setForeground(Maroon()); break;
        case TScriptToken::Preprocessor: f.setForeground(QColor(0x00, 0x80, 0x00)); break;
        case TScriptToken::Plain: break;
    }
    return f;
}

void TPascalHighlighter::highlightBlock(const QString& text) {
    // The first block has -1 as its previous state, which counts as normal.
    int state = std::max(previousBlockState(), 0);
    ScanTokens(text, state,
               [this](TScriptToken token, int start, int length) { setFormat(start, length, FormatOf(token)); });
    // When this differs from the stored value, Qt highlights the next block again. That is how
    // typing "{" recolours the lines below, down to the closing brace.
    setCurrentBlockState(state);
}

// ======================================================================= word pairs

std::vector<TWordPair> FindWordPairs(const QString& text) {
    // An opening word waiting for its partner; the innermost one is at the top of the stack. Pairs
    // are recorded when their closing word is met, so inner pairs come before the outer ones in
    // the result.
    struct TOpen {
        QString word;
        int position, length;
    };
    std::vector<TOpen> stack;
    std::vector<TWordPair> pairs;
    // Closes the nearest opener among `openers`, searching down the stack no further
    // than the first block opener when `withinBlock`; those above it are dropped.
    auto close = [&](const QStringList& openers, int position, int length, bool withinBlock, bool pairIt) -> bool {
        // Words that bound a search: a "do" after an inner "begin" must not reach a "for" outside
        // it.
        static const QStringList blocks = {"begin", "repeat", "record", "case", "try", "except"};
        for (int k = static_cast<int>(stack.size()) - 1; k >= 0; --k) {
            if (openers.contains(stack[k].word)) {
                // "while" and "except" are taken off the stack like the others but give no pair to
                // show.
                const bool paired =
                    pairIt && stack[k].word != QLatin1String("while") && stack[k].word != QLatin1String("except");
                if (paired) pairs.push_back({stack[k].position, stack[k].length, position, length});
                // Removes the opener and whatever is left above it. In "begin if x end" the
                // unfinished "if" goes away together with "begin".
                stack.resize(static_cast<size_t>(k));
                return true;
            }
            // Tested after the match, so an opener that is itself a block word, such as "repeat"
            // or "try", can still be closed.
            if (withinBlock && blocks.contains(stack[k].word)) return false;
        }
        return false;
    };
    // The whole script is one scan, starting in the normal state. Words inside comments and
    // strings arrive as other tokens and are ignored below.
    int state = 0;
    ScanTokens(text, state, [&](TScriptToken token, int start, int length) {
        if (token == TScriptToken::Symbol) {
            // A property declaration is paired with its semicolon. At any other semicolon the
            // search fails and leaves the stack unchanged.
            if (text[start] == QChar(';')) close({QStringLiteral("property")}, start, length, true, true);
            return;
        }
        if (token != TScriptToken::Reserved && token != TScriptToken::Identifier) return;
        const QString w = text.mid(start, length).toLower();
        if (w == QLatin1String("begin") || w == QLatin1String("repeat") || w == QLatin1String("for") ||
            w == QLatin1String("if") || w == QLatin1String("property") || w == QLatin1String("record") ||
            w == QLatin1String("case") || w == QLatin1String("array") || w == QLatin1String("with") ||
            w == QLatin1String("try") || w == QLatin1String("while")) {
            stack.push_back({w, start, length});
        } else if (w == QLatin1String("end")) {
            // Searches through block words too, so an unfinished "repeat" does not keep "end" from
            // its "begin". After "try a; finally b; end" it meets the entry that "finally" pushed
            // and drops it without a pair.
            close({"begin", "record", "case", "except"}, start, length, false, true);
        } else if (w == QLatin1String("until")) {
            close({"repeat"}, start, length, true, true);
        } else if (w == QLatin1String("do")) {
            close({"for", "with", "while"}, start, length, true, true);
        } else if (w == QLatin1String("then")) {
            close({"if"}, start, length, true, true);
        } else if (w == QLatin1String("of")) {
            // The "of" of a case statement meets the "case" entry first, a block word, so the
            // search stops there and "case" stays open for its "end".
            close({"array"}, start, length, true, true);
        } else if (w == QLatin1String("except") || w == QLatin1String("finally")) {
            // the block after them ends with "end", which pairs with nothing shown
            if (close({"try"}, start, length, true, true)) stack.push_back({QStringLiteral("except"), start, length});
        }
    });
    return pairs;
}

// ======================================================================= editor

class TScriptGutter : public QWidget {
public:
    // The editor is also the Qt parent, so it deletes the gutter and editor_ stays valid for the
    // gutter's lifetime.
    explicit TScriptGutter(TScriptEditor* editor) : QWidget(editor), editor_(editor) {}

protected:
    // Passed on because the row positions come from functions that QPlainTextEdit offers only to
    // its subclasses.
    void paintEvent(QPaintEvent* event) override { editor_->PaintGutter(event); }

private:
    TScriptEditor* editor_;
};

// Tries the system's fixed font first, then the named families, and takes the first that passes
// the width test. The final fallback is returned untested.
QFont ScriptEditorFont() {
    // Judged by what it draws: the font Qt reports as the system's fixed one may not
    // draw its letters equally wide (nor say it is fixed-pitch) on every desktop.
    const auto drawsFixed = [](const QFont& font) {
        const QFontMetrics metrics(font);
        // Four narrow and four wide letters take the same width only in a fixed-pitch font.
        return metrics.horizontalAdvance(QStringLiteral("iiii")) == metrics.horizontalAdvance(QStringLiteral("WWWW"));
    };
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    if (drawsFixed(font)) return font;
    for (const char* family : {"Liberation Mono", "DejaVu Sans Mono", "Monospace"}) {
        QFont candidate(QString::fromLatin1(family), 10);
        // If the family is not installed Qt substitutes another; the hint steers that choice and
        // the test below measures what was really obtained.
        candidate.setStyleHint(QFont::TypeWriter);
        if (drawsFixed(candidate)) return candidate;
    }
    return QFont(QStringLiteral("Liberation Mono"), 10);
}

TScriptEditor::TScriptEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(ScriptEditorFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Leaves the Tab key to keyPressEvent instead of moving the focus.
    setTabChangesFocus(false);
    setFocusPolicy(Qt::StrongFocus);
    // Must exist before the first resizeEvent, which places it. The margin set next keeps the text
    // clear of the strip it covers.
    gutter_ = new TScriptGutter(this);
    setViewportMargins(kGutterWidth, 0, 0, 0);
    highlighter_ = new TPascalHighlighter(document());
    connect(this, &QPlainTextEdit::textChanged, this, [this] { UpdatePairs(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { HighlightPair(); });
    // A non-zero dy means the text scrolled, so the gutter moves by the same amount. Otherwise
    // only the strip beside the changed rectangle is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
}

void TScriptEditor::SetCaretPosition(int position) {
    QTextCursor cursor = textCursor();
    // The count includes the final paragraph separator: "abc" counts 4, so the last caret position
    // is 3. A position of 10 becomes 3 and -5 becomes 0.
    const int last = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(position, 0, std::max(last, 0)));
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Columns count from 1 and the stops must ascend, because the first one beyond the column wins.
// Past the last stop the distance between the last two repeats: with stops 5 and 9, column 3 goes
// to 5, 9 to 13 and 14 to 17. A single stop repeats its distance from column 1.
int TScriptEditor::NextTabStop(int column) const {
    for (int stop : tabStops_)
        if (stop > column) return stop;
    if (tabStops_.empty()) return column + 1;
    const int last = tabStops_.back();
    const int step = tabStops_.size() >= 2 ? last - tabStops_[tabStops_.size() - 2] : last - 1;
    // Avoids a division by zero when the stops give no usable distance; Tab then moves one column.
    if (step <= 0) return column + 1;
    return last + ((column - last) / step + 1) * step;
}

// Counts rows by height instead of walking the blocks, so the numbers continue below the last line
// of a short script. This relies on wrapping being off and on rows of equal height.
std::vector<TScriptEditor::TGutterNumber> TScriptEditor::GutterNumbers() const {
    std::vector<TGutterNumber> numbers;
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid()) return numbers;
    const int rowHeight = std::max(fontMetrics().lineSpacing(), 1);
    // Viewport coordinates, which fit the gutter because both start at the same top edge.
    const int top = static_cast<int>(blockBoundingGeometry(first).translated(contentOffset()).top());
    const int visibleRows = viewport()->height() / rowHeight;
    // The extra row covers one that is partly visible: a height of 100 with rows of 16 gives 6
    // full rows and 7 numbers.
    for (int k = 0; k <= visibleRows; ++k)
        numbers.push_back({first.blockNumber() + 1 + k, QRect(2, top + k * rowHeight, kGutterWidth - 7, rowHeight)});
    return numbers;
}

void TScriptEditor::PaintGutter(QPaintEvent* event) {
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    // The editor's own font, so that the numbers sit level with the text rows.
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    for (const TGutterNumber& n : GutterNumbers())
        painter.drawText(n.rect, Qt::AlignRight | Qt::AlignVCenter, QString::number(n.number));
}

void TScriptEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // Covers the strip that setViewportMargins keeps free at the left.
    const QRect r = contentsRect();
    gutter_->setGeometry(QRect(r.left(), r.top(), kGutterWidth, r.height()));
}

void TScriptEditor::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    // Right margin line, drawn over the finished text. The content offset makes it move with
    // horizontal scrolling, and measuring in blanks matches text columns because the font is
    // fixed-pitch.
    const qreal x =
        contentOffset().x() + document()->documentMargin() + kRightMargin * fontMetrics().horizontalAdvance(QChar(' '));
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawLine(QPointF(x, 0), QPointF(x, viewport()->height()));
}

void TScriptEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        // NextTabStop counts columns from 1. With stops at 5 and 9 and the caret behind two
        // characters, the column is 3 and two blanks are inserted. Tab with a modifier, or in a
        // read-only editor, goes to the base class.
        const int column = cursor.positionInBlock() + 1;
        cursor.insertText(QString(NextTabStop(column) - column, QChar(' ')));
        setTextCursor(cursor);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Selects the whole line under the mouse, without its line break, in place of the base class's
// word selection.
void TScriptEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextCursor cursor = cursorForPosition(event->position().toPoint());
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TScriptEditor::UpdatePairs() {
    // Offsets in the plain text equal cursor positions, since each block separator becomes one
    // line break character. HighlightPair has to follow because the old positions and current_
    // refer to the replaced list.
    pairs_ = FindWordPairs(toPlainText());
    HighlightPair();
}

void TScriptEditor::HighlightPair() {
    const int pos = textCursor().position();
    current_ = -1;
    for (int i = 0; i < static_cast<int>(pairs_.size()); ++i) {
        const TWordPair& p = pairs_[i];
        // Both ends count, so a "begin" at 10 matches carets 10 to 15, including the one just
        // behind the word. The first match wins.
        if ((pos >= p.openPosition && pos <= p.openPosition + p.openLength) ||
            (pos >= p.closePosition && pos <= p.closePosition + p.closeLength)) {
            current_ = i;
            break;
        }
    }
    QList<QTextEdit::ExtraSelection> selections;
    if (current_ >= 0) {
        const TWordPair& p = pairs_[current_];
        for (const auto& [start, length] :
             {std::pair{p.openPosition, p.openLength}, std::pair{p.closePosition, p.closeLength}}) {
            QTextEdit::ExtraSelection s;
            s.format.setBackground(QColor(0xFF, 0xFF, 0x00));
            s.format.setForeground(QColor(0xFF, 0x00, 0x00));
            // The selection cursor is separate from the user's caret, which does not move.
            s.cursor = QTextCursor(document());
            s.cursor.setPosition(start);
            s.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
            selections << s;
        }
    }
    // Replaces the previous marking; an empty list clears it when the caret is at no pair. Extra
    // selections are display only, so neither the text nor the undo history changes and
    // textChanged is not raised again.
    setExtraSelections(selections);
}

}  // namespace tarvelo
