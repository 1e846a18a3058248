#pragma once
// Rich text of the memo control. The rich editor keeps its content as RTF; Qt reads
// no RTF, so the subset this program writes (HtmlToRtf and RtfFromDocument: plain
// paragraphs, line breaks, tabs, bold, italic, underline, font size, simple tables)
// is read here into a small model that becomes Qt rich text.
#include <QString>
#include <vector>

class QTextDocument;

namespace tarvelo {

// The subset of HTML an e-mail body may carry, as RTF text: <br>, <tr>, </tr>,
// </table>, <td>, </td>; an opening "<table ...>" tag is dropped. Nothing else of
// HTML is interpreted.
QString HtmlToRtf(const QString& html);

struct TRtfRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;  // 0: the document's default size
};

struct TRtfParagraph {
    std::vector<TRtfRun> runs;
    QString PlainText() const;
};

struct TRtfCell {
    std::vector<TRtfParagraph> paragraphs;
    int widthTwips = 0;
    QString PlainText() const;
};

struct TRtfRow {
    std::vector<TRtfCell> cells;
};

struct TRtfBlock {
    bool isTable = false;
    TRtfParagraph paragraph;    // when not a table
    std::vector<TRtfRow> rows;  // when a table
};

struct TRtfModel {
    std::vector<TRtfBlock> blocks;
    int ParagraphCount() const;
    int TableCount() const;
};

// True when the text starts as an RTF document ("{\rtf").
bool LooksLikeRtf(const QString& text);
// Reads RTF; unknown control words and destinations are skipped, never shown.
TRtfModel ReadRtf(const QString& rtf);
// Qt rich text (HTML) for a model.
QString RtfModelToHtml(const TRtfModel& model);
// Puts RTF into a document: RTF through the reader, any other text as plain text.
void LoadRtfIntoDocument(const QString& rtf, QTextDocument& document);
// Writes a document's paragraphs, character styles and tables back as RTF.
QString RtfFromDocument(const QTextDocument& document);

}  // namespace tarvelo
