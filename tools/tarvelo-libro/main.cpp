// tarvelo-libro FILE NUMERO OUT.pdf [--resumen]
// The statutory ledger ("LIBRO TARVELO Y JORNALES Ley Nro. 20.744") of the active payroll
// run numbered NUMERO of the database FILE, or with --resumen its "RESUMEN POR CONCEPTO",
// drawn as the run's window draws it and printed into the PDF file OUT instead of shown
// in the preview. The database is opened as the program opens it (it must exist). The
// file is written as every file is: whole or not at all, an earlier OUT kept.
// Message boxes are printed as their text.
// Exit codes: 0 done; 1 refused or failed (a run without slips, a number wider than its
// column, a failed read or write, a signal: no file written); 2 no such database or run.
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Platform/Print/Printers.h"
#include "Printing/PageCommandPrinter.h"
#include "Vouchers/LibroLiquidacion.h"
#include "Vouchers/ReciboTarvelo.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-libro ARCHIVO NUMERO SALIDA.pdf [--resumen]\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // no window is ever shown: the pages go straight to the file
    const auto app = StartTool(argv, TToolKind::Drawing);
    QStringList args;
    bool resumen = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--resumen"))
            resumen = true;
        else
            args << arg;
    }
    if (args.size() != 3) return Usage("Faltan o sobran argumentos.");
    if (args[2].isEmpty()) return Usage("No se indicó el archivo de salida.");
    const QString out = QFileInfo(args[2]).absoluteFilePath();
    if (!out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return Usage("La salida debe ser un archivo .pdf.");

    TConsoleDialogs dialogs;
    return RunOnDatabase(args[0], dialogs, [&] {
        QString liquidacion;
        if (const int code = FindByNumber(kLiquidacionNumerada, args[1], dialogs, liquidacion); code != 0) return code;
        // as the slips' print refuses it: a ledger of nobody is no ledger
        QString slips;
        if (!QueryScalar(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE LIQUIDACION = ") +
                             SqlQuoted(liquidacion) + QStringLiteral(" AND ESTADO = 'A'"),
                         slips))
            return ReadFailed(dialogs, QStringLiteral("los recibos de la liquidación número ") + args[1]);
        if (slips.toLongLong() == 0) {
            dialogs.Print(kLiquidacionSinRecibos);
            return 1;
        }
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        if (!run->LoadObject(liquidacion))
            return ReadFailed(dialogs, QStringLiteral("la liquidación número ") + args[1]);
        if (!Printers().SetCurrent(TPrinters::PdfPrinterName())) {
            dialogs.Print(QStringLiteral("No está la impresora de archivos PDF."));
            return 1;
        }
        if (!ContinueAfterStep("leido")) return 1;
        dialogs.answer = out;
        // the pages are drawn (the slips read) before the preview would show them: a
        // failed read or a signal by then writes nothing
        bool printed = false;
        SetPreviewPresenter([&](TMWPrintObject& job) {
            if (WorkFailedOnDatabase() || dialogs.errors > 0) {
                dialogs.Print(QStringLiteral("No se pudo leer la liquidación entera: no se escribió nada."));
                return;
            }
            if (!ContinueAfterStep("dibujado")) return;
            job.ShowPrintDialog = false;
            job.ShowProgress = false;
            printed = job.PrintRecordedPages();
        });
        if (resumen)
            ImprimirResumenConceptos(*run);
        else
            ImprimirLibroLiquidacion(*run);
        SetPreviewPresenter({});
        if (!printed || dialogs.errors > 0) {
            dialogs.Print(QStringLiteral("No se escribió ") + out + QChar('.'));
            return 1;
        }
        return 0;
    });
}
