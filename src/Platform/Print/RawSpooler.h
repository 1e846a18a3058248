#pragma once
// Raw documents: bytes that reach a printer exactly as written (escape codes, box
// characters, form feeds). The program sends them as raw jobs to CUPS queues; tests
// and machines without CUPS write each document to a file. Pages drawn to scale go the
// same way as PDF documents, which the queue renders for its printer.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace tarvelo {

enum class TSpoolerFailure {
    None,
    NoPrinter,      // no queue of that name
    StartDocument,  // the job could not be created or its document started
};

// One raw document being written. Nothing reaches the printer until Finish succeeds
// (a CUPS job prints once its document is complete); Cancel drops everything.
class IRawDocument {
public:
    virtual ~IRawDocument() = default;
    virtual bool Write(const char* data, qint64 size) = 0;  // false: the bytes did not go
    virtual bool Finish() = 0;                              // false: the document was not completed
    virtual void Cancel() = 0;
    // Why Write or Finish failed, for the operator (Spanish); empty when nothing more is known.
    virtual QString FailureReason() const { return QString(); }
};

enum class TDocumentFormat { Raw, Pdf };

struct TDocumentOptions {
    TDocumentFormat format = TDocumentFormat::Raw;
    int copies = 1;  // copies the queue makes of the document
};

class IRawSpooler {
public:
    virtual ~IRawSpooler() = default;
    // A new document named `documentName` on `printer`; nullptr with `failure` set when none
    // could be started.
    virtual std::unique_ptr<IRawDocument> StartDocument(const QString& printer, const QString& documentName,
                                                        TSpoolerFailure* failure) = 0;
    // The same for a document of that format and copy count. A spooler that knows only
    // single raw copies refuses any other.
    virtual std::unique_ptr<IRawDocument> StartJob(const QString& printer, const QString& documentName,
                                                   const TDocumentOptions& options, TSpoolerFailure* failure);
};

// Raw jobs to the queues of the CUPS server this process talks to.
class TCupsRawSpooler : public IRawSpooler {
public:
    std::unique_ptr<IRawDocument> StartDocument(const QString& printer, const QString& documentName,
                                                TSpoolerFailure* failure) override;
    std::unique_ptr<IRawDocument> StartJob(const QString& printer, const QString& documentName,
                                           const TDocumentOptions& options, TSpoolerFailure* failure) override;
};

// Document n (counted from 1 over the spooler's life) goes to the file "<base>.n",
// whatever the printer; a file appears only when its document is complete.
class TFileRawSpooler : public IRawSpooler {
public:
    explicit TFileRawSpooler(const QString& basePath) : base_(basePath) {}
    std::unique_ptr<IRawDocument> StartDocument(const QString& printer, const QString& documentName,
                                                TSpoolerFailure* failure) override;
    std::unique_ptr<IRawDocument> StartJob(const QString& printer, const QString& documentName,
                                           const TDocumentOptions& options, TSpoolerFailure* failure) override;
    // Names, files and copy counts of the documents completed so far, in order.
    const QStringList& DocumentNames() const { return names_; }
    const QStringList& Files() const { return files_; }
    const QList<int>& DocumentCopies() const { return copies_; }

private:
    friend class TFileRawDocument;
    QString base_;
    int started_ = 0;
    QStringList names_;
    QStringList files_;
    QList<int> copies_;
};

// The spooler raw documents go through (CUPS unless one was installed).
IRawSpooler& RawSpooler();
void SetRawSpooler(IRawSpooler* spooler);  // nullptr restores CUPS; the caller keeps ownership

}  // namespace tarvelo
