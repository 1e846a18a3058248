#include "Platform/Export/ListPrintLayout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "Platform/Base/Rounding.h"
#include "Platform/Report/Report.h"

namespace tarvelo {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

void AddBands(TReportPage& page) {
    page.bands.push_back({QStringLiteral("PageFooter"), TReportBandKind::PageFooter, 264, 90, QString()});
    page.bands.push_back({QStringLiteral("MasterHeader1"), TReportBandKind::MasterHeader, 148, 20, QString()});
    page.bands.push_back(
        {QStringLiteral("MasterData1"), TReportBandKind::MasterData, 208, 14, QStringLiteral("frUserDataset")});
    page.bands.push_back({QStringLiteral("PageHeader1"), TReportBandKind::PageHeader, 16, 140, QString()});
}

void AddListPrintBands(TReportPage& page) {
    AddBands(page);
    page.memos.push_back({QStringLiteral("Titulo"), 1, 64, 1036, 30, QStringLiteral("[TITULO]"), kTahoma, 14, true,
                          TReportAlign::Center});
    page.memos.push_back({QStringLiteral("Memo1"), 833, 276, 188, 18, QStringLiteral("[PAGE#] de [TOTALPAGES]"),
                          kTahoma, 8, true, TReportAlign::Left});
    page.memos.push_back({QStringLiteral("Memo2"), 25, 276, 180, 18, QStringLiteral("[DATE] [TIME]"), kTahoma, 8, true,
                          TReportAlign::Right});
}

// The columns' caption and value memos: the program's face, the captions bold at 10
// points (the report's default size), the values at 8.
TReportMemo CaptionMemo() {
    TReportMemo m;
    m.top = 104;
    m.height = 18;
    m.fontName = kTahoma;
    m.fontSize = 10;
    m.bold = true;
    return m;
}

TReportMemo ValueMemo() {
    TReportMemo m;
    m.top = 209;
    m.height = 14;
    m.fontName = kTahoma;
    m.fontSize = 8;
    return m;
}

// Both memos name their face and size: no report's default applies.
QFont MemoFont(const TReportMemo& m) { return ReportMemoFont(m, kTahoma, 10); }

// Room beyond a measured text, so that no device's rounding of the glyphs' widths cuts it.
constexpr double kColumnRoom = 2;
constexpr double kScaledRoom = 1;
// The values of a column measured exactly, those of the widest letter sums.
constexpr size_t kMeasuredValues = 16;

// The letters of a scaled column's memo: its own as much smaller as the column, and
// smaller still while `text` (the caption, or the column's widest value) would not fit.
int ScaledPixels(TReportMemo m, const QString& text, double scale) {
    int pixels = std::max(1, static_cast<int>(MemoFont(m).pixelSize() * scale));
    for (;; --pixels) {
        m.fontPixels = pixels;
        if (pixels == 1 || QFontMetricsF(MemoFont(m)).horizontalAdvance(text) + kScaledRoom <= m.width) return pixels;
    }
}

// The columns from x 30 with 5 units between them, a caption memo and a value memo each,
// scaled to end before the page width less 30 when they would not fit.
void PlaceColumns(TReportPage& page, const std::vector<TListPrintColumn>& columns) {
    struct TPlaced {
        size_t header, data;
        const TListPrintColumn* column;
    };
    std::vector<TPlaced> placed;
    int x = 30;
    for (const TListPrintColumn& c : columns) {
        if (c.width <= 1) continue;
        TReportMemo header = CaptionMemo();
        header.name = QStringLiteral("HFLD%1").arg(c.number);
        header.left = x;
        header.width = c.width;
        header.text = c.caption;
        TReportMemo data = ValueMemo();
        data.name = QStringLiteral("DFLD%1").arg(c.number);
        data.left = x;
        data.width = c.width;
        data.text = QStringLiteral("[fldVal") + c.propertyName + QChar(']');
        data.align = c.align;
        placed.push_back({page.memos.size(), page.memos.size() + 1, &c});
        page.memos.push_back(header);
        page.memos.push_back(data);
        x += c.width + 5;
    }
    const int available = page.width - 60;
    if (x <= available) return;
    // the letters as much smaller as the columns: what a column printed whole it still does
    const double scale = static_cast<double>(available) / x;
    for (const TPlaced& p : placed) {
        for (size_t i : {p.header, p.data}) {
            TReportMemo& m = page.memos[i];
            m.left = static_cast<int>(RoundHalfEven(static_cast<double>(m.left - 30) * available / x)) + 30;
            m.width = static_cast<int>(RoundHalfEven(static_cast<double>(m.width) * available / x));
        }
        TReportMemo& header = page.memos[p.header];
        TReportMemo& data = page.memos[p.data];
        header.fontPixels = ScaledPixels(header, p.column->caption, scale);
        data.fontPixels = ScaledPixels(data, p.column->widest, scale);
    }
}

// The browse printout's fixed memos as designed for landscape A4; their heights are the
// design's character heights.
struct TBrowseFixedMemo {
    const char* name;
    int left, top, width, height;
    const char* text;
    int pixels;
    TReportAlign align;
};
constexpr TBrowseFixedMemo kBrowseFixed[] = {
    {"Titulo", 1, 44, 1036, 30, "[TITULO]", 19, TReportAlign::Center},
    {"Subtitulo", 1, 70, 1036, 30, "[SUBTITULO]", 14, TReportAlign::Center},
    {"Memo1", 833, 276, 188, 18, "[PAGE#] de [TOTALPAGES]", 11, TReportAlign::Left},
    {"Memo2", 25, 276, 180, 18, "[DATE] [TIME]", 11, TReportAlign::Right},
};
constexpr size_t kBrowseFixedMemos = std::size(kBrowseFixed);

void AddBrowsePrintFixed(TReportPage& page) {
    AddBands(page);
    for (const TBrowseFixedMemo& f : kBrowseFixed) {
        TReportMemo m{QString::fromLatin1(f.name), f.left,  f.top, f.width, f.height,
                      QString::fromLatin1(f.text), kTahoma, 0,     true,    f.align};
        m.fontPixels = f.pixels;
        page.memos.push_back(m);
    }
}

// Title as wide as the page less 30; the subtitle ends 30 before the page's edge. On a
// page narrower than the landscape A4 the design was drawn for, the subtitle is as wide
// as the title and a memo that would end beyond the page moves left by the difference,
// so that the page number stays on the paper.
void PlaceBrowsePrintFixed(TReportPage& page) {
    const int width = page.width;
    const int narrower = TReportPage::kA4LandscapeWidth - width;
    if (TReportMemo* title = page.FindMemo(QStringLiteral("Titulo"))) title->width = width - 30;
    if (TReportMemo* subtitle = page.FindMemo(QStringLiteral("Subtitulo"))) {
        subtitle->width = narrower > 0 ? width - 30 : 1036;
        subtitle->left = width - subtitle->width - 30;
    }
    for (const TBrowseFixedMemo& f : kBrowseFixed) {
        if (f.align == TReportAlign::Center) continue;  // the title and subtitle, above
        TReportMemo* m = page.FindMemo(QString::fromLatin1(f.name));
        if (!m) continue;
        m->left = f.left;
        if (narrower > 0 && m->left + m->width > width - 30) m->left = std::max(0, m->left - narrower);
    }
}

}  // namespace

TListPrintMeasure::TListPrintMeasure()
    : captionFont_(MemoFont(CaptionMemo())), valueFont_(MemoFont(ValueMemo())), valueMetrics_(valueFont_) {}

double TListPrintMeasure::LetterSum(const QString& text) const {
    double sum = 0;
    for (const QChar c : text) {
        // a letter drawn onto its neighbour: only the whole text tells its width
        if (c.isSurrogate() || c.isMark()) return valueMetrics_.horizontalAdvance(text);
        auto found = letters_.constFind(c);
        if (found == letters_.constEnd()) found = letters_.insert(c, valueMetrics_.horizontalAdvance(c));
        sum += *found;
    }
    return sum;
}

void TListPrintMeasure::Fit(TListPrintColumn& column, const QStringList& values) const {
    // A text's width takes shaping it; the sum of its letters' widths is quick and, as
    // kerning only draws letters together, never less. So only the texts of the largest
    // sums are measured, and the largest sum of the others bounds them.
    std::vector<std::pair<double, int>> sums;
    sums.reserve(size_t(values.size()));
    for (int i = 0; i < values.size(); ++i) sums.push_back({LetterSum(values[i]), i});
    const size_t measured = std::min(sums.size(), kMeasuredValues);
    std::partial_sort(sums.begin(), sums.begin() + measured, sums.end(), std::greater<>());
    double widest = 0;
    column.widest.clear();
    for (size_t k = 0; k < measured && sums[k].first > widest; ++k) {
        const double width = valueMetrics_.horizontalAdvance(values[sums[k].second]);
        if (width > widest) widest = width, column.widest = values[sums[k].second];
    }
    const auto rest = std::max_element(sums.begin() + measured, sums.end());
    if (rest != sums.end() && rest->first > widest) widest = rest->first, column.widest = values[rest->second];
    widest = std::max(widest, QFontMetricsF(captionFont_).horizontalAdvance(column.caption));
    column.width = static_cast<int>(std::ceil(widest + kColumnRoom));
}

void LayoutListPrint(TReportPage& page, const std::vector<TListPrintColumn>& columns) {
    if (page.IsEmpty()) AddListPrintBands(page);
    // the column memos of an earlier layout (another paper or orientation) go
    page.memos.erase(std::remove_if(page.memos.begin(), page.memos.end(),
                                    [](const TReportMemo& m) {
                                        return m.name.startsWith(QLatin1String("HFLD")) ||
                                               m.name.startsWith(QLatin1String("DFLD"));
                                    }),
                     page.memos.end());
    PlaceColumns(page, columns);
    if (TReportMemo* title = page.FindMemo(QStringLiteral("Titulo"))) title->width = page.width - 30;
    if (TReportMemo* pageNumber = page.FindMemo(QStringLiteral("Memo1")))
        pageNumber->left = page.width - pageNumber->width - 30;
}

void LayoutBrowsePrint(TReportPage& page, const std::vector<TListPrintColumn>& columns) {
    if (page.IsEmpty()) AddBrowsePrintFixed(page);
    // the column memos of an earlier layout go; the fixed ones stay
    if (page.memos.size() > kBrowseFixedMemos) page.memos.resize(kBrowseFixedMemos);
    // the fixed memos as designed for the page's width, then fitted to a narrower one
    PlaceBrowsePrintFixed(page);
    PlaceColumns(page, columns);
}

}  // namespace tarvelo
