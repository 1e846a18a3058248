/*
 * Lays out the prepared pages of a report as rectangles on a canvas inside a scroll area and
 * paints them there. Relayout derives the scale and the rectangles from the zoom mode, the
 * viewport and the page sizes; painting, page jumps and searches then rely on those rectangles.
 * ShowReport has to run after the report is prepared again, since the page count is taken there.
 */
#include "Platform/Report/ReportPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "Platform/Report/Report.h"

namespace tarvelo {

namespace {
constexpr int kGap = 10;  // around and between pages
}

class TReportPreview::TCanvas : public QWidget {
public:
    explicit TCanvas(TReportPreview& owner) : QWidget(nullptr), owner_(owner) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        TReport* report = owner_.report_;
        if (!report) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // pages prepared since the last showing wait for the next one
        const int count = std::min(int(owner_.rects_.size()), report->PageCount());
        for (int i = 0; i < count; ++i) {
            const QRect r = owner_.rects_[size_t(i)];
            if (!r.intersects(event->rect())) continue;
            // The black sheet, two pixels down and right, goes first; the white one then covers
            // all but a shadow at the right and bottom edges.
            painter.fillRect(r.translated(2, 2), Qt::black);
            painter.fillRect(r, Qt::white);
            report->PreparedPages().DrawPage(i, painter, r);
        }
    }

private:
    TReportPreview& owner_;
};

TReportPreview::TReportPreview(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("frPreview"));
    canvas_ = new TCanvas(*this);
    canvas_->setObjectName(QStringLiteral("frPreviewPages"));
    setWidget(canvas_);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Dark);
    Relayout();
}

void TReportPreview::SetReport(TReport* report) {
    report_ = report;
    ShowReport();
}

void TReportPreview::ShowReport() {
    // Must be set before Relayout, which takes its page count from it.
    shown_ = report_ ? report_->PageCount() : 0;
    current_ = PageCount() > 0 ? 0 : -1;
    lastFind_.clear();
    Relayout();
    verticalScrollBar()->setValue(0);
}

void TReportPreview::SetZoom(TPreviewZoom mode, int percent) {
    mode_ = mode;
    percent_ = std::clamp(percent, 10, 400);
    // Relayout moves every page to a new offset, so the old scroll value would point elsewhere;
    // showing the kept page again restores the place.
    const int keep = current_;
    Relayout();
    if (keep >= 0) ShowPage(keep);
}

void TReportPreview::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A fixed percentage does not depend on the viewport, so its layout can stay.
    if (mode_ != TPreviewZoom::Percent) Relayout();
}

void TReportPreview::Relayout() {
    rects_.clear();
    const int count = std::min(PageCount(), report_ ? report_->PageCount() : 0);
    QSize first = count > 0 ? report_->PreparedPages().Page(0).size : QSize(794, 1123);
    if (first.isEmpty()) first = QSize(794, 1123);
    const QSize view = viewport()->size();
    // The first page sets the scale for all pages. A viewport 814 wide and a page of 794 units
    // give (814 - 20) / 794 = 1; the floor of 50 keeps the scale positive in a tiny window.
    const double fitWidth = double(std::max(50, view.width() - 2 * kGap)) / first.width();
    const double fitHeight = double(std::max(50, view.height() - 2 * kGap)) / first.height();
    switch (mode_) {
        case TPreviewZoom::PageWidth: scale_ = fitWidth; break;
        case TPreviewZoom::OnePage: scale_ = std::min(fitWidth, fitHeight); break;
        case TPreviewZoom::TwoPages:
            // Two pages side by side have three gaps: left, middle and right.
            scale_ = std::min(double(std::max(50, view.width() - 3 * kGap)) / (2.0 * first.width()), fitHeight);
            break;
        case TPreviewZoom::Percent: scale_ = percent_ / 100.0; break;
    }
    const int columns = mode_ == TPreviewZoom::TwoPages ? 2 : 1;
    int y = kGap, width = 0;
    for (int i = 0; i < count; i += columns) {
        int x = kGap, rowHeight = 0;
        for (int c = 0; c < columns && i + c < count; ++c) {
            const QSize units = report_->PreparedPages().Page(i + c).size;
            const QSize pixels(std::max(1, int(units.width() * scale_ + 0.5)),
                               std::max(1, int(units.height() * scale_ + 0.5)));
            rects_.emplace_back(QPoint(x, y), pixels);
            x += pixels.width() + kGap;
            rowHeight = std::max(rowHeight, pixels.height());
        }
        width = std::max(width, x);
        y += rowHeight + kGap;
    }
    // At least as large as the viewport, so the grey ground fills it when the pages do not.
    canvas_->resize(std::max(width, view.width()), std::max(y, view.height()));
    canvas_->update();
}

QRect TReportPreview::PageRect(int index) const {
    return index >= 0 && index < int(rects_.size()) ? rects_[size_t(index)] : QRect();
}

void TReportPreview::ShowPage(int index) {
    if (index < 0 || index >= int(rects_.size())) return;
    current_ = index;
    verticalScrollBar()->setValue(rects_[size_t(index)].top() - kGap);
    canvas_->update();
}

bool TReportPreview::Find(const QString& text) {
    if (!report_ || text.isEmpty()) return false;
    // the same text again goes on after the page it was found on
    const int from = text.compare(lastFind_, Qt::CaseInsensitive) == 0 ? current_ + 1 : std::max(0, current_);
    int found = report_->PreparedPages().FindText(text, from);
    // Wraps round to the first page, which can lead back to the current page when it alone holds
    // the text.
    if (found < 0 && from > 0) found = report_->PreparedPages().FindText(text, 0);
    lastFind_ = text;
    if (found < 0) return false;
    ShowPage(found);
    return true;
}

}  // namespace tarvelo
