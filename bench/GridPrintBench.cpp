// Fast text mode: 1,000 pages of 66 rows of eight 10-character writes (every other one
// bold, with 'ñ' and 'Á') inside a box, composed through the file sink, against fwrite of
// the same number of bytes to another file. Seven runs of each, alternating; medians.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Base/HeapPages.h"
#include "Platform/Print/Printers.h"
#include "Platform/Print/RawSpooler.h"
#include "Printing/GridPrinter.h"
#include "BenchSmoke.h"

using namespace tarvelo;

namespace {

// Composes one document in memory, then prints that same document again in each run, so the cost
// of composing it stays out of the timings. Queues() returns an empty list, so the bench does not
// depend on the printers of the machine. In a run the global raw spooler points at a local file
// spooler while PrintDocument is timed, and the size of the resulting file then sets how much
// WriteFloor has to write. The two series of milliseconds are reduced to medians at the end.
class TNoQueues : public IPrinterSource {
public:
    QList<TPrinterInfo> Queues() override { return {}; }
    TPrinterPage PageOf(const QString&) override { return {}; }
};

// Takes its own copy, so sorting leaves the caller's series in run order. Seven values give index
// 3, one value gives index 0. The vector must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Returns milliseconds with opening and closing included, or 0 when the file cannot be opened. The
// static buffer is filled before the timer starts. The size goes out in chunks of at most 64 KiB:
// 150,000 bytes are written as 65,536, 65,536 and 18,928.
double WriteFloor(const QString& path, qint64 bytes) {
    static std::vector<char> buffer(64 * 1024, 'x');
    QElapsedTimer timer;
    timer.start();
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f) return 0;
    for (qint64 left = bytes; left > 0;) {
        const size_t n = size_t(std::min<qint64>(left, qint64(buffer.size())));
        std::fwrite(buffer.data(), 1, n, f);
        left -= qint64(n);
    }
    std::fclose(f);
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int pages = smoke ? 20 : 1000;
    const int runs = smoke ? 1 : 7;

    TNoQueues noQueues;
    Printers().SetSource(&noQueues);
    QTemporaryDir dir;
    TQmPrinter printer;
    printer.SetPrintersSaveMode(smNoSave);
    printer.NewDocument();
    printer.SetPreview(ppNo);
    printer.SetLinesPerPage(82);
    printer.SetTitle(QStringLiteral("Bench"));
    for (int p = 0; p < pages; ++p) {
        if (p > 0) printer.NewPage();
        printer.Box(1, 1, 82, 68, 0);
        // Rows 2 to 67 and columns 2 to 81 fall just inside the box. The number runs from 2 * 8 +
        // 0 = 16 to 67 * 8 + 7 = 543, so three digits hold it and each text is exactly 10
        // characters, the step between columns.
        for (int r = 2; r <= 67; ++r)
            for (int w = 0; w < 8; ++w)
                printer.Write(quint8(2 + 10 * w), quint8(r),
                              QStringLiteral("Peña Á %1").arg(r * 8 + w, 3, 10, QChar(u'0')),
                              w % 2 ? TFuente{Negrita} : TFuente{});
    }

    std::vector<double> render, floor;
    qint64 bytes = 0;
    for (int run = 0; run < runs; ++run) {
        TFileRawSpooler spooler(dir.filePath(QStringLiteral("render%1").arg(run)));
        SetRawSpooler(&spooler);
        QElapsedTimer timer;
        timer.start();
        try {
            printer.PrintDocument();
        } catch (const TQmPrinterError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        render.push_back(double(timer.nsecsElapsed()) / 1e6);
        SetRawSpooler(nullptr);
        if (spooler.Files().size() != 1) return 1;
        // The floor writes what this run produced, so the size must be read before WriteFloor is
        // called.
        bytes = QFile(spooler.Files().front()).size();
        floor.push_back(WriteFloor(dir.filePath(QStringLiteral("floor%1").arg(run)), bytes));
    }
    const double r = Median(render), f = Median(floor);
    std::printf("pages: %d\n", pages);
    std::printf("bytes: %lld\n", static_cast<long long>(bytes));
    std::printf("fast text render ms: %.2f\n", r);
    std::printf("fwrite floor ms: %.2f\n", f);
    // A floor of 0 gives a ratio of 0.00 instead of a division by zero.
    std::printf("fast text render vs fwrite ratio: %.2f\n", f > 0 ? r / f : 0.0);
    return 0;
}
