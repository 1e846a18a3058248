// HtmlToRtf on the e-mail examples, and the reader that shows that RTF in Qt.
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "Framework/Ui/RichText.h"
#include "UiTestSupport.h"

using namespace tarvelo;

namespace {
// The last blank ends the \fs20 control word and is not text. Without it, a body starting with
// digits would be read as part of the font size.
const QString kHeader = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\*\\generator Msftedit "
    "5.41.15.1507;}\\viewkind4\\uc1\\pard\\lang3082\\f0\\fs20 ");
// Each \cellx gives the right edge of a cell, measured from the left, so a width is the difference
// between two neighbours. Six edges are written even if the row has fewer cells.
const QString kRow = QStringLiteral(
    "\\trowd\\trgaph10\\trpaddl10\\trpaddr10\\trpaddfl3\\trpaddfr3 "
    "\\cellx1000\\cellx5000\\cellx6500\\cellx10000\\cellx12500\\cellx15000\\pard\\intbl ");

// Tables are left out, so text inside cells does not appear in the result.
QStringList ParagraphTexts(const TRtfModel& m) {
    QStringList out;
    for (const auto& b : m.blocks)
        if (!b.isTable) out << b.paragraph.PlainText();
    return out;
}
}  // namespace

TEST(HtmlToRtf, LineBreaksBecomeParagraphs) {
    const QString rtf = HtmlToRtf(QStringLiteral("Hola<br>Mundo"));
    EXPECT_EQ(rtf, kHeader + QStringLiteral("Hola\\par Mundo }"));
    const TRtfModel m = ReadRtf(rtf);
    // The converter closes with a blank before the brace, and the reader keeps it as text, which
    // is why the last paragraph ends in a space.
    EXPECT_EQ(ParagraphTexts(m), QStringList({"Hola", "Mundo "}));
    EXPECT_EQ(m.TableCount(), 0);
}

TEST(HtmlToRtf, OneTableRowWithTwoCellsThenAnEmptyParagraph) {
    const QString html =
        QStringLiteral("<table border=\"1\" cellpadding=\"3\"><tr><td>Concepto</td><td>Importe</td></tr></table>");
    const QString rtf = HtmlToRtf(html);
    // Of the two blanks before "Importe", the first ends \cell and the second is text, so cell
    // texts are trimmed before comparing below.
    EXPECT_EQ(rtf, kHeader + kRow + QStringLiteral(" Concepto\\cell  Importe\\cell \\row\\pard\\par  }"));
    EXPECT_FALSE(rtf.contains(QStringLiteral("table")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("cellpadding")));

    const TRtfModel m = ReadRtf(rtf);
    // The table and the empty paragraph closed by \par are the only blocks; the blank left before
    // the final brace must not become a third.
    ASSERT_EQ(m.blocks.size(), 2u);
    ASSERT_TRUE(m.blocks[0].isTable);
    ASSERT_EQ(m.blocks[0].rows.size(), 1u);
    const auto& cells = m.blocks[0].rows[0].cells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].PlainText().trimmed(), QStringLiteral("Concepto"));
    EXPECT_EQ(cells[1].PlainText().trimmed(), QStringLiteral("Importe"));
    EXPECT_EQ(cells[0].widthTwips, 1000);
    // The second cell runs from 1000 to 5000, so it is 4000 wide.
    EXPECT_EQ(cells[1].widthTwips, 4000);
    EXPECT_FALSE(m.blocks[1].isTable);
    EXPECT_EQ(m.blocks[1].paragraph.PlainText(), QString());
}

TEST(HtmlToRtf, RowsFollowEachOther) {
    const TRtfModel m =
        ReadRtf(HtmlToRtf(QStringLiteral("Recibos:<br><table><tr><td>a</td><td>1</td></tr><tr><td>b</td><td>2</td>"
                                         "</tr></table>Fin")));
    ASSERT_EQ(m.TableCount(), 1);
    const TRtfBlock* table = nullptr;
    for (const auto& b : m.blocks)
        if (b.isTable) table = &b;
    // The pointer cannot be null here, since exactly one table was asserted above.
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(table->rows[1].cells[0].PlainText().trimmed(), QStringLiteral("b"));
    EXPECT_EQ(table->rows[1].cells[1].PlainText().trimmed(), QStringLiteral("2"));
    EXPECT_EQ(ParagraphTexts(m).first(), QStringLiteral("Recibos:"));
    EXPECT_EQ(ParagraphTexts(m).last(), QStringLiteral("Fin "));
}

TEST(HtmlToRtf, OtherHtmlStaysAsTyped) {
    // Upper-case tags are not converted; entities pass through.
    const TRtfModel m = ReadRtf(HtmlToRtf(QStringLiteral("A<BR>B &amp; <b>C</b>")));
    EXPECT_EQ(ParagraphTexts(m), QStringList({"A<BR>B &amp; <b>C</b> "}));
}

TEST(HtmlToRtf, TableTagLeftOpenEndsTheRemoval) {
    // Without a closing bracket there is no end to cut up to, so the conversion has to stop and
    // leave the rest of the text in place.
    const QString rtf = HtmlToRtf(QStringLiteral("antes <table border=1 sin cierre"));
    EXPECT_TRUE(rtf.endsWith(QStringLiteral("antes <table border=1 sin cierre }")));
    EXPECT_EQ(ParagraphTexts(ReadRtf(rtf)), QStringList({"antes <table border=1 sin cierre "}));
    // A closed tag before an open one is still removed.
    const QString two = HtmlToRtf(QStringLiteral("<table x>uno<table"));
    EXPECT_TRUE(two.endsWith(QStringLiteral("uno<table }")));
}

TEST(HtmlToRtf, TheBodysOwnTextIsNeverTakenForRtf) {
    // A leading number is not the font size's parameter; backslashes and braces stay text.
    for (const QString& body : {QStringLiteral("2024 liquidación de haberes"), QStringLiteral("C:\\recibos\\par {x}"),
                                QStringLiteral(" con blanco inicial")}) {
        // Each body must come back unchanged apart from the closing blank. The one that starts
        // with a blank shows that only the header's own blank is consumed.
        EXPECT_EQ(ParagraphTexts(ReadRtf(HtmlToRtf(body))), QStringList({body + QChar(' ')})) << body.toStdString();
    }
}

TEST(RtfReader, CharactersStylesAndSkippedGroups) {
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\*\\unknown oculto}"
        "\\pard Se\\'f1or {\\b negrita} \\u8364? y\\tab fin\\line otra\\par "
        "{\\info{\\title T\\'edtulo}}\\i cursiva\\i0  normal}");
    const TRtfModel m = ReadRtf(rtf);
    ASSERT_EQ(m.ParagraphCount(), 2);
    const TRtfParagraph& p = m.blocks[0].paragraph;
    EXPECT_EQ(p.PlainText(), QString::fromUtf8("Señor negrita € y\tfin\u2028otra"));
    bool sawBold = false;
    for (const auto& r : p.runs)
        if (r.bold) {
            EXPECT_EQ(r.text, QStringLiteral("negrita"));
            sawBold = true;
        }
    // Without this flag the loop would also pass if no run were bold at all.
    EXPECT_TRUE(sawBold);
    // Two blanks follow \i0: the first ends the control word, the second separates the words.
    EXPECT_EQ(m.blocks[1].paragraph.PlainText(), QStringLiteral("cursiva normal"));
    EXPECT_TRUE(m.blocks[1].paragraph.runs[0].italic);
    EXPECT_FALSE(m.blocks[1].paragraph.runs.back().italic);
}

TEST(RtfReader, DocumentRoundTrip) {
    QTextDocument doc;
    LoadRtfIntoDocument(HtmlToRtf(QString::fromUtf8("Estimado:<br>Su recibo de ñandú {1}<br><table><tr><td>Bruto</td>"
                                                    "<td>1.000,00</td></tr></table>Saludos")),
                        doc);
    QTextTable* table = nullptr;
    // currentFrame() is null at ordinary paragraphs, and the cast passes null through, so only a
    // table sets the pointer.
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame())) table = t;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().block().text().trimmed(), QStringLiteral("1.000,00"));
    EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("\\")));

    // The way back: the document is written as RTF and read again. The braces in "{1}" survive
    // only if the writer escapes them, since bare ones would open a group.
    const TRtfModel again = ReadRtf(RtfFromDocument(doc));
    EXPECT_EQ(again.TableCount(), 1);
    const QStringList paras = ParagraphTexts(again);
    EXPECT_TRUE(paras.contains(QStringLiteral("Estimado:")));
    EXPECT_TRUE(paras.contains(QString::fromUtf8("Su recibo de ñandú {1}")));
}

TEST(RtfReader, TextBeforeARowWithoutParagraphMarkJoinsTheFirstCell) {
    // As in RTF: \pard does not end a paragraph, so the text goes into the row.
    const TRtfModel m = ReadRtf(HtmlToRtf(QStringLiteral("Hola<table><tr><td>a</td></tr></table>")));
    ASSERT_EQ(m.TableCount(), 1);
    // The blank in between is the one the converter writes before each cell's text.
    EXPECT_EQ(m.blocks[0].rows[0].cells[0].PlainText(), QStringLiteral("Hola a"));
}

TEST(RtfReader, PlainTextIsShownAsItIs) {
    QTextDocument doc;
    // Text that does not look like RTF is shown literally, so even a backslash sequence stays
    // visible.
    LoadRtfIntoDocument(QStringLiteral("sin formato \\b no es rtf"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("sin formato \\b no es rtf"));
    EXPECT_FALSE(LooksLikeRtf(QStringLiteral("hola")));
    // Blanks before the opening brace do not prevent recognition.
    EXPECT_TRUE(LooksLikeRtf(QStringLiteral("  {\\rtf1 x}")));
}
