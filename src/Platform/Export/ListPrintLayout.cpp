#include "Platform/Export/ListPrintLayout.h"

#include "Platform/Base/Rounding.h"

namespace tarvelo {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

void AddListPrintBands(TReportPage& page) {
    page.bands.push_back({QStringLiteral("PageFooter"), TReportBandKind::PageFooter, 264, 90, QString()});
    page.bands.push_back({QStringLiteral("MasterHeader1"), TReportBandKind::MasterHeader, 148, 20, QString()});
    page.bands.push_back({QStringLiteral("MasterData1"), TReportBandKind::MasterData, 208, 14, QStringLiteral("frUserDataset")});
    page.bands.push_back({QStringLiteral("PageHeader1"), TReportBandKind::PageHeader, 16, 140, QString()});
    page.memos.push_back({QStringLiteral("Titulo"), 1, 64, 1036, 30, QStringLiteral("[TITULO]"), kTahoma, 14, true,
                          TReportAlign::Center});
    page.memos.push_back({QStringLiteral("Memo1"), 833, 276, 188, 18, QStringLiteral("[PAGE#] de [TOTALPAGES]"), kTahoma, 8,
                          true, TReportAlign::Left});
    page.memos.push_back({QStringLiteral("Memo2"), 25, 276, 180, 18, QStringLiteral("[DATE] [TIME]"), kTahoma, 8, true,
                          TReportAlign::Right});
}

}  // namespace

void LayoutListPrint(TReportPage& page, const std::vector<TListPrintColumn>& columns) {
    if (page.IsEmpty()) AddListPrintBands(page);
    std::vector<size_t> columnMemos;
    int x = 30;
    for (const TListPrintColumn& c : columns) {
        if (c.width <= 1) continue;
        TReportMemo header{QStringLiteral("HFLD%1").arg(c.number), x, 104, c.width, 18, c.caption, QString(), 0, true,
                           TReportAlign::Left};
        TReportMemo data{QStringLiteral("DFLD%1").arg(c.number), x, 209, c.width, 14,
                         QStringLiteral("[fldVal") + c.propertyName + QChar(']'), QString(), 8, false, c.align};
        columnMemos.push_back(page.memos.size());
        page.memos.push_back(header);
        columnMemos.push_back(page.memos.size());
        page.memos.push_back(data);
        x += c.width + 5;
    }
    if (TReportMemo* title = page.FindMemo(QStringLiteral("Titulo"))) title->width = page.width - 30;
    if (TReportMemo* pageNumber = page.FindMemo(QStringLiteral("Memo1")))
        pageNumber->left = page.width - pageNumber->width - 30;
    const int available = page.width - 60;
    if (x > available) {
        for (size_t i : columnMemos) {
            TReportMemo& m = page.memos[i];
            m.left = static_cast<int>(RoundHalfEven(static_cast<double>(m.left - 30) * available / x)) + 30;
            m.width = static_cast<int>(RoundHalfEven(static_cast<double>(m.width) * available / x));
        }
    }
}

}  // namespace tarvelo
