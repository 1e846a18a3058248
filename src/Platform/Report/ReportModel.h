#pragma once
// The design of a band report: one page of paper (its paper code and orientation), its
// bands, and the objects drawn in them. Coordinates are absolute on the page in 96ths
// of an inch; an object belongs to the band whose extent holds its top.
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace tarvelo {

enum class TReportBandKind { PageHeader, MasterHeader, MasterData, PageFooter, ReportTitle, MasterFooter };
enum class TReportAlign { Left, Right, Center };

// Paper codes of a report page (the printer drivers' numbers) and its orientation.
enum TReportPaper : int { kPaperLetter = 1, kPaperLegal = 5, kPaperA4 = 9 };

struct TReportBand {
    QString name;
    TReportBandKind kind = TReportBandKind::MasterData;
    int top = 0;
    int height = 0;
    QString dataSet;  // master data bands
};

// A text of one line, clipped to its box. "[NAME]" is replaced by the value NAME.
struct TReportMemo {
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    QString text;      // "[NAME]" asks the printout for the value NAME
    QString fontName;  // empty: the report's default font
    int fontSize = 0;  // 0: the report's default size
    bool bold = false;
    TReportAlign align = TReportAlign::Left;
    int fontPixels = 0;  // the character height in report units; 0: from fontSize's points
};

// A line from (left, top) to (left + width, top + height): horizontal when height is 0.
struct TReportLine {
    QString name;
    int left = 0, top = 0, width = 0;
    int height = 0;
};

// A rectangle's outline.
struct TReportShape {
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
};

// A picture scaled into its box, keeping its proportions; an empty one draws nothing.
struct TReportPicture {
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    QImage image;
};

// A Code 39 bar code of `text` ("[NAME]" as in memos), from the box's left edge over its
// height: narrow bars and gaps `module` units wide, wide ones `ratio` times as wide.
struct TReportBarCode {
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    QString text;
    double module = 1;
    double ratio = 2;
};

// One page of a report in report units.
struct TReportPage {
    static constexpr int kA4LandscapeWidth = 1123;  // 297 mm at 96 units per inch
    static constexpr int kA4LandscapeHeight = 794;  // 210 mm
    int paper = kPaperA4;
    int width = kA4LandscapeWidth;
    int height = kA4LandscapeHeight;
    bool landscape = true;
    std::vector<TReportBand> bands;
    std::vector<TReportMemo> memos;
    std::vector<TReportLine> lines;
    std::vector<TReportShape> shapes;
    std::vector<TReportPicture> pictures;
    std::vector<TReportBarCode> barCodes;

    bool IsEmpty() const {
        return bands.empty() && memos.empty() && lines.empty() && shapes.empty() && pictures.empty() &&
               barCodes.empty();
    }
    const TReportMemo* FindMemo(const QString& name) const;
    TReportMemo* FindMemo(const QString& name);
    TReportPicture* FindPicture(const QString& name);
    TReportBand* FindBand(const QString& name);

    // The sheet of a paper code in report units, upright; an empty size for a code
    // other than A4, Letter and Legal.
    static QSize PaperUnits(int paper);
    // Paper and orientation; the page takes the paper's own size. A code without a known
    // sheet keeps the page's size (turned when the orientation changes).
    void SetPaper(int paperCode, bool isLandscape);
    // The band whose extent holds `top` (of several, the one that starts lowest); none.
    const TReportBand* BandAt(int top) const;
};

}  // namespace tarvelo
