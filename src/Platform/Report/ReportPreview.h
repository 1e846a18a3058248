#pragma once
// The preview of a prepared report: its pages one under the other (two side by side
// for "2 Páginas") on a grey ground, zoomed to the page width, a whole page, two pages
// or a percentage (100 % draws a report unit as a screen pixel), with a search of the
// pages' texts.
#include <QScrollArea>

namespace tarvelo {

class TReport;

enum class TPreviewZoom { PageWidth, OnePage, TwoPages, Percent };

class TReportPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit TReportPreview(QWidget* parent = nullptr);

    // The report shown (not owned); its prepared pages are drawn as they stand.
    void SetReport(TReport* report);
    TReport* Report() const { return report_; }
    // After the report was prepared again: the pages are laid out anew.
    void ShowReport();

    void SetZoom(TPreviewZoom mode, int percent = 100);
    TPreviewZoom ZoomMode() const { return mode_; }
    double Scale() const { return scale_; }  // screen pixels per report unit

    int PageCount() const { return shown_; }      // the pages shown (prepared before the last showing)
    int CurrentPage() const { return current_; }  // from 0; -1 without pages
    // Scrolls the page's top into view and makes it the current page.
    void ShowPage(int index);
    // The next page from the current one (itself included the first time) holding the
    // text; shows it. False when no page holds it.
    bool Find(const QString& text);
    // Where page `index` lies on the canvas, in its pixels.
    QRect PageRect(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class TCanvas;
    void Relayout();
    TReport* report_ = nullptr;
    TCanvas* canvas_ = nullptr;
    TPreviewZoom mode_ = TPreviewZoom::PageWidth;
    int percent_ = 100;
    double scale_ = 1;
    int current_ = -1;
    int shown_ = 0;
    QString lastFind_;
    std::vector<QRect> rects_;
};

}  // namespace tarvelo
