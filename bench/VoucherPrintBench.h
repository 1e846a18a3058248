#pragma once
// What the voucher print benchmarks share: no printer queues, and the pages of the shared
// job kept in memory and written again straight to it (the floor they measure against).
#include <QString>
#include <vector>

#include "BenchTiming.h"
#include "Platform/Print/Printers.h"
#include "Printing/GridPrinter.h"

namespace tarvelo::bench {

// A machine without printers: the job only builds its page model.
inline void UseNoPrinterQueues() {
    class TNoQueues : public IPrinterSource {
    public:
        QList<TPrinterInfo> Queues() override { return {}; }
        TPrinterPage PageOf(const QString&) override { return {}; }
    };
    static TNoQueues none;
    Printers().SetSource(&none);
}

struct TBenchCell {
    quint8 col, row;
    QString text;
    TFuente font;
};

struct TBenchPage {
    std::vector<TBenchCell> cells;
    std::vector<TPrintLine> horizontal, vertical;
};

inline TBenchPage KeptPage(const TPrintPage& page) {
    TBenchPage p;
    for (const TEscritura& w : page.Writes)
        p.cells.push_back({w.Col, w.Row, QString::fromLatin1(w.Text.data(), qsizetype(w.Text.size())), w.Font});
    p.horizontal = page.HorizontalLines;
    p.vertical = page.VerticalLines;
    return p;
}

inline std::vector<TBenchPage> KeptPages(const std::vector<TPrintPage>& pages) {
    std::vector<TBenchPage> kept;
    for (const TPrintPage& page : pages) kept.push_back(KeptPage(page));
    return kept;
}

// The kept pages written straight to the job as one document.
inline void WritePages(TQmPrinter& job, const std::vector<TBenchPage>& pages) {
    bool first = true;
    for (const TBenchPage& p : pages) {
        if (first)
            job.NewDocument();
        else
            job.NewPage();
        first = false;
        for (const TPrintLine& l : p.horizontal) job.HorizontalLine(l.Col, l.ColTo, l.Row, l.Double);
        for (const TPrintLine& l : p.vertical) job.VerticalLine(l.Col, l.Row, l.RowTo, l.Double);
        for (const TBenchCell& c : p.cells) job.Write(c.col, c.row, c.text, c.font);
    }
}

// The same writes on the same pages.
inline bool SameWrites(const std::vector<TPrintPage>& a, const std::vector<TPrintPage>& b) {
    if (a.size() != b.size()) return false;
    for (size_t p = 0; p < a.size(); ++p) {
        if (a[p].Writes.size() != b[p].Writes.size()) return false;
        for (size_t i = 0; i < a[p].Writes.size(); ++i) {
            const TEscritura& x = a[p].Writes[i];
            const TEscritura& y = b[p].Writes[i];
            if (x.Col != y.Col || x.Row != y.Row || x.Text != y.Text || !(x.Font == y.Font)) return false;
        }
    }
    return true;
}

}  // namespace tarvelo::bench
