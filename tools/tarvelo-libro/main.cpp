// tarvelo-libro FILE NUMERO OUT.pdf [--resumen]
// The statutory ledger ("LIBRO TARVELO Y JORNALES Ley Nro. 20.744") of the active payroll
// run numbered NUMERO of the database FILE, or with --resumen its "RESUMEN POR CONCEPTO",
// drawn as the run's window draws it and printed into the PDF file OUT instead of shown
// in the preview. The database is opened as the program opens it (it must exist).
// Message boxes are printed as their text.
// Exit codes: 0 done; 1 failed (no database, a failed read, no file written); 2 no such run.
#include <QApplication>
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Platform/Print/Printers.h"
#include "Printing/PageCommandPrinter.h"
#include "Vouchers/LibroLiquidacion.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-libro ARCHIVO NUMERO SALIDA.pdf [--resumen]\n", message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
    bool ok = false;
    const qint64 numero = args[1].toLongLong(&ok);
    if (!ok) return Usage("El número de la liquidación no es un número.");
    const QString out = QFileInfo(args[2]).absoluteFilePath();
    if (!out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return Usage("La salida debe ser un archivo .pdf.");

    // no window is ever shown: the pages go straight to the file
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TConsoleDialogs dialogs;
    return RunOnDatabase(args[0], TMissingDatabase::Fail, dialogs, [&] {
        const QString liquidacion =
            ScalarOf(QStringLiteral("SELECT UUID FROM LIQUIDACIONES WHERE NUMERO = %1 AND ESTADO = 'A' ORDER BY "
                                    "ULTIMO_CAMBIO_FECHA DESC, UUID")
                         .arg(numero));
        if (liquidacion.isEmpty()) {
            dialogs.Print(QStringLiteral("No hay una liquidación activa con el número ") + QString::number(numero) +
                          QChar('.'));
            return 2;
        }
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        if (!run->LoadObject(liquidacion)) {
            dialogs.Print(QStringLiteral("No se pudo leer la liquidación."));
            return 1;
        }
        if (!Printers().SetCurrent(TPrinters::PdfPrinterName())) {
            dialogs.Print(QStringLiteral("No está la impresora de archivos PDF."));
            return 1;
        }
        QFile::remove(out);
        dialogs.answer = out;
        bool printed = false;
        SetPreviewPresenter([&](TMWPrintObject& job) {
            job.ShowPrintDialog = false;
            job.ShowProgress = false;
            printed = job.PrintRecordedPages();
        });
        if (resumen)
            ImprimirResumenConceptos(*run);
        else
            ImprimirLibroLiquidacion(*run);
        SetPreviewPresenter({});
        if (!printed || dialogs.errors > 0 || !QFileInfo::exists(out)) {
            dialogs.Print(QStringLiteral("No se escribió ") + out + QChar('.'));
            return 1;
        }
        return 0;
    });
}
