#pragma once
// The bank transfer file of a salary payment order, in the layout Banco Provincia
// imports: a header record "1", a payment record "2" per line and a trailer "3", 100
// characters each, ISO 8859-1, CR LF after every record. The order is checked before
// the save dialog opens: an order the bank would reject or misread is not exported and
// the operator is told what to correct.
#include <QString>
#include <QStringList>

#include "Framework/Core/ContextualActions.h"
#include "Platform/Base/DateTime.h"

namespace tarvelo {

class TOrdenDePagoDeHaberes;

extern const QString kExportacionPagoRechazada;  // "No se exportó el archivo de Pago de Haberes. Corrija:"

struct TArchivoPagoHaberes {
    QStringList lines;   // header, one record per line in list order, trailer
    QStringList faults;  // "Empleado: 12 - PEREZ JUAN, CBU inválido"
};

// Reads what the records need of the run's company and of each line's account and its
// employee (two statements) and builds them, stamped `now`. False when a read failed
// (the data layer has shown it).
bool ArmarArchivoPagoHaberes(TOrdenDePagoDeHaberes& order, TDateTime now, TArchivoPagoHaberes& archivo);

// "Pago_Haberes_yyyy_mm_dd.txt" of the day.
QString NombreArchivoPagoHaberes(TDateTime today);

class TCaExportacionDePagoDeHaberes : public TSystemObjectContextualAction {
public:
    TCaExportacionDePagoDeHaberes();
    // Writes the chosen name with its extension replaced by "_1.txt"; answers 0.
    int Execute(TSystemObject* object) override;
};

}  // namespace tarvelo
