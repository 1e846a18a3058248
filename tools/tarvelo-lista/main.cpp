// tarvelo-lista FILE CLASS OUT [FILTRO]
// The list of class CLASS (its registered name, e.g. TPersonal) of the database FILE, as
// the list window loads it with the filter named FILTRO (default: the class's own) and
// the default columns, written as that window's "Exportar" writes it: OUT ending ".pdf"
// the printout as a PDF, ".xlsx" the Excel workbook. The database must exist.
// Exit codes: 0 done; 1 refused or failed (a list that could not be read whole, a signal:
// nothing written, an earlier OUT kept); 2 no such database, class or filter.
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Shell/BrowseWindow.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-lista ARCHIVO CLASE SALIDA.pdf|SALIDA.xlsx [FILTRO]\n", message);
    return 1;
}

int WriteList(const QString& className, const QString& out, const QString& filterName, bool namedFilter,
              TConsoleDialogs& dialogs) {
    const TSystemObjectClass* cls = FindSystemObjectClass(className);
    if (!cls) {
        dialogs.Print(QStringLiteral("No existe la clase ") + className + QChar('.'));
        return 2;
    }
    TfrmBrowseClass window;
    TSystemObject* browse = window.Open(*cls, 0, 0);
    if (!browse) {
        dialogs.Print(QStringLiteral("No se pudo abrir la lista de ") + className + QChar('.'));
        return 1;
    }
    // the caption a menu entry would give the window; no operator is logged in, so the
    // columns are the class's own, as a new user meets them
    window.setWindowTitle(browse->Caption);
    if (namedFilter) {
        TSystemObjectFilters& filters = browse->Filters();
        int index = -1;
        for (int i = 0; i < filters.Count(); ++i)
            if (filters.Filter(i)->Caption.compare(filterName, Qt::CaseInsensitive) == 0) index = i;
        if (index < 0) {
            dialogs.Print(QStringLiteral("La clase ") + className + QStringLiteral(" no tiene el filtro ") +
                          filterName + QChar('.'));
            return 2;
        }
        window.FilterChanged(index);
    }
    window.Reload();
    // a failed query or an error box while the list loads: the list is not whole
    if (WorkFailedOnDatabase() || dialogs.errors > 0) {
        dialogs.Print(QStringLiteral("No se pudo leer la lista de ") + className +
                      QStringLiteral(": no se escribió nada."));
        return 1;
    }
    if (!ContinueAfterStep("leido")) return 1;
    QString error;
    bool written = false;
    if (QFileInfo(out).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        written = window.WritePdf(out, &error);
    } else {
        written = window.WriteWorkbook(out, &error);
        if (!written) error = QStringLiteral("No se pudo exportar a Excel: ") + error;
    }
    if (!written) {
        if (!error.isEmpty()) dialogs.Print(error);
        return 1;
    }
    dialogs.Print(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    const auto app = StartTool(argv, TToolKind::Drawing);
    if (argc != 4 && argc != 5) return Usage("Faltan o sobran argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString className = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    if (out.isEmpty()) return Usage("No se indicó el archivo de salida.");
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("xlsx"))
        return Usage("La salida debe terminar en .pdf o .xlsx.");
    const QString filter = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString();
    TConsoleDialogs dialogs;
    return RunOnDatabase(file, dialogs, [&] { return WriteList(className, out, filter, argc == 5, dialogs); });
}
