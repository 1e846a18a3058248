#include "Platform/Export/ListPrintLayout.h"

#include <algorithm>
#include <iterator>

#include "Platform/Base/Rounding.h"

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

// The columns from x 30 with 5 units between them, a caption memo and a value memo each,
// scaled to end before the page width less 30 when they would not fit.
void PlaceColumns(TReportPage& page, const std::vector<TListPrintColumn>& columns) {
    std::vector<size_t> columnMemos;
    int x = 30;
    for (const TListPrintColumn& c : columns) {
        if (c.width <= 1) continue;
        TReportMemo header{QStringLiteral("HFLD%1").arg(c.number),
                           x,
                           104,
                           c.width,
                           18,
                           c.caption,
                           QString(),
                           0,
                           true,
                           TReportAlign::Left};
        TReportMemo data{QStringLiteral("DFLD%1").arg(c.number),
                         x,
                         209,
                         c.width,
                         14,
                         QStringLiteral("[fldVal") + c.propertyName + QChar(']'),
                         QString(),
                         8,
                         false,
                         c.align};
        columnMemos.push_back(page.memos.size());
        page.memos.push_back(header);
        columnMemos.push_back(page.memos.size());
        page.memos.push_back(data);
        x += c.width + 5;
    }
    const int available = page.width - 60;
    if (x > available) {
        for (size_t i : columnMemos) {
            TReportMemo& m = page.memos[i];
            m.left = static_cast<int>(RoundHalfEven(static_cast<double>(m.left - 30) * available / x)) + 30;
            m.width = static_cast<int>(RoundHalfEven(static_cast<double>(m.width) * available / x));
        }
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
