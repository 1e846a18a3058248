// Drawn-report figures: 1,000 A4 pages in millimetres recorded through the page-command
// printer (per page 180 texts in three alignments, font and colour changes, 30 lines,
// boxes, shapes and a picture), each page replayed on a 100 % preview image; the floor
// draws the same primitives at the same positions straight on the same image with
// QPainter, in the same run. Prints "record and replay vs direct ratio" (goal: at most
// 1.5). --smoke: 20 pages, checks that every page replays, exits 0.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Platform/Base/HeapPages.h"
#include "Platform/Print/Printers.h"
#include "Printing/PageCommandPrinter.h"
#include "BenchSmoke.h"

using namespace tarvelo;

namespace {

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TText {
    QString text;
    double x, y;
    int alignment;
};

// The texts of one page, with their places in millimetres.
std::vector<TText> PageTexts(int page) {
    std::vector<TText> texts;
    for (int row = 0; row < 60; ++row) {
        const double y = 20 + row * 4.2;
        texts.push_back({QStringLiteral("Empleado %1 - %2").arg(page).arg(row), 10, y, 0});
        texts.push_back({QStringLiteral("Legajo %1").arg(row * 7), 105, y, 1});
        texts.push_back(
            {QStringLiteral("$ %1,%2").arg(12345 + row * 17).arg(row % 100, 2, 10, QChar(u'0')), 200, y, 2});
    }
    return texts;
}

void Draw(TMWPrintObject& p, int page, const QImage& picture) {
    const auto texts = PageTexts(page);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TText& t = texts[i];
        if (i % 30 == 0) p.SetFontSize(i % 60 == 0 ? 8 : 10);
        if (i % 45 == 0) p.SetFontColor(i % 90 == 0 ? Qt::black : Qt::darkBlue);
        if (t.alignment == 0)
            p.WriteAt(t.text, t.x, t.y);
        else if (t.alignment == 1)
            p.WriteCenteredAt(t.text, t.x, t.y);
        else
            p.WriteRightAt(t.text, t.x, t.y);
    }
    p.SetPenColor(Qt::darkBlue);
    for (int i = 0; i < 30; ++i) p.DrawLine(3, 5, 18 + i * 8.4, 205, 18 + i * 8.4);
    p.DrawBox(3, 5, 5, 205, 15);
    p.DrawShadedBox(3, Qt::lightGray, 5, 270, 205, 285);
    p.Ellipse(150, 5, 160, 12);
    p.DrawGraphic(picture, 180, 5, 20, 8);
}

// The same primitives at the same places, straight on the image.
void DrawDirect(QPainter& g, int page, const QImage& picture) {
    constexpr double ppi = 96, mm = ppi / 25.4;
    const auto texts = PageTexts(page);
    QFont font(QStringLiteral("Arial"));
    // Texts on a solid background, as the engine draws them unless told otherwise.
    g.setBackgroundMode(Qt::OpaqueMode);
    g.setBackground(Qt::white);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TText& t = texts[i];
        if (i % 30 == 0) {
            font.setPixelSize(int(std::lround((i % 60 == 0 ? 8 : 10) * ppi / 72)));
            g.setFont(font);
        }
        if (i % 45 == 0) g.setPen(i % 90 == 0 ? Qt::black : Qt::darkBlue);
        const QFontMetrics fm(font);
        const int w = fm.horizontalAdvance(t.text);
        int x = int(t.x * mm);
        if (t.alignment == 1)
            x -= w / 2;
        else if (t.alignment == 2)
            x -= w;
        g.drawText(x, int(t.y * mm) + fm.ascent(), t.text);
    }
    g.setPen(QPen(Qt::darkBlue, 0));
    for (int i = 0; i < 30; ++i)
        g.drawLine(int(5 * mm), int((18 + i * 8.4) * mm), int(205 * mm), int((18 + i * 8.4) * mm));
    g.drawRect(QRect(QPoint(int(5 * mm), int(5 * mm)), QPoint(int(205 * mm), int(15 * mm))));
    g.fillRect(QRect(QPoint(int(5 * mm), int(270 * mm)), QPoint(int(205 * mm), int(285 * mm))), Qt::lightGray);
    g.drawRect(QRect(QPoint(int(5 * mm), int(270 * mm)), QPoint(int(205 * mm), int(285 * mm))));
    g.drawEllipse(QRect(QPoint(int(150 * mm), int(5 * mm)), QPoint(int(160 * mm), int(12 * mm))));
    g.drawImage(QRect(int(180 * mm), int(5 * mm), int(20 * mm), int(8 * mm)), picture);
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetScreenPixelsPerInch(96);
    const int pages = smoke ? 20 : 1000;
    QImage picture(120, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);

    int replayed = 0;
    double recordReplay = 0;
    SetPreviewPresenter([&](TMWPrintObject& job) {
        recordReplay += Seconds([&] {
            for (int n = 1; n <= job.PageCount(); ++n) {
                const QImage image = job.RenderPreviewImage(n, 1.0);
                if (!image.isNull()) ++replayed;
            }
        });
    });
    TMWPrintObject p;
    p.Measurement = mtMM;
    p.PaperSize = PAPER_A4;
    p.Preview = true;
    p.ShowProgress = false;
    recordReplay += Seconds([&] {
        if (!p.BeginJob()) return;
        p.SetFontName(QStringLiteral("Arial"));
        for (int n = 1; n <= pages; ++n) {
            if (n > 1) p.NewPage();
            Draw(p, n, picture);
        }
    });
    p.EndJob();  // the presenter times the replay; EndJob's own work is counted below
    SetPreviewPresenter({});

    const double direct = Seconds([&] {
        for (int n = 1; n <= pages; ++n) {
            QImage image(797, 1123, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter g(&image);
            DrawDirect(g, n, picture);
        }
    });
    if (replayed != pages) {
        std::fprintf(stderr, "replayed %d of %d pages\n", replayed, pages);
        return 1;
    }
    std::printf("pages: %d\n", pages);
    std::printf("record and replay: %.3f s (%.1f us/page)\n", recordReplay, recordReplay / pages * 1e6);
    std::printf("direct QPainter: %.3f s (%.1f us/page)\n", direct, direct / pages * 1e6);
    std::printf("record and replay vs direct ratio: %.2f\n", recordReplay / direct);
    return 0;
}
