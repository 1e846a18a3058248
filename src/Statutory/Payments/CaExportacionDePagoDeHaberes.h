#pragma once
// The bank transfer file of a salary payment order, in the layout Banco Provincia
// imports: a header record "1", a payment record "2" per line and a trailer "3", 100
// characters each, ISO 8859-1, CR LF after every record. The order is checked before
// the save dialog opens: an order the bank would reject or misread is not exported and
// the operator is told what to correct.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "Framework/Core/ContextualActions.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Base/Money.h"

namespace tarvelo {

class TOrdenDePagoDeHaberes;

extern const QString kExportacionPagoRechazada;  // "No se exportó el archivo de Pago de Haberes. Corrija:"

struct TArchivoPagoHaberes {
    QStringList lines;     // header, one record per line in list order, trailer
    QStringList faults;    // "Empleado: 12 - PEREZ JUAN, CBU inválido"
    qsizetype lineas = 0;  // of the order
};

// What the records need besides the order's own values: its lines in list order, the
// run's company and each line's account with the account's employee.
struct TDatosPagoHaberes {
    struct TLinea {
        QString cuenta;                            // the account's UUID
        std::optional<TMoney> importe = TMoney();  // as stored; nullopt for no amount a column holds
    };
    struct TCuenta {
        QString cbu, cuil, nombre, legajo;
    };
    std::vector<TLinea> lineas;
    bool empresaEncontrada = false;
    QString nombre, informacion, cuit;  // of the company
    QHash<QString, TCuenta> cuentas;    // by the account's UUID
};

// Reads them: for a stored order whose lines are not in memory, the lines and accounts
// with one join; else the lines in memory and their accounts. False when a read failed (the data
// layer has shown it).
bool LeerDatosPagoHaberes(TOrdenDePagoDeHaberes& order, TDatosPagoHaberes& datos);
// Builds and checks the records, stamped `now`.
void ConstruirArchivoPagoHaberes(TOrdenDePagoDeHaberes& order, const TDatosPagoHaberes& datos, TDateTime now,
                                 TArchivoPagoHaberes& archivo);
// Both: false when a read failed.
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
