// Opening the designer on a stored layout of 120 items (the layout loaded, every control
// built and laid out, the first paint of the page into an offscreen image) against the
// floor of loading the same layout into the voucher alone. Processor-time medians of
// five alternating rounds.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "Platform/Base/HeapPages.h"
#include "VoucherLayoutBench.h"
#include "Vouchers/Designer/EditorComprobanteForm.h"

using namespace tarvelo;
using namespace tarvelo::bench;

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // A platform already chosen in the environment is kept; otherwise offscreen is used, so no
    // display is needed. It must be set before QApplication is constructed, which is when Qt reads
    // it.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int opens = IsSmoke(argc, argv) ? 3 : 40;
    TBenchDatabase db;
    if (!PrepareBenchLayout(db)) return 1;

    TLayoutBenchVoucher voucher;
    std::vector<double> loadMs, openMs;
    int controls = 0;
    double windowMs = 0, bindMs = 0, paintMs = 0;
    for (int round = 0; round < 5; ++round) {
        double spent = 0;
        for (int n = 0; n < opens; ++n) {
            // Emptying the catalogue stays outside the timed part, so each load starts from
            // nothing without being charged for it.
            voucher.ClearItems();
            const double start = ProcessCpuMs();
            if (!voucher.LoadDesign()) return 1;
            spent += ProcessCpuMs() - start;
        }
        loadMs.push_back(spent);
        spent = 0;
        for (int n = 0; n < opens; ++n) {
            voucher.ClearItems();
            // Marks the layout as not loaded, so that the open has it to load again, as the floor
            // does.
            voucher.Loaded = false;
            const double start = ProcessCpuMs();
            auto form = std::make_unique<TfrmEditorComprobante>();
            const double made = ProcessCpuMs();
            form->SetComprobante(&voucher);
            const double bound = ProcessCpuMs();
            {
                // The inner scope ends the painter before its image, and both before the last time
                // is taken.
                QImage page(form->Canvas()->size(), QImage::Format_RGB32);
                QPainter painter(&page);
                form->Canvas()->PaintInto(painter, form->Canvas()->rect());
            }
            const double painted = ProcessCpuMs();
            spent += painted - start;
            // The three parts add up to the time in spent, but they run on over all five rounds.
            // That is why they are divided by 5 * opens at the end, while the medians are divided
            // by opens.
            windowMs += made - start;
            bindMs += bound - made;
            paintMs += painted - bound;
            // Read while the form still exists; the check after the rounds sees the count of the
            // last open.
            controls = int(form->Canvas()->Order().size());
            // The form also goes before the next pass clears the voucher's items it was bound to.
            form.reset();  // closing is not opening
        }
        openMs.push_back(spent);
    }
    if (controls != kLayoutItems) {
        std::fprintf(stderr, "controles: %d\n", controls);
        return 1;
    }
    const double open = Median(openMs), load = Median(loadMs);
    Print("layout items", kLayoutItems);
    Print("designer open ms", open / opens);
    Print("layout load ms", load / opens);
    Print("designer open vs layout load ratio", open / load);
    if (qEnvironmentVariableIsSet("DESIGNER_BENCH_PARTS")) {
        Print("window ms", windowMs / (5 * opens));
        Print("bind ms", bindMs / (5 * opens));
        Print("paint ms", paintMs / (5 * opens));
    }
    return 0;
}
