#pragma once
// The editor of Pascal-like scripts: a plain-text editor with Pascal token colours,
// a gutter of line numbers, a right-margin line, bracket-style highlighting of word
// pairs (begin/end, repeat/until...), tab stops, and a double click that selects the
// line. The binding treats it as any plain-text memo editor.
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <vector>

namespace tarvelo {

// Token classes of the highlighter, each with its colour and weight.
enum class TScriptToken : quint8 { Plain, Comment, Number, String, Symbol, Reserved, Identifier, Preprocessor };

class TPascalHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TPascalHighlighter(QTextDocument* document);
    static QTextCharFormat FormatOf(TScriptToken token);
    static bool IsReservedWord(const QString& lowerWord);

protected:
    void highlightBlock(const QString& text) override;
};

// A pair of words that open and close a construct, as character ranges of the text.
struct TWordPair {
    int openPosition = 0, openLength = 0;
    int closePosition = 0, closeLength = 0;
};

// The word pairs of a script ("begin=end", "repeat=until", "for=do", "if=then",
// "property=;", "record=end", "case=end", "array=of", "with=do", "try=except",
// "try=finally"), comments and strings skipped, nesting followed.
std::vector<TWordPair> FindWordPairs(const QString& text);

// Ten points of a font whose letters are drawn equally wide.
QFont ScriptEditorFont();

class TScriptEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kGutterWidth = 30;
    static constexpr int kRightMargin = 80;

    explicit TScriptEditor(QWidget* parent = nullptr);

    // Puts the caret at a character position (cut to the text), with no selection.
    void SetCaretPosition(int position);
    int CaretPosition() const { return textCursor().position(); }
    // Tab stops as 1-based columns; past the last one they go on at the last step.
    void SetTabStops(const std::vector<int>& columns) { tabStops_ = columns; }
    int NextTabStop(int column) const;  // 1-based column in, 1-based column out

    // The gutter's numbers as they are painted: one per row slot of the viewport,
    // from the top row through one row past the visible rows.
    struct TGutterNumber {
        int number;
        QRect rect;
    };
    std::vector<TGutterNumber> GutterNumbers() const;
    QWidget* Gutter() const { return gutter_; }
    // The pair the caret is on, highlighted now; none when the caret is on no pair.
    const TWordPair* CurrentPair() const { return current_ >= 0 ? &pairs_[current_] : nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class TScriptGutter;
    void PaintGutter(QPaintEvent* event);
    void UpdatePairs();
    void HighlightPair();

    QWidget* gutter_;
    TPascalHighlighter* highlighter_;
    std::vector<int> tabStops_{3, 5};
    std::vector<TWordPair> pairs_;
    int current_ = -1;
};

}  // namespace tarvelo
