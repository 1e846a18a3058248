#pragma once
// The band report engine: a report design (ReportModel.h), its data set and its value
// callback are prepared into pages of resolved primitives (texts, lines, frames, bars,
// pictures) that the preview, the printer and the PDF export draw alike.
//
// Preparing takes two passes over the data, as band heights are fixed: the first lays
// out the pages, the second resolves the texts once [TOTALPAGES] is known. Bands stack
// from the top of the page's highest band, in this order: the report title (first page
// only) and the page headers by their design tops, the master header before the first
// data row and again on every page the rows go on to, one master data band per row,
// the master footer after the last row; the page footer ends as far above the bottom
// edge as the highest band starts below the top edge. Built-in values: [PAGE#],
// [TOTALPAGES], [DATE] ("dd/mm/yyyy") and [TIME] ("hh:nn").
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "Platform/Report/PreparedPages.h"
#include "Platform/Report/ReportModel.h"

class QPainter;
class QPrinter;

namespace tarvelo {

// Rows of a report: first, next, end, and the text of a field of the current row.
class IReportDataSet {
public:
    virtual ~IReportDataSet() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // False when the set has no field of that name (the value callback is asked then).
    virtual bool FieldByName(const QString& name, QString& value) const {
        (void)name, (void)value;
        return false;
    }
};

// A data set made of three callbacks (rows the caller counts itself).
class TUserDataSet : public IReportDataSet {
public:
    std::function<void()> OnFirst;
    std::function<void()> OnNext;
    std::function<bool()> OnCheckEof;
    void First() override {
        if (OnFirst) OnFirst();
    }
    void Next() override {
        if (OnNext) OnNext();
    }
    bool Eof() const override { return OnCheckEof ? OnCheckEof() : true; }
};

// A data set of a fixed number of rows (a counter from 0).
class TCountDataSet : public IReportDataSet {
public:
    explicit TCountDataSet(int rows = 1) : rows_(rows) {}
    void SetRows(int rows) { rows_ = rows; }
    int Row() const { return row_; }
    void First() override { row_ = 0; }
    void Next() override { ++row_; }
    bool Eof() const override { return row_ >= rows_; }

private:
    int rows_;
    int row_ = 0;
};

// ---- prepared pages

struct TPreparedText {
    QRectF rect;  // the box, in report units
    QString text;
    int font = 0;  // index in the report's fonts
    TReportAlign align = TReportAlign::Left;
};

struct TPreparedPicture {
    QRectF rect;
    QImage image;
};

struct TPreparedPage {
    int paper = kPaperA4;
    bool landscape = false;
    QSize size;  // report units
    std::vector<TPreparedText> texts;
    std::vector<QLineF> lines;
    std::vector<QRectF> frames;  // rectangles' outlines
    std::vector<QRectF> bars;    // filled (bar codes)
    std::vector<TPreparedPicture> pictures;
    bool visible = true;
};

class TPreparedReport : public IPreparedPages {
public:
    int PageCount() const override { return int(pages_.size()); }
    QSize PagePixelSize(int index) const override;
    bool PageVisible(int index) const override;
    void SetPageVisible(int index, bool visible) override;
    void DrawPage(int index, QPainter& painter, const QRect& rect) override;

    const TPreparedPage& Page(int index) const { return pages_.at(size_t(index)); }
    const std::vector<TPreparedPage>& Pages() const { return pages_; }
    const QFont& Font(int index) const { return fonts_.at(size_t(index)); }
    // Draws the page in report units on a painter already placed and scaled; nothing
    // falls outside the sheet.
    void DrawUnits(int index, QPainter& painter) const;
    // The first page from `fromPage` on that holds a text containing `text` (any
    // letter case); -1 when none.
    int FindText(const QString& text, int fromPage = 0) const;
    void Clear();

private:
    friend class TReport;
    std::vector<TPreparedPage> pages_;
    std::vector<QFont> fonts_;
};

// The face a report font name draws with on this workstation: the name when the machine
// has it, else a metric-compatible face (Liberation Sans for Arial, DejaVu Sans or
// Liberation Sans for Tahoma), else the name (the system's own substitute).
QString ReportFontFamily(const QString& name);

// The font a memo is drawn with: its face (ReportFontFamily), its character height in
// report units and its weight; the report's default face and size where it names none.
QFont ReportMemoFont(const TReportMemo& memo, const QString& defaultName, int defaultSize);

// How report units map onto a device: its dots per inch and the unprintable left and
// top edges, in its dots, that lie before its origin.
struct TReportDeviceMap {
    double dpiX = 96;
    double dpiY = 96;
    QPointF offset;
    QRectF Map(const QRectF& units) const {
        return QRectF(units.left() * dpiX / 96.0 - offset.x(), units.top() * dpiY / 96.0 - offset.y(),
                      units.width() * dpiX / 96.0, units.height() * dpiY / 96.0);
    }
};

class TReport : public QObject {
    Q_OBJECT
public:
    explicit TReport(QObject* owner = nullptr);
    ~TReport() override;

    // The design; the first page's paper and orientation are those of every page.
    TReportPage Page;
    QString Title;
    QString DefaultFontName = QStringLiteral("Arial");
    int DefaultFontSize = 10;

    // The data set a master data band names (not owned).
    void SetDataSet(const QString& name, IReportDataSet* dataSet);
    IReportDataSet* DataSet(const QString& name) const;
    // A value that is not built in nor a field of the data set: its text (an empty
    // text for a name nobody knows). It may raise: preparing then fails.
    std::function<QString(const QString& name)> OnGetValue;

    // Lays out and resolves the pages. False (no pages) when it cannot: LastError says why.
    Q_INVOKABLE bool PrepareReport();
    const QString& LastError() const { return error_; }
    TPreparedReport& PreparedPages() { return prepared_; }
    const TPreparedReport& PreparedPages() const { return prepared_; }
    int PageCount() const { return prepared_.PageCount(); }

    // Draws pages fromPage..toPage (from 1) on the printer: its sheet and orientation
    // become the report's, each page scaled to its resolution less its unprintable
    // edges. False when the printer cannot be painted on.
    bool Print(QPrinter& printer, int fromPage, int toPage);
    // The map of a printer (its dots per inch and unprintable edges).
    static TReportDeviceMap DeviceMap(const QPrinter& printer);
    // Draws one prepared page through a device map.
    void DrawPageOnDevice(int index, QPainter& painter, const TReportDeviceMap& map) const;

private:
    struct TPass;
    void Run(TPass& pass);
    std::map<QString, IReportDataSet*> dataSets_;
    TPreparedReport prepared_;
    QString error_;
};

}  // namespace tarvelo
