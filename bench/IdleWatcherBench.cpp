// What the idle watcher costs every event of the program: 1,000,000 events sent
// through the application with the watcher installed, against the same without it,
// in the same run. The mix is what a desktop handles: mostly paints, timers and mouse
// moves, with a key press or a click now and then (one in a hundred here). Median of
// five rounds, each measured both ways.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchSmoke.h"
#include "Platform/Base/HeapPages.h"
#include "Shell/IdleWatcher.h"

using namespace tarvelo;

namespace {

// A receiver that handles what it is sent, as a window would, but cheaply.
class TReceiver : public QObject {
public:
    qint64 handled = 0;

protected:
    bool event(QEvent* e) override {
        handled += e->type();
        return true;
    }
};

double SendAll(TReceiver& receiver, int count) {
    QEvent update(QEvent::UpdateRequest);
    QEvent timer(QEvent::Timer);
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), QPointF(3, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) {
        QEvent* e;
        switch (i % 100) {
            case 0: e = &key; break;
            case 50: e = &click; break;
            default: e = (i % 3 == 0) ? &update : (i % 3 == 1) ? &timer : static_cast<QEvent*>(&move); break;
        }
        QCoreApplication::sendEvent(&receiver, e);
    }
    return t.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int count = smoke ? 100000 : 1000000;
    const int rounds = smoke ? 1 : 5;
    TReceiver receiver;
    SendAll(receiver, count / 10);  // warm up
    std::vector<double> without, with, ratios;
    for (int r = 0; r < rounds; ++r) {
        without.push_back(SendAll(receiver, count));
        {
            TARProtector watcher;
            watcher.SetEnabled(false);  // the timer plays no part in the sending
            with.push_back(SendAll(receiver, count));
        }
        ratios.push_back(with.back() / without.back());
    }
    std::printf("events: %d\n", count);
    std::printf("without watcher ns per event: %.1f\n", Median(without) * 1e9 / count);
    std::printf("with watcher ns per event: %.1f\n", Median(with) * 1e9 / count);
    std::printf("idle watcher ratio: %.3f\n", Median(ratios));
    return receiver.handled == 0 ? 1 : 0;
}
