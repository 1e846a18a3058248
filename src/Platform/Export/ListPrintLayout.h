#pragma once
// The page layout of a list printout (an edit frame's list grid on paper): the bands,
// the title, the page number and date, and one caption and one value per grid column,
// scaled to the page width when the columns do not fit. Only the layout: the report
// engine draws it.
#include <QString>
#include <vector>

namespace tarvelo {

enum class TReportBandKind { PageHeader, MasterHeader, MasterData, PageFooter, ReportTitle, MasterFooter };
enum class TReportAlign { Left, Right, Center };

struct TReportBand {
    QString name;
    TReportBandKind kind = TReportBandKind::MasterData;
    int top = 0;
    int height = 0;
    QString dataSet;  // master data bands
};

struct TReportMemo {
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    QString text;        // "[NAME]" asks the printout for the value NAME
    QString fontName;    // empty: the report's default font
    int fontSize = 0;    // 0: the report's default size
    bool bold = false;
    TReportAlign align = TReportAlign::Left;
};

// A horizontal line of a band.
struct TReportLine {
    QString name;
    int left = 0, top = 0, width = 0;
};

// One page of a report in report units.
struct TReportPage {
    static constexpr int kA4LandscapeWidth = 1123;   // 297 mm at 96 units per inch
    static constexpr int kA4LandscapeHeight = 794;   // 210 mm
    int width = kA4LandscapeWidth;
    int height = kA4LandscapeHeight;
    bool landscape = true;
    std::vector<TReportBand> bands;
    std::vector<TReportMemo> memos;
    std::vector<TReportLine> lines;
    bool IsEmpty() const { return bands.empty() && memos.empty() && lines.empty(); }
    const TReportMemo* FindMemo(const QString& name) const;
    TReportMemo* FindMemo(const QString& name);
};

// A grid column that shows a property of the list's items.
struct TListPrintColumn {
    int number = 0;          // the grid column; names the memos "HFLD" and "DFLD" + number
    QString propertyName;    // the value "fldVal" + name
    QString caption;
    int width = 0;           // pixels of the grid column
    TReportAlign align = TReportAlign::Left;
};

// Adds the bands and fixed memos to an empty page, then one caption memo and one value
// memo per column whose width exceeds 1, from x 30 with 5 units between columns; when
// the columns end beyond the page width less 60 they are scaled to fit it.
void LayoutListPrint(TReportPage& page, const std::vector<TListPrintColumn>& columns);

}  // namespace tarvelo
