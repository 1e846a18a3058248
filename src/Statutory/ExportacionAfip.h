#pragma once
// The last steps both AFIP files (F.931 and the LSD) take once their lines are built:
// the refusals in one box, else the save dialog, then the write, whole or not at all.
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvelo {

// What the action does around the write. Each may be left empty.
struct TPasosExportacion {
    std::function<bool()> antesDeGrabar;  // after the dialog (its reports); false: cancelled, nothing is written
    std::function<void()> cerrar;         // closes what the action showed, before any box
    std::function<void()> completada;     // the final report, after the write
};

// With faults: one box, `rechazada` and a line per fault; no dialog. Else the save
// dialog ("Seleccione el Destino", TXT) offering `nombre`, the steps, and the lines
// written through the ISO 8859-1 writer: on failure "No se pudo grabar el archivo NAME:
// reason" and no success box; on success "Se completó la exportación con éxito.".
// True when the file was written.
bool ExportarArchivoAfip(const QString& rechazada, const QStringList& faults, const QString& nombre,
                         const QStringList& lines, const TPasosExportacion& pasos = {});

}  // namespace tarvelo
