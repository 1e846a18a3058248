// tarvelo-comprobante FILE KIND --vista-previa OUT
// tarvelo-comprobante FILE RECDESUELDO SLIP_UUID OUT
// tarvelo-comprobante FILE LIQUIDACION RUN_NUMBER OUT
// tarvelo-comprobante FILE COMMERCIAL_KIND DOCUMENT_UUID OUT
// Loads the stored layout of the voucher kind KIND from the database FILE, opened as the
// program opens it (the file must exist; the structure check makes the tables), and prints
// its layout print (the designer's "Vista Previa")
// with the layout's settings; or prints, through the pay-slip layout, the active slip
// SLIP_UUID, or every active slip of the active payroll run numbered RUN_NUMBER, or through
// a commercial voucher's layout ("FACTURA_A" ... "ENVACLIENTE") the document DOCUMENT_UUID
// read from the commercial database (the settings clause COMERCIALDB, else the environment
// variable TARVELO_COMERCIALDB):
//   OUT ending in ".pdf": the pages as Windows mode draws them, one copy, into OUT;
//   any other OUT:        the bytes fast mode sends to the printer, one file per document
//                         (per copy) as OUT.1, OUT.2..., replacing the earlier set as one
//                         (earlier copies beyond the new ones go with it).
// No printer of this machine is used. Message boxes are printed to the standard error.
// Exit codes: 0 done; 1 refused or failed (its text on standard error, nothing written);
// 2 no such database, voucher kind, document, slip or run.
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>

#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"
#include "Platform/Base/FileWriter.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Platform/Base/ToolArguments.h"
#include "Platform/Print/Printers.h"
#include "Platform/Print/RawSpooler.h"
#include "Printing/GridPrinter.h"
#include "Vouchers/Commercial/BaseComercial.h"
#include "Vouchers/Commercial/ComprobantesComerciales.h"
#include "Vouchers/Comprobante.h"
#include "Vouchers/ReciboTarvelo.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Refuse(const QString& text) {
    PrintLine(stderr, text);
    return 1;
}

int Usage(const QString& text) {
    return Refuse(text + QStringLiteral("\nUso: tarvelo-comprobante ARCHIVO TIPO --vista-previa SALIDA\n"
                                        "     tarvelo-comprobante ARCHIVO RECDESUELDO CLAVE_RECIBO SALIDA\n"
                                        "     tarvelo-comprobante ARCHIVO LIQUIDACION NUMERO SALIDA\n"
                                        "     tarvelo-comprobante ARCHIVO TIPO_COMERCIAL CLAVE_COMPROBANTE SALIDA"));
}

// The voucher kinds, each with the class that prints it.
using TMaker = std::function<std::unique_ptr<TComprobante>(const QString& kind)>;
const std::map<QString, TMaker>& Kinds() {
    static const std::map<QString, TMaker> kinds = [] {
        std::map<QString, TMaker> m;
        // the commercial kinds through their classes
        for (const QString& kind : ComprobantesComercialesKinds()) {
            const TComprobanteClass make = FindComprobanteComercialKind(kind);
            m.emplace(kind, [make](const QString&) { return make(1); });
        }
        m.emplace(kReciboSueldoKind, [](const QString&) { return std::make_unique<TReciboTarvelo>(1); });
        return m;
    }();
    return kinds;
}

// No queues: the output never depends on this machine's printers.
class TNoQueues : public IPrinterSource {
public:
    QList<TPrinterInfo> Queues() override { return {}; }
    TPrinterPage PageOf(const QString&) override { return {}; }
};

// Documents kept in memory until the print succeeded: a failure writes nothing.
class TMemorySpooler : public IRawSpooler {
public:
    std::deque<QByteArray> documents;  // an open document keeps its place
    std::unique_ptr<IRawDocument> StartDocument(const QString&, const QString&, TSpoolerFailure*) override {
        documents.emplace_back();
        return std::make_unique<TDocument>(documents.back());
    }
    std::unique_ptr<IRawDocument> StartJob(const QString& printer, const QString& name, const TDocumentOptions&,
                                           TSpoolerFailure* failure) override {
        return StartDocument(printer, name, failure);
    }

private:
    class TDocument : public IRawDocument {
    public:
        explicit TDocument(QByteArray& bytes) : bytes_(bytes) {}
        bool Write(const char* data, qint64 size) override {
            bytes_.append(data, size);
            return true;
        }
        bool Finish() override { return true; }
        void Cancel() override { bytes_.clear(); }

    private:
        QByteArray& bytes_;
    };
};

// The shared job's output in place of a printer: no preview, the PDF of the pages or the
// fast-mode bytes.
void ToOutput(TQmPrinter& job, bool pdf) {
    job.SetPreview(ppNo);
    job.SetSpooler(psSystem);
    job.SetMode(pdf ? pmWindows : pmFast);
    if (pdf) {
        job.SetCopies(1);
        job.SetUsePrinterCopies(false);
    }
}

int WriteOutput(const TMemorySpooler& spooler, bool pdf, const QString& out);

int Preview(const TMaker& make, const QString& kind, const QString& out, TConsoleDialogs& dialogs) {
    std::unique_ptr<TComprobante> voucher = make(kind);
    if (!voucher->LoadDesign() || dialogs.errors > 0) return 1;
    // the pay slip's prints refuse without a stored layout: its layout print would be a blank page
    if (kind == kReciboSueldoKind && !voucher->HasStoredDesign()) return Refuse(NoHayDisenoGuardado(*voucher));

    const bool pdf = out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    TMemorySpooler spooler;
    SetRawSpooler(&spooler);
    int answer = 0;
    try {
        // the job set up from the layout's settings by the base print, as every print of the
        // voucher does (a class's own print would read a document)
        voucher->TComprobante::Print(QString());
        ToOutput(ComprobantePrinter(), pdf);
        answer = voucher->PrintPreview();
    } catch (const TQmPrinterError& e) {
        SetRawSpooler(nullptr);
        return Refuse(QString(e.Message()).replace(u'\r', u'\n'));
    }
    SetRawSpooler(nullptr);
    if (answer != 1 || dialogs.errors > 0) return Refuse(QStringLiteral("No se pudo imprimir el diseño."));
    return WriteOutput(spooler, pdf, out);
}

// The pay slip `key` (RECDESUELDO) or the slips of the run numbered `key` (LIQUIDACION)
// through the pay-slip layout.
int PrintSlips(bool run, const QString& key, const QString& out, TConsoleDialogs& dialogs) {
    QString uuid;
    if (run) {
        if (const int code = FindByNumber(kLiquidacionNumerada, key, dialogs, uuid); code != 0) return code;
    } else {
        // the key travels quoted: it is the operator's text; none longer than a key is one
        if (key.trimmed().size() <= kShortUuidLength &&
            !QueryScalar(QStringLiteral("SELECT UUID FROM LIQ_RECIBOS WHERE ESTADO = 'A' AND UUID = ") +
                             SqlQuoted(key.trimmed()),
                         uuid))
            return ReadFailed(dialogs, QStringLiteral("el recibo '") + key.trimmed() + QChar('\''));
        if (uuid.isEmpty()) {
            PrintLine(stderr, QStringLiteral("No hay un recibo activo con la clave '") +
                                  key.left(kShortUuidLength + 10) + QStringLiteral("'."));
            return 2;
        }
    }
    const bool pdf = out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    TMemorySpooler spooler;
    SetRawSpooler(&spooler);
    int answer = 0;
    try {
        // refused with its reason on the standard error: no stored layout, a number too wide
        if (PrepararRecibos(run ? TImpresionRecibos::Liquidacion : TImpresionRecibos::Recibo, uuid)) {
            ToOutput(ComprobantePrinter(), pdf);
            answer = ComprobantePrinter().Execute();
        }
    } catch (const TQmPrinterError& e) {
        SetRawSpooler(nullptr);
        return Refuse(QString(e.Message()).replace(u'\r', u'\n'));
    }
    SetRawSpooler(nullptr);
    if (answer != 1 || dialogs.errors > 0 || dialogs.infos > 0)
        return Refuse(QStringLiteral("No se imprimió ningún recibo."));
    return WriteOutput(spooler, pdf, out);
}

// The commercial document `uuid` through the layout of its kind, in place of a printer.
int PrintComercial(const TMaker& make, const QString& kind, const QString& uuid, const QString& out,
                   TConsoleDialogs& dialogs) {
    // no document of the sales system has a key longer than a GUID in braces
    constexpr int kLongestDocumentKey = 38;
    if (uuid.trimmed().size() > kLongestDocumentKey) {
        PrintLine(stderr, kNoExisteComprobante);
        return 2;
    }
    std::unique_ptr<TComprobante> voucher = make(kind);
    if (!voucher->Loaded && !voucher->LoadDesign()) return 1;
    if (dialogs.errors > 0) return 1;
    const bool pdf = out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    // the layout's settings as the print sets the job from them, without preview; the
    // vouchers that make no job setting print on the job as set here
    voucher->ShowDialog = false;
    if (pdf) {
        voucher->PrintMode = QStringLiteral("Windows");
        voucher->Copies = 1;
        voucher->UsePrinterCopies = false;
    } else if (voucher->PrintMode == QLatin1String("Windows")) {
        voucher->PrintMode = QStringLiteral("Rapido");
    }
    ToOutput(ComprobantePrinter(), pdf);
    TMemorySpooler spooler;
    SetRawSpooler(&spooler);
    bool printed = false;
    try {
        printed = voucher->Print(uuid.trimmed());
    } catch (const TQmPrinterError& e) {
        SetRawSpooler(nullptr);
        return Refuse(QString(e.Message()).replace(u'\r', u'\n'));
    }
    SetRawSpooler(nullptr);
    CerrarBaseComercial();
    if (dialogs.lastError == kNoExisteComprobante) return 2;
    if (!printed || dialogs.errors > 0) return Refuse(QStringLiteral("No se imprimió el comprobante."));
    return WriteOutput(spooler, pdf, out);
}

int WriteOutput(const TMemorySpooler& spooler, bool pdf, const QString& out) {
    if (spooler.documents.empty()) return Refuse(QStringLiteral("El diseño no imprime ninguna copia."));
    if (WorkFailedOnDatabase())
        return Refuse(QStringLiteral("No se pudieron leer los datos del comprobante: no se escribió nada."));
    if (!ContinueAfterStep("leido")) return 1;

    std::vector<std::pair<QString, QByteArray>> files;
    QStringList removed;
    if (pdf) {
        files.emplace_back(out, spooler.documents.front());
    } else {
        int n = 0;
        for (const QByteArray& document : spooler.documents)
            files.emplace_back(out + QChar(u'.') + QString::number(++n), document);
        // copies of an earlier print beyond this one's belong to that print: they go with it
        for (int k = n + 1; QFileInfo::exists(out + QChar(u'.') + QString::number(k)); ++k)
            removed << out + QChar(u'.') + QString::number(k);
    }
    QString error;
    if (pdf ? !WriteFileReplacing(out, files.front().second, &error) : !WriteFileSet(files, removed, error))
        return Refuse(QStringLiteral("No se pudo escribir ") + (pdf ? out + QStringLiteral(": ") : QString()) + error +
                      QChar('.'));
    for (const auto& file : files) PrintLine(stdout, file.first);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // pages are drawn with fonts: a windowless platform where none was chosen
    const auto app = StartTool(argv, TToolKind::Drawing);
    const QStringList args = ToolArguments(argc, argv);
    if (args.size() != 4) return Usage(QStringLiteral("Argumentos incorrectos."));
    if (args[3].isEmpty()) return Usage(QStringLiteral("Falta la salida."));
    const QString kind = args[1].trimmed();
    const bool preview = args[2] == QLatin1String("--vista-previa");
    if (!preview && args[2].startsWith(QLatin1String("--"))) return Usage(QStringLiteral("Argumentos incorrectos."));
    // a key prints a document of a commercial kind, a slip or a run's slips; the layout
    // print takes any kind with a layout
    const bool slips = kind == kReciboSueldoKind || kind == QLatin1String("LIQUIDACION");
    const TComprobanteClass comercial = FindComprobanteComercialKind(kind);
    const auto found = Kinds().find(kind);
    if (preview ? found == Kinds().end() : !slips && !comercial) {
        PrintLine(stderr, QStringLiteral("No existe el tipo de comprobante '") + kind + QStringLiteral("'."));
        return 2;
    }
    static TNoQueues noQueues;
    Printers().SetSource(&noQueues);
    TConsoleDialogs dialogs(stderr);  // boxes go to the standard error
    if (preview) return RunOnDatabase(args[0], dialogs, [&] { return Preview(found->second, kind, args[3], dialogs); });
    if (slips)
        return RunOnDatabase(args[0], dialogs, [&] {
            return PrintSlips(kind == QLatin1String("LIQUIDACION"), args[2], args[3], dialogs);
        });
    SetBaseComercialPorDefecto(qEnvironmentVariable("TARVELO_COMERCIALDB"));
    return RunOnDatabase(args[0], dialogs,
                         [&] { return PrintComercial(found->second, kind, args[2], args[3], dialogs); });
}
