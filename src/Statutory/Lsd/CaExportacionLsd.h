#pragma once
// The LSD file of a run: register 01, one 02 per slip, one 03 per line, one 04 per slip,
// ISO 8859-1, CR LF after every line. Everything is checked before the save dialog
// opens; a run the agency would reject is not exported, and the operator is told why.
#include <QString>
#include <QStringList>
#include <vector>

#include "Framework/Core/ContextualActions.h"
#include "Platform/Base/DateTime.h"

namespace tarvelo {

class TLiquidacionLSD;

extern const QString kExportacionLSDRechazada;  // "No se generó el archivo LSD."
extern const QString kLiquidacionLSDVacia;      // "La liquidación LSD no tiene recibos para exportar."

struct TArchivoLSD {
    QStringList lines;              // in file order
    std::vector<QString> nombres;   // the employee of each slip, in list order, for the progress texts
    QStringList faults;             // "Empleado: 12 - PEREZ JUAN: CBU (no es una CBU válida de 22 dígitos)"
    QString nombreArchivo;          // the name offered
    qint64 recibosLiquidacion = 0;  // pay slips of the payroll run (the progress counts on them)
};

// Reads what the registers need (a few statements for the whole run) and builds them.
// False when a read failed (the data layer has shown it).
bool ArmarArchivoLSD(TLiquidacionLSD& run, TArchivoLSD& archivo);

// Whether the run's file may be written; false after the box that says why: a run without
// slips (a file of register 01 alone declares nobody), or what the agency would reject.
bool ArchivoLSDExportable(const TArchivoLSD& archivo);

// The payroll run's letter as the agency knows it: Z gives S, Q gives Q, S, V and O give
// M, M gives Q when `segundaQuincena`; empty for any other letter.
QString TipoLiquidacionLSD(const QString& tipo, bool segundaQuincena);

class TCaExportacionLSD : public TSystemObjectContextualAction {
public:
    TCaExportacionLSD();
    // Answers 0.
    int Execute(TSystemObject* object) override;
};

}  // namespace tarvelo
