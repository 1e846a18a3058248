#pragma once
// What the printer list reads from a source of print queues: each queue's name and
// sheet. Apart from the list itself, so a source needs nothing of the list.
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QString>

namespace tarvelo {

struct TPrinterInfo {
    QString name;
    bool isDefault = false;  // the system's default queue
    bool isPdfFile = false;  // no queue: pages go to a PDF file
};

// The sheet a printer prints on.
struct TPrinterPage {
    QPageSize size;     // invalid when nothing is known (then Legal is used)
    QMarginsF margins;  // unprintable edges in millimetres
    int dpi = 0;        // device pixels per inch; 0 takes kDefaultPrinterDpi
};

inline constexpr int kDefaultPrinterDpi = 600;

// Where the queues come from: CUPS in the program, a fixed list in tests.
class IPrinterSource {
public:
    virtual ~IPrinterSource() = default;
    virtual QList<TPrinterInfo> Queues() = 0;
    virtual TPrinterPage PageOf(const QString& queue) = 0;
};

}  // namespace tarvelo
