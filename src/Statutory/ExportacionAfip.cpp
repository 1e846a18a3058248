/*
 * Carries an export from its checked lines to the written file as a chain that stops at the first
 * obstacle: faults, a dismissed dialog, a cancelled step or a failed write.
 */
#include "Statutory/ExportacionAfip.h"

#include <QDir>

#include "Framework/Core/ShellServices.h"
#include "Platform/Base/FileWriter.h"

namespace tarvelo {

bool ExportarArchivoAfip(const QString& rechazada, const QStringList& faults, const QString& nombre,
                         const QStringList& lines, const TPasosExportacion& pasos) {
    if (!faults.isEmpty()) {
        ErrorMessageLines(rechazada, faults);
        return false;
    }
    QString fileName = nombre;
    if (!AskSaveFileName(QStringLiteral("Seleccione el Destino"), QStringLiteral("TXT"), fileName)) return false;
    const auto cerrar = [&] {
        if (pasos.cerrar) pasos.cerrar();
    };
    // Runs only once a destination is chosen; a dismissed dialog returned earlier, with nothing to
    // close.
    if (pasos.antesDeGrabar && !pasos.antesDeGrabar()) {
        cerrar();
        return false;
    }
    QString reason;
    if (!WriteLatin1Lines(fileName, lines, reason)) {
        cerrar();
        ErrorMessage(QStringLiteral("No se pudo grabar el archivo ") + QDir::toNativeSeparators(fileName) +
                     QStringLiteral(": ") + reason);
        return false;
    }
    // Comes before cerrar, so the final report still finds the progress open.
    if (pasos.completada) pasos.completada();
    cerrar();
    InfoMessage(QStringLiteral("Se completó la exportación con éxito."));
    return true;
}

}  // namespace tarvelo
