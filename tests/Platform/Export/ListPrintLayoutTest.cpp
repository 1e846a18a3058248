// The list printout's page layout: fixed bands and memos, columns from x 30 with 5
// units between them, and the scaling of columns wider than the page.
#include <QFontMetricsF>
#include <algorithm>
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
    // the program's face, in its own sizes
    for (const TReportMemo* m : {h, d}) {
        EXPECT_EQ(m->fontName, QStringLiteral("Tahoma"));
        EXPECT_EQ(m->fontPixels, 0);
    }
    EXPECT_EQ(h->fontSize, 10);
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
    // the columns' letters as much smaller as the columns: captions of 13 units, values of 11
    const TListPrintMeasure measure;
    ASSERT_EQ(measure.CaptionFont().pixelSize(), 13);
    ASSERT_EQ(measure.ValueFont().pixelSize(), 11);
    for (const char* name : {"HFLD0", "HFLD2"})
        EXPECT_EQ(page.FindMemo(QString::fromLatin1(name))->fontPixels, 13 * available / x);
    for (const char* name : {"DFLD0", "DFLD1"})
        EXPECT_EQ(page.FindMemo(QString::fromLatin1(name))->fontPixels, 11 * available / x);
    // laid out again on a page with room: their own sizes again
    page.SetPaper(kPaperLegal, true);
    LayoutListPrint(page, Columns({400, 300, 500}));
    EXPECT_EQ(page.FindMemo(QStringLiteral("HFLD0"))->fontPixels, 0);
    EXPECT_EQ(page.FindMemo(QStringLiteral("DFLD2"))->fontPixels, 0);
}

// A column on paper is as wide as its caption (bold, 13 units high) and its widest value
// (11 units high) in the program's face, with no more than a hair of room, whichever is wider.
TEST(ListPrintLayout, AColumnIsAsWideAsItsCaptionAndItsWidestValue) {
    const TListPrintMeasure measure;
    EXPECT_EQ(measure.CaptionFont().family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(measure.CaptionFont().bold());
    EXPECT_FALSE(measure.ValueFont().bold());
    const QFontMetricsF captions(measure.CaptionFont()), values(measure.ValueFont());
    struct Case {
        const char* name;
        QString caption;
        QStringList values;
        bool captionDecides;
    };
    const std::vector<Case> cases = {
        {"a wide caption", "H. NO REMUNERATIVOS", {"$ 1.234,56", "$ 12,00"}, true},
        {"a wide value", "CUIL", {"20-20123456-3", "27-8765432-1"}, false},
        {"a long name", "EMPLEADO", {"GONZÁLEZ, JUAN", "FERNÁNDEZ DE LA VEGA ETCHEVERRY, MARÍA GUADALUPE"}, false},
        {"no rows", "FECHA INGRESO", {}, true},
        {"an empty caption", "", {"30/06/2024"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double caption = captions.horizontalAdvance(c.caption);
        double widest = 0;
        QString widestText;
        for (const QString& v : c.values)
            if (values.horizontalAdvance(v) > widest) widest = values.horizontalAdvance(v), widestText = v;
        EXPECT_EQ(caption > widest, c.captionDecides);
        TListPrintColumn column{0, "P", c.caption, 400, TReportAlign::Left};
        measure.Fit(column, c.values);
        EXPECT_GE(column.width, std::max(caption, widest));
        EXPECT_LE(column.width, std::max(caption, widest) + 3);
        EXPECT_EQ(column.widest, widestText) << "the widest value kept";
    }
}

// A column of many values, kerned letters and combining accents among them: as wide as
// every value, the widest by a hair, however they are ordered.
TEST(ListPrintLayout, AColumnOfManyValuesHoldsEachOfThem) {
    const TListPrintMeasure measure;
    const QFontMetricsF values(measure.ValueFont());
    QStringList texts;
    for (int i = 0; i < 300; ++i) texts << QStringLiteral("Movimiento número %1").arg(i * 37);
    texts << QStringLiteral("AVATAR LTY TOYOTA WAVE TeTe")
          << QStringLiteral("Pe\u0301rez Pe\u0301rez Pe\u0301rez Pe\u0301rez")
          << QStringLiteral("MMMMMMMMMMMMMMMMMMMMM");
    for (int rotation = 0; rotation < 3; ++rotation) {
        SCOPED_TRACE(rotation);
        std::rotate(texts.begin(), texts.begin() + 100, texts.end());
        double widest = 0;
        for (const QString& t : texts) widest = std::max(widest, values.horizontalAdvance(t));
        TListPrintColumn column{0, "P", "X", 0, TReportAlign::Left};
        measure.Fit(column, texts);
        EXPECT_GE(column.width, widest + 2);
        EXPECT_LE(column.width, widest + 3);
        EXPECT_EQ(column.widest, QStringLiteral("MMMMMMMMMMMMMMMMMMMMM"));
    }
}

// Columns scaled to the page print their caption and their widest value whole: in
// letters as much smaller as the columns, and smaller still where the rounding of the
// smaller width and letters leaves one of them too wide.
TEST(ListPrintLayout, AScaledColumnsLettersKeepItsCaptionAndWidestValueWhole) {
    const TListPrintMeasure measure;
    struct Case {
        const char* name;
        int width;  // as given, before scaling
        QString caption, widest;
        bool smallerStill;
    };
    // a column of its own width, and columns given less than their texts need
    TListPrintColumn fitted{0, "NOMBRE", "EMPLEADO", 0, TReportAlign::Left};
    measure.Fit(fitted, {"FERNÁNDEZ DE LA VEGA ETCHEVERRY, MARÍA GUADALUPE", "GONZÁLEZ, JUAN"});
    const std::vector<Case> cases = {
        {"fitted", fitted.width, fitted.caption, fitted.widest, false},
        {"a narrow value", 60, "CUIL", "20-20123456-3", true},
        {"a narrow caption", 60, "H. NO REMUNERATIVOS", "$ 1,00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TListPrintColumn> columns = {{0, "A", c.caption, c.width, TReportAlign::Left},
                                                 {1, "B", "RELLENO", 1500, TReportAlign::Left}};
        columns[0].widest = c.widest;
        TReportPage page;
        page.SetPaper(kPaperA4, false);
        LayoutListPrint(page, columns);
        const double scale = (794.0 - 60) / (30 + c.width + 5 + 1505);
        const struct {
            const char* memo;
            QString text;
            QFont own;
        } memos[] = {{"HFLD0", c.caption, measure.CaptionFont()}, {"DFLD0", c.widest, measure.ValueFont()}};
        bool smaller = false;
        for (const auto& m : memos) {
            SCOPED_TRACE(m.memo);
            const TReportMemo* memo = page.FindMemo(QString::fromLatin1(m.memo));
            ASSERT_TRUE(memo);
            QFont font = m.own;
            font.setPixelSize(memo->fontPixels);
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(m.text), memo->width) << "whole";
            const int scaled = static_cast<int>(m.own.pixelSize() * scale);
            EXPECT_LE(memo->fontPixels, scaled);
            smaller = smaller || memo->fontPixels < scaled;
            if (memo->fontPixels < scaled) {
                font.setPixelSize(memo->fontPixels + 1);
                EXPECT_GT(QFontMetricsF(font).horizontalAdvance(m.text) + 1, memo->width) << "the largest that fit";
            }
        }
        EXPECT_EQ(smaller, c.smallerStill);
    }
}

TEST(ListPrintLayout, ColumnsEndingExactlyAtTheLimitKeepTheirSize) {
    TReportPage page;
    // 30 + 500 + 5 + 523 + 5 = 1063 = 1123 - 60: not past it
    LayoutListPrint(page, Columns({500, 523}));
    EXPECT_EQ(BoxOf(page, QStringLiteral("HFLD1")), (Box{535, 523}));
}
