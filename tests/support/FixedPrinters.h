#pragma once
// A fixed list of printers in place of CUPS: installed for the life of the object.
#include <QHash>
#include <QList>

#include "Platform/Print/Printers.h"

namespace tarvelo::test {

class TFixedPrinters : public IPrinterSource {
public:
    TFixedPrinters() = default;
    explicit TFixedPrinters(QList<TPrinterInfo> list) : queues(std::move(list)) { Printers().SetSource(this); }
    ~TFixedPrinters() override {
        if (installed_) Printers().SetSource(nullptr);
    }
    void Install() {
        Printers().SetSource(this);
        installed_ = true;
    }
    QList<TPrinterInfo> queues;
    QHash<QString, TPrinterPage> pages;
    QList<TPrinterInfo> Queues() override { return queues; }
    TPrinterPage PageOf(const QString& queue) override { return pages.value(queue); }

private:
    bool installed_ = false;
};

}  // namespace tarvelo::test
