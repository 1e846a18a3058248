// One step of dragging 40 selected controls by one cell with the mouse (the press, the
// move and the release through the designer's rules, each item rewritten and its control
// placed again, then the repaint of the touched area) against one full repaint of the
// page, on a stored layout of 120 items in the shown window. Processor-time medians of
// five alternating rounds.
#include <QApplication>
#include <QMouseEvent>

#include "Platform/Base/HeapPages.h"
#include "VoucherLayoutBench.h"
#include "Vouchers/Designer/EditorComprobanteForm.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

void Mouse(QWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int steps = IsSmoke(argc, argv) ? 4 : 100;
    TBenchDatabase db;
    if (!PrepareBenchLayout(db)) return 1;
    TLayoutBenchVoucher voucher;
    TfrmEditorComprobante form;
    form.SetComprobante(&voucher);
    form.resize(1600, 2000);
    form.show();
    QApplication::processEvents();
    TDesignerCanvas* canvas = form.Canvas();
    // the whole page in view, as a large screen shows it
    canvas->parentWidget()->resize(canvas->size());

    // 40 free items and variables, every second one of the canvas's order
    std::vector<TEditorComprobanteControl*> chosen;
    for (TEditorComprobanteControl* c : canvas->Order())
        if (c->Item() && c->Item()->Kind() != tiDetail && c->Item()->Kind() != tiDetailColumn && chosen.size() < 40 &&
            c->Item()->Kind() != tiBox)
            chosen.push_back(c);
    for (TEditorComprobanteControl* c : chosen) form.Select(c);
    if (form.Selection().size() != 40) {
        std::fprintf(stderr, "seleccionados: %d\n", int(form.Selection().size()));
        return 1;
    }
    TEditorComprobanteControl* handle = chosen.front();

    std::vector<double> dragMs, paintMs;
    int direction = 1;
    double handlersMs = 0;
    for (int round = 0; round < 5; ++round) {
        double spent = 0;
        for (int n = 0; n < steps; ++n) {
            canvas->update();
            const double start = ProcessCpuMs();
            QApplication::processEvents();
            spent += ProcessCpuMs() - start;
        }
        paintMs.push_back(spent);
        spent = 0;
        for (int n = 0; n < steps; ++n) {
            const QPoint at = handle->Geometry().topLeft() + QPoint(3, 3);
            const QPoint to = at + QPoint(10 * direction, 0);
            const double start = ProcessCpuMs();
            Mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            Mouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
            const double handled = ProcessCpuMs();
            QApplication::processEvents();
            spent += ProcessCpuMs() - start;
            handlersMs += handled - start;
            direction = -direction;
        }
        dragMs.push_back(spent);
    }
    if (form.Selection().size() != 40) return 1;
    const double drag = Median(dragMs), paint = Median(paintMs);
    Print("selected controls", 40);
    Print("drag frame us", drag * 1000 / steps);
    Print("full repaint us", paint * 1000 / steps);
    Print("designer drag frame time vs paint ratio", drag / paint);
    if (qEnvironmentVariableIsSet("DESIGNER_BENCH_PARTS")) Print("handlers us", handlersMs * 1000 / (5 * steps));
    return 0;
}
