// The preview's first showing of a full page (64 rows of four 20-character writes and
// boxes: drawn to scale, kept compressed, painted at zoom 138) against drawText of the
// same strings at the same places into a picture of the same size. Medians of rounds
// over fresh pages.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Base/HeapPages.h"
#include "Platform/Print/Printers.h"
#include "Printing/GridPageDrawing.h"
#include "Printing/GridPreview.h"
#include "BenchSmoke.h"

using namespace tarvelo;

namespace {

// A fixed printer and page, so that the layout is the same whatever printers the machine has.
class TOnePrinter : public IPrinterSource {
public:
    QList<TPrinterInfo> Queues() override { return {{QStringLiteral("Laser"), true, false}}; }
    TPrinterPage PageOf(const QString&) override {
        return TPrinterPage{QPageSize(QPageSize::Letter), QMarginsF(6.35, 6.35, 6.35, 6.35), 600};
    }
};

// With an even count this takes the upper of the two middle values: the two rounds of a smoke run
// give the slower one.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString Text(int row, int column) {
    // Row 3, column 2 gives "Concepto 03 ..2", 15 characters, filled with dots to 20.
    return QStringLiteral("Concepto %1 ..%2").arg(row, 2, 10, QChar(u'0')).arg(column).leftJustified(20, u'.');
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // Must be set before QApplication is made, which picks its platform then; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int rounds = smoke ? 2 : 15;

    TOnePrinter source;
    Printers().SetSource(&source);
    TPrintPreview::SetScreenWidth(1024);
    TQmPrinter job;
    job.SetPrintersSaveMode(smNoSave);
    job.NewDocument();
    // One page more than there are rounds: the first is spent on the warm-up grabs, and each round
    // then shows a page not shown before.
    for (int p = 0; p < rounds + 1; ++p) {
        if (p > 0) job.NewPage();
        job.Box(1, 1, 80, 64, 0);
        job.Box(2, 2, 79, 10, 1);
        // The four writes start at columns 1, 21, 41 and 61, so 20 characters each fill the row to
        // column 80.
        for (int r = 1; r <= 64; ++r)
            for (int c = 0; c < 4; ++c) job.Write(quint8(1 + 20 * c), quint8(r), Text(r, c), {});
    }
    job.SetZoomPercent(138);
    TPrintPreview preview(job);
    preview.resize(1200, 900);
    preview.Prepare();
    preview.show();
    QApplication::processEvents();
    preview.Shower()->grab();  // the first paint sizes the page
    preview.Shower()->grab();
    // The plain picture takes this size, so both sides paint the same number of pixels.
    const QSize shown = preview.Shower()->size();
    std::printf("page pixels: %dx%d\n", shown.width(), shown.height());

    std::vector<double> page, plain;
    const TPageLayout layout = PreviewLayout(job, preview.PreviewHeightInches());
    const double scale = 138 / 100.0;
    QFont font(job.WinFont());
    // The cast cuts off the fraction: 12 * 1.38 is 16.56, so the font gets 16 pixels.
    font.setPixelSize(int(12 * scale));
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Round 0 shows page 2, and the last of 15 rounds shows page 16, the last one made.
        preview.GoToPage(round + 2);
        const QPixmap painted = preview.Shower()->grab();
        page.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        // Making the picture and filling it white count in the plain time.
        QImage image(shown, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter ends with this block, before the clock is read, so its work on the image
            // is finished by then.
            QPainter painter(&image);
            painter.setFont(font);
            for (int r = 1; r <= 64; ++r)
                for (int c = 0; c < 4; ++c)
                    painter.drawText(QPointF(10 + (layout.left + layout.cellWidth * (1 + 20 * c)) * scale,
                                             10 + (layout.top + r * 12) * scale),
                                     Text(r, c));
        }
        plain.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (painted.isNull() || image.isNull()) return 1;
    }
    const double p = Median(page), t = Median(plain);
    std::printf("preview page ms: %.2f\n", p);
    std::printf("plain text ms: %.2f\n", t);
    // A plain time of zero prints 0.00 instead of dividing by it.
    std::printf("preview page vs plain text ratio: %.2f\n", t > 0 ? p / t : 0.0);
    return 0;
}
