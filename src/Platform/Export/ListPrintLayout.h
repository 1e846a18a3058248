#pragma once
// The page layout of a list printout (an edit frame's list grid on paper): the bands,
// the title, the page number and date, and one caption and one value per grid column,
// scaled to the page width when the columns do not fit. Only the layout: the report
// engine draws it.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "Platform/Report/ReportModel.h"

namespace tarvelo {

// A grid column that shows a property of the list's items.
struct TListPrintColumn {
    int number = 0;        // the grid column; names the memos "HFLD" and "DFLD" + number
    QString propertyName;  // the value "fldVal" + name
    QString caption;
    int width = 0;  // in report units, as TListPrintMeasure fits it; 1 or less: not printed
    TReportAlign align = TReportAlign::Left;
    QString widest{};  // the widest of its values in the values' font
};

// The fonts a list printout draws its columns' captions and values with, and the width a
// column takes in them.
class TListPrintMeasure {
public:
    TListPrintMeasure();
    // The column as wide as its caption in the captions' font and its widest value (kept
    // in `widest`) in the values' font, with a little room.
    void Fit(TListPrintColumn& column, const QStringList& values) const;
    const QFont& CaptionFont() const { return captionFont_; }
    const QFont& ValueFont() const { return valueFont_; }

private:
    // A value's letters' widths added up: never less than its width (a text whose letters
    // are drawn onto their neighbours, accents or pairs, is measured whole).
    double LetterSum(const QString& text) const;

    QFont captionFont_, valueFont_;
    QFontMetricsF valueMetrics_;
    mutable QHash<QChar, double> letters_;  // the values' letters' widths
};

// Adds the bands and fixed memos to an empty page, then one caption memo and one value
// memo per column whose width exceeds 1, from x 30 with 5 units between columns; when
// the columns end beyond the page width less 60 they are scaled to fit it, and their
// letters as much smaller (smaller still where a column's caption or widest value would
// not fit), so that every caption and value stays whole. On a page laid out before, the
// columns are laid out again for its width.
void LayoutListPrint(TReportPage& page, const std::vector<TListPrintColumn>& columns);

// The browse window's printout: on an empty page the bands, the title ("[TITULO]"),
// subtitle ("[SUBTITULO]"), page number and date; on a page laid out before, its column
// memos replaced. The columns as the list printout's.
void LayoutBrowsePrint(TReportPage& page, const std::vector<TListPrintColumn>& columns);

}  // namespace tarvelo
