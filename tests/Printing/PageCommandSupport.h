#pragma once
// What the page-command tests share: a canvas that records what the engine draws on a
// device of the test's choosing, and a fixture with a fixed printer list (the PDF file
// printer only), 96 pixels per inch on the screen and a presenter in place of the
// preview window.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "Platform/Print/JobPrinter.h"
#include "Printing/PageCommandPrinter.h"
#include "Printing/PageCommandWindows.h"
#include "support/FixedPrinters.h"
#include "support/RecordingShell.h"

namespace tarvelo::test {

struct TDrawCall {
    QString what;  // "text", "line", "fill", "frame", "ellipse", "arc", "pie", "poly", "polygon", "image", "flood"
    QPoint a{}, b{};
    QRect rect{};
    QString text{};
    int fontPixels = 0;
    QString fontFamily{};
    QColor color{};
    int penWidth = 0;
    int angle = 0;
};

class TRecordingCanvas : public TMWCanvas {
public:
    explicit TRecordingCanvas(const TMWDeviceInfo& info) : info_(info) {}
    TMWDeviceInfo Info() const override { return info_; }
    void Text(QPoint topLeft, const QString& text, const QFont& font, const QColor& color, int angle, bool,
              const QColor&) override {
        TDrawCall c{QStringLiteral("text"), topLeft};
        c.text = text;
        c.fontPixels = font.pixelSize();
        c.fontFamily = font.family();
        c.color = color;
        c.angle = angle;
        calls.push_back(c);
    }
    void Line(QPoint from, QPoint to, const QPen& pen) override {
        TDrawCall c{QStringLiteral("line"), from, to};
        c.color = pen.color();
        c.penWidth = pen.width();
        calls.push_back(c);
    }
    void FillRect(const QRect& rect, const QBrush& brush) override {
        TDrawCall c{QStringLiteral("fill")};
        c.rect = rect;
        c.color = brush.color();
        calls.push_back(c);
    }
    void FrameRect(const QRect& rect, const QBrush& brush) override {
        TDrawCall c{QStringLiteral("frame")};
        c.rect = rect;
        c.color = brush.color();
        calls.push_back(c);
    }
    void Ellipse(const QRect& rect, const QPen& pen, const QBrush&) override {
        TDrawCall c{QStringLiteral("ellipse")};
        c.rect = rect;
        c.penWidth = pen.width();
        calls.push_back(c);
    }
    void ArcOrPie(const QRect& box, QPoint start, QPoint end, const QPen&, const QBrush&, bool pie) override {
        TDrawCall c{pie ? QStringLiteral("pie") : QStringLiteral("arc"), start, end};
        c.rect = box;
        calls.push_back(c);
    }
    void Poly(const QPolygon& points, const QPen&, const QBrush&, bool closed) override {
        TDrawCall c{closed ? QStringLiteral("polygon") : QStringLiteral("poly")};
        c.rect = points.boundingRect();
        c.penWidth = int(points.size());
        calls.push_back(c);
    }
    void Image(const QRect& target, const QImage&) override {
        TDrawCall c{QStringLiteral("image")};
        c.rect = target;
        calls.push_back(c);
    }
    void FloodFill(QPoint at, const QColor& color, TMWFillStyle, const QBrush&) override {
        TDrawCall c{QStringLiteral("flood"), at};
        c.color = color;
        calls.push_back(c);
    }
    void SetPenMode(TMWPenMode) override {}

    std::vector<TDrawCall> Of(const QString& what) const {
        std::vector<TDrawCall> found;
        for (const auto& c : calls)
            if (c.what == what) found.push_back(c);
        return found;
    }
    const TDrawCall* Text(const QString& text) const {
        for (const auto& c : calls)
            if (c.what == QLatin1String("text") && c.text == text) return &c;
        return nullptr;
    }

    std::vector<TDrawCall> calls;

private:
    TMWDeviceInfo info_;
};

// A 600-dpi A4 printer whose printable area starts 60 dots from the left and 45 from
// the top, with 60 and 90 dots unprintable on the right and at the bottom.
inline TMWDeviceInfo Fake600() {
    TMWDeviceInfo d;
    d.dpiX = d.dpiY = 600;
    d.physical = QSize(4961, 7016);
    d.offset = QPoint(60, 45);
    d.rightEdge = 60;
    d.bottomEdge = 90;
    d.fontPixelsPerInch = 600;
    d.isPrinter = true;
    return d;
}

// The preview page of an A4 job at zoom 1: 96 pixels per inch, 8.3 x 11.7 inches.
inline TMWDeviceInfo Preview96(int fontPpi = 96) {
    TMWDeviceInfo d;
    d.dpiX = d.dpiY = 96;
    d.physical = QSize(796, 1123);
    d.fontPixelsPerInch = fontPpi;
    return d;
}

// A recording shell whose save dialog answers with `pdfAnswer` (empty: cancelled).
class TPageShell : public TRecordingShell {
public:
    bool AskSaveFileName(const QString& title, const QString&, QString& fileName) override {
        asked << title;
        if (pdfAnswer.isEmpty()) return false;
        fileName = pdfAnswer;
        return true;
    }
    QString pdfAnswer;
    QStringList asked;
};

class PageCommands : public ::testing::Test {
protected:
    PageCommands() {
        printers.Install();
        SetScreenPixelsPerInch(96);
        SetPreviewPresenter([this](TMWPrintObject& p) {
            ++presented;
            for (int i = 1; i <= p.PageCount(); ++i) kinds.append(p.Pages()->GetPage(i)->Kinds());
            if (onPresent) onPresent(p);
        });
    }
    ~PageCommands() override {
        SetPreviewPresenter({});
        SetInstalledPrinterNames({});
        SetPrintDialogHook({});
        SetScreenPixelsPerInch(0);
    }
    // An A4 job in millimetres shown through the presenter, without progress window.
    void Start(TMWPrintObject& p, MeasureType measure = mtMM) {
        p.Measurement = measure;
        p.PaperSize = PAPER_A4;
        p.Preview = true;
        p.ShowProgress = false;
        ASSERT_TRUE(p.BeginJob());
    }
    // Ends the job; every page replayed on a canvas of `device`.
    std::vector<TRecordingCanvas> Finish(TMWPrintObject& p, const TMWDeviceInfo& device = Fake600()) {
        std::vector<TRecordingCanvas> canvases;
        auto previous = onPresent;
        onPresent = [&](TMWPrintObject& job) {
            if (previous) previous(job);
            for (int i = 1; i <= job.PageCount(); ++i) {
                canvases.emplace_back(device);
                job.RenderPage(canvases.back(), i);
            }
        };
        p.EndJob();
        onPresent = previous;
        return canvases;
    }

    TPageShell shell;
    TFixedPrinters printers;
    int presented = 0;
    QList<QList<int>> kinds;  // of every page, as presented
    std::function<void(TMWPrintObject&)> onPresent;
};

}  // namespace tarvelo::test
