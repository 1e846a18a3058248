/*
 * Carries documents to CUPS queues or to numbered files behind one interface. StartJob returns an
 * open document; the caller writes to it as often as needed and ends with Finish or Cancel, and
 * destroying an unfinished one cancels it. In both spoolers StartDocument is StartJob with the
 * default options. RawSpooler hands out whichever spooler g_spooler points to.
 */
#include "Platform/Print/RawSpooler.h"

#include <QFile>
#include <cerrno>
#include <cups/cups.h>

#include "Platform/Base/FileWriter.h"

namespace tarvelo {

namespace {

// Takes over a connection on which the document has already been started. http_ is also the state:
// Finish and Cancel close it and set it to null, after which Write and Finish return false and
// Cancel does nothing.
class TCupsRawDocument : public IRawDocument {
public:
    TCupsRawDocument(http_t* http, QByteArray printer, int job)
        : http_(http), printer_(std::move(printer)), job_(job) {}
    ~TCupsRawDocument() override {
        if (http_) Cancel();
    }
    bool Write(const char* data, qint64 size) override {
        if (!http_) return false;
        while (size > 0) {
            // At most 1 MiB goes at a time: 2.5 MiB is sent as 1, 1 and 0.5. A failure may follow
            // pieces already sent; http_ stays set, so Cancel or the destructor can still drop the
            // job.
            const size_t piece = size_t(std::min<qint64>(size, 1 << 20));
            if (cupsWriteRequestData(http_, data, piece) != HTTP_STATUS_CONTINUE) return false;
            data += piece;
            size -= qint64(piece);
        }
        return true;
    }
    bool Finish() override {
        if (!http_) return false;
        // Reads the server's answer to the whole document, so it must come before the connection
        // is closed.
        const bool ok = cupsFinishDocument(http_, printer_.constData()) == IPP_STATUS_OK;
        httpClose(http_);
        http_ = nullptr;
        // The job has existed since cupsCreateJob and must be cancelled by number. The document's
        // own connection is closed by now, hence the default one.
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
// Not null at any time: SetRawSpooler puts g_cupsSpooler back when given nullptr.
IRawSpooler* g_spooler = &g_cupsSpooler;

}  // namespace

std::unique_ptr<IRawDocument> IRawSpooler::StartJob(const QString& printer, const QString& documentName,
                                                    const TDocumentOptions& options, TSpoolerFailure* failure) {
    // StartDocument can express only one raw copy, so other options are refused, not silently
    // lost. A spooler whose StartDocument calls StartJob, as both here do, must override StartJob
    // too, or the two would call each other without end.
    if (options.format == TDocumentFormat::Raw && options.copies == 1)
        return StartDocument(printer, documentName, failure);
    if (failure) *failure = TSpoolerFailure::StartDocument;
    return nullptr;
}

std::unique_ptr<IRawDocument> TCupsRawSpooler::StartDocument(const QString& printer, const QString& documentName,
                                                             TSpoolerFailure* failure) {
    return StartJob(printer, documentName, TDocumentOptions{}, failure);
}

std::unique_ptr<IRawDocument> TCupsRawSpooler::StartJob(const QString& printer, const QString& documentName,
                                                        const TDocumentOptions& options, TSpoolerFailure* failure) {
    // Sets the failure code and the null result together; the caller may pass no place for the
    // code.
    auto fail = [&](TSpoolerFailure f) {
        if (failure) *failure = f;
        return std::unique_ptr<IRawDocument>();
    };
    if (failure) *failure = TSpoolerFailure::None;
    const QByteArray name = printer.toUtf8();
    // An empty name would mean the default queue to CUPS; here it names no printer.
    if (name.isEmpty()) return fail(TSpoolerFailure::NoPrinter);
    // Looked up only to tell a missing queue (NoPrinter) from a job that cannot be started; the
    // record is freed at once.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return fail(TSpoolerFailure::NoPrinter);
    cupsFreeDests(1, dest);

    // A connection of the document's own, so that cancelling it leaves the shared one usable.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http) return fail(TSpoolerFailure::StartDocument);
    const QByteArray title = documentName.toUtf8();
    cups_option_t* jobOptions = nullptr;
    int optionCount = 0;
    // A count of 1 or less sends no copies option.
    if (options.copies > 1)
        optionCount = cupsAddOption("copies", QByteArray::number(options.copies).constData(), optionCount, &jobOptions);
    const int job = cupsCreateJob(http, name.constData(), title.constData(), optionCount, jobOptions);
    // Freed before the result is examined, so that no return below leaks the options.
    cupsFreeOptions(optionCount, jobOptions);
    if (job <= 0) {
        httpClose(http);
        return fail(TSpoolerFailure::StartDocument);
    }
    const char* format = options.format == TDocumentFormat::Pdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    // From here the job exists on the server, so a failure must cancel it as well as close the
    // connection. The final 1 marks this as the job's last document.
    if (cupsStartDocument(http, name.constData(), job, title.constData(), format, 1) != HTTP_STATUS_CONTINUE) {
        httpClose(http);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return fail(TSpoolerFailure::StartDocument);
    }
    // The document now owns the connection and closes it.
    return std::make_unique<TCupsRawDocument>(http, name, job);
}

// Written through the program's file writer: whole under its name once complete, nothing
// of it left behind otherwise.
class TFileRawDocument : public IRawDocument {
public:
    TFileRawDocument(TFileRawSpooler& owner, const QString& path, QString name, int copies)
        : owner_(owner), path_(path), file_(path), name_(std::move(name)), copies_(copies) {}
    // Runs after a successful Finish too, so the file writer's Cancel must leave a committed file
    // in place.
    ~TFileRawDocument() override { Cancel(); }
    bool Open() { return open_ = file_.Open(); }
    bool Write(const char* data, qint64 size) override {
        if (!open_) return false;
        if (file_.Write(data, size)) return true;
        NoteFailure();
        return false;
    }
    bool Finish() override {
        if (!open_) return false;
        // Cleared before the commit, so that a second Finish returns false and cannot list the
        // document twice.
        open_ = false;
        if (!file_.Commit()) {
            NoteFailure();
            return false;
        }
        // The three lists grow together, only after a commit: one index describes one document in
        // all of them. The spooler must outlive its documents, which hold a reference to it.
        owner_.names_.append(name_);
        owner_.files_.append(path_);
        owner_.copies_.append(copies_);
        return true;
    }
    void Cancel() override {
        open_ = false;
        file_.Cancel();
    }
    QString FailureReason() const override { return reason_; }

private:
    // Closes the document to further writing, so the reason kept is that of the first failure.
    void NoteFailure() {
        open_ = false;
        if (!reason_.isEmpty()) return;
        // the one failure an office meets: a full disk (or a file at its size limit)
        const int error = file_.ErrorNumber();
        // A used-up disk quota (EDQUOT) is reported as a full disk too.
        if (error == ENOSPC || error == EDQUOT || error == EFBIG)
            reason_ = QStringLiteral("No queda espacio en el disco para el archivo de impresión ") + path_ +
                      QStringLiteral(
                          " (o el archivo llegó al tamaño máximo permitido). Libere espacio e imprima "
                          "nuevamente.");
        else
            reason_ = QStringLiteral("No se pudo escribir el archivo de impresión ") + path_ + QStringLiteral(": ") +
                      file_.ErrorString();
    }
    QString reason_;
    TFileRawSpooler& owner_;
    QString path_;
    TFileWriter file_;
    bool open_ = false;
    QString name_;
    int copies_;
};

std::unique_ptr<IRawDocument> TFileRawSpooler::StartDocument(const QString& printer, const QString& documentName,
                                                             TSpoolerFailure* failure) {
    return StartJob(printer, documentName, TDocumentOptions{}, failure);
}

std::unique_ptr<IRawDocument> TFileRawSpooler::StartJob(const QString&, const QString& documentName,
                                                        const TDocumentOptions& options, TSpoolerFailure* failure) {
    // The number is used up even when the file cannot be opened: if the first document fails, the
    // next goes to "<base>.2" yet is first in the lists. The format is not looked at; PDF and raw
    // bytes are written alike.
    auto document = std::make_unique<TFileRawDocument>(*this, base_ + u'.' + QString::number(++started_), documentName,
                                                       options.copies);
    if (!document->Open()) {
        if (failure) *failure = TSpoolerFailure::StartDocument;
        return nullptr;
    }
    if (failure) *failure = TSpoolerFailure::None;
    return document;
}

IRawSpooler& RawSpooler() { return *g_spooler; }
// Only the pointer is kept, so another spooler or nullptr must be set before an installed one is
// destroyed.
void SetRawSpooler(IRawSpooler* spooler) { g_spooler = spooler ? spooler : &g_cupsSpooler; }

}  // namespace tarvelo
