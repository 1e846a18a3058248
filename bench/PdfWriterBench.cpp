// The PDF writer: 500 pages of one 794 x 1123 indexed picture each, BeginDoc to EndDoc
// into a file, against fwrite of that file's bytes (read beforehand) into the same
// folder. Five rounds of each, alternating; medians.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Base/HeapPages.h"
#include "Platform/Pdf/PdfWriter.h"
#include "BenchSmoke.h"

using namespace tarvelo;

namespace {

// Sorts its own copy and takes the middle element, so at least one sample is required.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // Must be set before the application object is built, since Qt picks its platform plugin
    // there; with offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int pages = smoke ? 10 : 500;
    const int rounds = smoke ? 1 : 5;

    QImage page(794, 1123, QImage::Format_Indexed8);
    QList<QRgb> palette;
    // All 256 entries are filled, so any byte written to the picture is a valid index.
    for (int i = 0; i < 256; ++i) palette << qRgb(i, i, 255 - i);
    page.setColorTable(palette);
    for (int y = 0; y < page.height(); ++y) {
        // The row address is fetched anew for each y because Qt pads rows to four bytes: 794
        // pixels occupy 796.
        uchar* row = page.scanLine(y);
        // Diagonal bands that wrap past 255: x = 793, y = 1122 gives 113 + 224 = 337, stored as
        // 81.
        for (int x = 0; x < page.width(); ++x) row[x] = uchar((x / 7 + y / 5) % 256);
    }

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("bench.pdf"));
    std::vector<double> writer, floor;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        try {
            // Declared inside the try block, so the writer is destroyed before the time is read
            // and its clean-up counts.
            TPrintPDF pdf;
            pdf.SetFileName(target);
            pdf.BeginDoc();
            for (int p = 0; p < pages; ++p) {
                // The first picture goes on the page open after BeginDoc, so 500 pages take 499
                // calls to NewPage.
                if (p > 0) pdf.NewPage();
                pdf.DrawPaletteImage(10, 0, page);
            }
            pdf.EndDoc();
        } catch (const TPdfError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        writer.push_back(double(timer.nsecsElapsed()) / 1e6);

        QFile in(target);
        if (!in.open(QIODevice::ReadOnly)) return 1;
        const QByteArray bytes = in.readAll();
        in.close();
        const QByteArray floorPath = QFile::encodeName(dir.filePath(QStringLiteral("floor.bin")));
        // Restarted only after the file has been read back, which keeps that read out of the
        // floor.
        timer.restart();
        std::FILE* f = std::fopen(floorPath.constData(), "wb");
        if (!f) return 1;
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
        // Closing flushes what stdio still buffers, so it belongs inside the timed part. There is
        // no fsync, so the floor does not wait for the disk.
        std::fclose(f);
        floor.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (round == 0) std::printf("bytes: %lld\n", static_cast<long long>(bytes.size()));
    }
    const double w = Median(writer), f = Median(floor);
    std::printf("pages: %d\n", pages);
    std::printf("pdf writer ms: %.2f\n", w);
    std::printf("fwrite floor ms: %.2f\n", f);
    // Prints 0 if the floor measures as zero, avoiding a division by zero.
    std::printf("pdf vs fwrite ratio: %.2f\n", f > 0 ? w / f : 0.0);
    return 0;
}
