#include "Platform/Print/RawSpooler.h"

#include <QSaveFile>
#include <cups/cups.h>

namespace tarvelo {

namespace {

class TCupsRawDocument : public IRawDocument {
public:
    TCupsRawDocument(http_t* http, QByteArray printer, int job) : http_(http), printer_(std::move(printer)), job_(job) {}
    ~TCupsRawDocument() override {
        if (http_) Cancel();
    }
    bool Write(const char* data, qint64 size) override {
        if (!http_) return false;
        while (size > 0) {
            const size_t piece = size_t(std::min<qint64>(size, 1 << 20));
            if (cupsWriteRequestData(http_, data, piece) != HTTP_STATUS_CONTINUE) return false;
            data += piece;
            size -= qint64(piece);
        }
        return true;
    }
    bool Finish() override {
        if (!http_) return false;
        const bool ok = cupsFinishDocument(http_, printer_.constData()) == IPP_STATUS_OK;
        httpClose(http_);
        http_ = nullptr;
        if (!ok) cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.constData(), job_, 0);
        return ok;
    }
    void Cancel() override {
        if (!http_) return;
        // Closing the connection abandons the half-sent document; the job, left without
        // one, is cancelled so that nothing prints.
        httpClose(http_);
        http_ = nullptr;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.constData(), job_, 0);
    }

private:
    http_t* http_;
    QByteArray printer_;
    int job_;
};

TCupsRawSpooler g_cupsSpooler;
IRawSpooler* g_spooler = &g_cupsSpooler;

}  // namespace

std::unique_ptr<IRawDocument> TCupsRawSpooler::StartDocument(const QString& printer, const QString& documentName,
                                                             TSpoolerFailure* failure) {
    auto fail = [&](TSpoolerFailure f) {
        if (failure) *failure = f;
        return std::unique_ptr<IRawDocument>();
    };
    if (failure) *failure = TSpoolerFailure::None;
    const QByteArray name = printer.toUtf8();
    // An empty name would mean the default queue to CUPS; here it names no printer.
    if (name.isEmpty()) return fail(TSpoolerFailure::NoPrinter);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return fail(TSpoolerFailure::NoPrinter);
    cupsFreeDests(1, dest);

    // A connection of the document's own, so that cancelling it leaves the shared one usable.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http) return fail(TSpoolerFailure::StartDocument);
    const QByteArray title = documentName.toUtf8();
    const int job = cupsCreateJob(http, name.constData(), title.constData(), 0, nullptr);
    if (job <= 0) {
        httpClose(http);
        return fail(TSpoolerFailure::StartDocument);
    }
    if (cupsStartDocument(http, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        httpClose(http);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return fail(TSpoolerFailure::StartDocument);
    }
    return std::make_unique<TCupsRawDocument>(http, name, job);
}

class TFileRawDocument : public IRawDocument {
public:
    TFileRawDocument(TFileRawSpooler& owner, const QString& path, QString name)
        : owner_(owner), file_(path), name_(std::move(name)) {}
    bool Open() { return file_.open(QIODevice::WriteOnly); }
    bool Write(const char* data, qint64 size) override {
        return file_.isOpen() && file_.write(data, size) == size;
    }
    bool Finish() override {
        if (!file_.isOpen() || !file_.commit()) return false;
        owner_.names_.append(name_);
        owner_.files_.append(file_.fileName());
        return true;
    }
    void Cancel() override {
        if (file_.isOpen()) file_.cancelWriting(), file_.commit();
    }

private:
    TFileRawSpooler& owner_;
    QSaveFile file_;
    QString name_;
};

std::unique_ptr<IRawDocument> TFileRawSpooler::StartDocument(const QString&, const QString& documentName,
                                                             TSpoolerFailure* failure) {
    auto document = std::make_unique<TFileRawDocument>(*this, base_ + u'.' + QString::number(++started_), documentName);
    if (!document->Open()) {
        if (failure) *failure = TSpoolerFailure::StartDocument;
        return nullptr;
    }
    if (failure) *failure = TSpoolerFailure::None;
    return document;
}

IRawSpooler& RawSpooler() { return *g_spooler; }
void SetRawSpooler(IRawSpooler* spooler) { g_spooler = spooler ? spooler : &g_cupsSpooler; }

}  // namespace tarvelo
