// The list printout's page layout: fixed bands and memos, columns from x 30 with 5
// units between them, and the scaling of columns wider than the page.
#include <gtest/gtest.h>

#include "Platform/Base/Rounding.h"
#include "Platform/Export/ListPrintLayout.h"

using namespace tarvelo;

namespace {

std::vector<TListPrintColumn> Columns(std::initializer_list<int> widths) {
    std::vector<TListPrintColumn> out;
    int n = 0;
    for (int w : widths) {
        out.push_back({n, QStringLiteral("P%1").arg(n), QStringLiteral("Columna %1").arg(n), w,
                       n == 1 ? TReportAlign::Right : TReportAlign::Left});
        ++n;
    }
    return out;
}

struct Box {
    int left, width;
    bool operator==(const Box& o) const { return left == o.left && width == o.width; }
};

Box BoxOf(const TReportPage& page, const QString& name) {
    const TReportMemo* m = page.FindMemo(name);
    return m ? Box{m->left, m->width} : Box{-1, -1};
}

}  // namespace

TEST(ListPrintLayout, AnEmptyPageGetsItsBandsTitleAndFooter) {
    TReportPage page;
    LayoutListPrint(page, {});
    EXPECT_EQ(page.width, 1123);
    EXPECT_TRUE(page.landscape);
    ASSERT_EQ(page.bands.size(), 4u);
    struct B {
        const char* name;
        TReportBandKind kind;
        int top, height;
        const char* dataSet;
    };
    const B bands[] = {{"PageFooter", TReportBandKind::PageFooter, 264, 90, ""},
                       {"MasterHeader1", TReportBandKind::MasterHeader, 148, 20, ""},
                       {"MasterData1", TReportBandKind::MasterData, 208, 14, "frUserDataset"},
                       {"PageHeader1", TReportBandKind::PageHeader, 16, 140, ""}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(page.bands[i].name, QString::fromLatin1(bands[i].name));
        EXPECT_EQ(page.bands[i].kind, bands[i].kind);
        EXPECT_EQ(page.bands[i].top, bands[i].top);
        EXPECT_EQ(page.bands[i].height, bands[i].height);
        EXPECT_EQ(page.bands[i].dataSet, QString::fromLatin1(bands[i].dataSet));
    }
    const TReportMemo* title = page.FindMemo(QStringLiteral("Titulo"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("[TITULO]"));
    EXPECT_EQ(title->left, 1);
    EXPECT_EQ(title->top, 64);
    EXPECT_EQ(title->width, 1123 - 30);
    EXPECT_EQ(title->fontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(title->fontSize, 14);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->align, TReportAlign::Center);
    const TReportMemo* pages = page.FindMemo(QStringLiteral("Memo1"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->text, QStringLiteral("[PAGE#] de [TOTALPAGES]"));
    EXPECT_EQ(pages->left, 1123 - 188 - 30);
    const TReportMemo* date = page.FindMemo(QStringLiteral("Memo2"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text, QStringLiteral("[DATE] [TIME]"));
    EXPECT_EQ(date->left, 25);
    EXPECT_EQ(date->align, TReportAlign::Right);
    // laying out again on the same page adds no second set of bands
    LayoutListPrint(page, {});
    EXPECT_EQ(page.bands.size(), 4u);
}

TEST(ListPrintLayout, NarrowColumnsStartAt30AndAreNotStretched) {
    TReportPage page;
    LayoutListPrint(page, Columns({120, 60, 1, 200}));
    EXPECT_EQ(BoxOf(page, QStringLiteral("HFLD0")), (Box{30, 120}));
    EXPECT_EQ(BoxOf(page, QStringLiteral("HFLD1")), (Box{155, 60}));
    EXPECT_FALSE(page.FindMemo(QStringLiteral("HFLD2")));  // a column one pixel wide is hidden
    EXPECT_EQ(BoxOf(page, QStringLiteral("HFLD3")), (Box{220, 200}));
    EXPECT_EQ(BoxOf(page, QStringLiteral("DFLD3")), (Box{220, 200}));
    const TReportMemo* h = page.FindMemo(QStringLiteral("HFLD1"));
    const TReportMemo* d = page.FindMemo(QStringLiteral("DFLD1"));
    EXPECT_EQ(h->text, QStringLiteral("Columna 1"));
    EXPECT_TRUE(h->bold);
    EXPECT_EQ(h->top, 104);
    EXPECT_EQ(h->height, 18);
    EXPECT_EQ(d->text, QStringLiteral("[fldValP1]"));
    EXPECT_EQ(d->top, 209);
    EXPECT_EQ(d->height, 14);
    EXPECT_EQ(d->fontSize, 8);
    EXPECT_EQ(d->align, TReportAlign::Right);
}

TEST(ListPrintLayout, ColumnsWiderThanThePageAreScaledToItsWidthLess60) {
    TReportPage page;
    LayoutListPrint(page, Columns({400, 300, 500}));
    const int x = 30 + 405 + 305 + 505;  // 1245, past 1123 - 60
    const int available = 1123 - 60;
    auto scaledLeft = [&](int left) { return static_cast<int>(RoundHalfEven(double(left - 30) * available / x)) + 30; };
    auto scaledWidth = [&](int w) { return static_cast<int>(RoundHalfEven(double(w) * available / x)); };
    EXPECT_EQ(BoxOf(page, QStringLiteral("HFLD0")), (Box{30, scaledWidth(400)}));
    EXPECT_EQ(BoxOf(page, QStringLiteral("DFLD1")), (Box{scaledLeft(435), scaledWidth(300)}));
    const Box last = BoxOf(page, QStringLiteral("HFLD2"));
    EXPECT_EQ(last, (Box{scaledLeft(740), scaledWidth(500)}));
    // the columns now fill the page up to its width less 60 (the gaps scale too)
    EXPECT_LE(last.left + last.width, 1123 - 60);
    EXPECT_GE(last.left + last.width, 1123 - 60 - 5);
    // the fixed memos are not scaled
    EXPECT_EQ(page.FindMemo(QStringLiteral("Titulo"))->width, 1093);
}

TEST(ListPrintLayout, ColumnsEndingExactlyAtTheLimitKeepTheirSize) {
    TReportPage page;
    // 30 + 500 + 5 + 523 + 5 = 1063 = 1123 - 60: not past it
    LayoutListPrint(page, Columns({500, 523}));
    EXPECT_EQ(BoxOf(page, QStringLiteral("HFLD1")), (Box{535, 523}));
}
