/*
 * Turns a salary payment order into bank transfer records and writes them where the operator
 * chooses. Execute drives it: LeerDatosPagoHaberes collects the company, the lines and their
 * accounts from memory or the database, then ConstruirArchivoPagoHaberes makes a header, payment
 * records and a trailer from them. TDatosPagoHaberes carries the data between the two steps, with
 * accounts keyed by trimmed UUID so that lines find them. Faults are collected rather than ending
 * the work at the first one, and a file is written just when there are none.
 */
#include "Statutory/Payments/CaExportacionDePagoDeHaberes.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/RowReading.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/CaExportacionConceptos.h"
#include "Platform/Base/FileWriter.h"
#include "Platform/Base/Clock.h"
#include "Payroll/Model/Cbu.h"
#include "Payroll/Model/Cuit.h"
#include "Statutory/FixedWidth.h"
#include "Statutory/Payments/OrdenDePagoDeHaberes.h"

namespace tarvelo {

const QString kExportacionPagoRechazada =
    QStringLiteral("No se exportó el archivo de Pago de Haberes. Corrija estos datos:");

namespace {

using D = TOrdenDePagoDeHaberesDetalle;

using TCuentaPago = TDatosPagoHaberes::TCuenta;

// LeerCuenta reads these by position, so their order must match the members of TCuenta after the
// UUID, and a query using them must name its tables C and P.
const QString kCuentaColumns = QStringLiteral("C.UUID, C.CBU, P.CUIL, P.NOMBRE, P.LEGAJO");

// first is the position of C.UUID in the row: 2 after the two line columns, 0 when accounts are
// read alone. An account named by several lines stays one entry, as it is inserted under the same
// key.
void LeerCuenta(TSystemDataSet& ds, int first, QHash<QString, TCuentaPago>& cuentas) {
    // The LEFT JOIN gives a NULL key when a line's account does not exist; nothing is stored then,
    // and the line is reported later as having no registered account.
    if (ds.FieldIsNull(first)) return;
    cuentas.insert(ds.FieldAsString(first).trimmed(),
                   {ds.FieldAsString(first + 1).trimmed(), ds.FieldAsString(first + 2).trimmed(),
                    ds.FieldAsString(first + 3).trimmed(), ds.FieldAsString(first + 4).trimmed()});
}

// A stored order whose lines were not read into memory: its lines, in the order the
// database returns them, with their accounts and the accounts' employees, in one join.
bool LeerLineasGuardadas(TSystemData& d, const QString& order, TDatosPagoHaberes& datos) {
    const int n = d.DataSetCount();
    // LEFT JOIN keeps a line whose account or employee is gone; an inner join would drop it before
    // its fault could be told to the operator.
    if (!d.OpenDts(n, QStringLiteral("SELECT L.CUENTA_BANCARIA, L.IMPORTE, ") + kCuentaColumns +
                          QStringLiteral(" FROM ORDEN_PAGO_HABERES_DETALLE L "
                                         "LEFT JOIN EMPLEADOS_CUENTAS_BANCARIAS C ON (C.UUID = L.CUENTA_BANCARIA) "
                                         "LEFT JOIN EMPLEADOS P ON (P.UUID = C.PERSONAL) WHERE L.ORDEN_PAGO = ") +
                          SqlQuoted(order) + QStringLiteral(" AND L.ESTADO <> 'D'"))) {
        d.CloseDataSet(n);
        return false;
    }
    for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof(); ds.Next()) {
        datos.lineas.push_back({ds.FieldAsString(0).trimmed(), ColumnaImporte(d, n, 1)});
        LeerCuenta(ds, 2, datos.cuentas);
    }
    d.CloseDataSet(n);
    return true;
}

// The accounts named by the lines in memory with their employee: those of a stored
// order's stored lines with one join, any other in as few statements as the engine's
// lists allow.
bool LeerCuentas(TSystemData& d, const QString& order, bool stored, TDatosPagoHaberes& datos) {
    const int n = d.DataSetCount();
    // A saved order may have gained lines in memory since, so this join is a first step and the
    // search for missing accounts below fills in the rest.
    if (stored) {
        if (!d.OpenDts(n, QStringLiteral("SELECT ") + kCuentaColumns +
                              QStringLiteral(" FROM ORDEN_PAGO_HABERES_DETALLE L "
                                             "JOIN EMPLEADOS_CUENTAS_BANCARIAS C ON (C.UUID = L.CUENTA_BANCARIA) "
                                             "LEFT JOIN EMPLEADOS P ON (P.UUID = C.PERSONAL) WHERE L.ORDEN_PAGO = ") +
                              SqlQuoted(order))) {
            d.CloseDataSet(n);
            return false;
        }
        for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof(); ds.Next()) LeerCuenta(ds, 0, datos.cuentas);
        d.CloseDataSet(n);
    }
    QStringList missing;
    QSet<QString> seen;
    // Collects each account not read yet once: with lines on A, A and B, and A already read,
    // missing holds just B. A line without an account is passed over here and becomes a fault when
    // the records are built.
    for (const TDatosPagoHaberes::TLinea& l : datos.lineas)
        if (!l.cuenta.isEmpty() && !datos.cuentas.contains(l.cuenta) && !seen.contains(l.cuenta)) {
            seen.insert(l.cuenta);
            missing << l.cuenta;
        }
    for (const QString& list : SqlInLists(missing)) {
        if (!d.OpenDts(n, QStringLiteral("SELECT ") + kCuentaColumns +
                              QStringLiteral(" FROM EMPLEADOS_CUENTAS_BANCARIAS C LEFT JOIN EMPLEADOS P ON "
                                             "(P.UUID = C.PERSONAL) WHERE C.UUID IN (") +
                              list + QChar(')'))) {
            d.CloseDataSet(n);
            return false;
        }
        for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof(); ds.Next()) LeerCuenta(ds, 0, datos.cuentas);
        d.CloseDataSet(n);
    }
    return true;
}

// An amount in memory as its column stores it.
std::optional<TMoney> ImporteGuardado(const TBasicProperty& importe) {
    return TMoney::FromDouble(importe.GetAsFloat(), TRounding::HalfUp);
}

QString Quien(const TCuentaPago& c) {
    return QStringLiteral("Empleado: ") + c.legajo + QStringLiteral(" - ") + c.nombre;
}

}  // namespace

QString NombreArchivoPagoHaberes(TDateTime today) {
    return QStringLiteral("Pago_Haberes_") + FormatDateTime(QStringLiteral("yyyy_mm_dd"), today) +
           QStringLiteral(".txt");
}

bool LeerDatosPagoHaberes(TOrdenDePagoDeHaberes& order, TDatosPagoHaberes& datos) {
    datos = TDatosPagoHaberes();
    TReadScope scope(nullptr);
    if (!scope) return false;
    TSystemData& d = *scope;
    const QString run = order.GetLiquidacion()->GetLinkedUuid().trimmed();
    // An order without a run, or a run whose company is not found, is no read failure:
    // empresaEncontrada stays false and the builder reports it as something to correct.
    if (!run.isEmpty()) {
        const int n = d.DataSetCount();
        if (!d.OpenDts(n, QStringLiteral("SELECT E.NOMBRE, E.INFORMACION_DISCRECIONAL, E.CUIT FROM LIQUIDACIONES L "
                                         "JOIN EMPRESAS E ON (E.UUID = L.EMPRESA) WHERE L.UUID = ") +
                              SqlQuoted(run))) {
            d.CloseDataSet(n);
            return false;
        }
        if (!d.GetDataSet(n).Eof()) {
            datos.empresaEncontrada = true;
            datos.nombre = d.FieldAsString(n, 0).trimmed();
            datos.informacion = d.FieldAsString(n, 1).trimmed();
            datos.cuit = d.FieldAsString(n, 2).trimmed();
        }
        d.CloseDataSet(n);
    }
    TEmbededListProperty* detalle = order.GetDetalle();
    // the list as stored is the list as the database returns it: no line objects needed
    if (!order.IsNew && !detalle->IsLoaded()) return LeerLineasGuardadas(d, order.Uuid.trimmed(), datos);
    const int count = detalle->GetCount();
    datos.lineas.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* line = static_cast<D*>(detalle->GetItem(i));
        datos.lineas.push_back(
            {line->GetCuentaBancaria()->GetLinkedUuid().trimmed(), ImporteGuardado(*line->GetImporte())});
    }
    return LeerCuentas(d, order.Uuid.trimmed(), !order.IsNew, datos);
}

bool ArmarArchivoPagoHaberes(TOrdenDePagoDeHaberes& order, TDateTime now, TArchivoPagoHaberes& archivo) {
    archivo = TArchivoPagoHaberes();
    TDatosPagoHaberes datos;
    if (!LeerDatosPagoHaberes(order, datos)) return false;
    ConstruirArchivoPagoHaberes(order, datos, now, archivo);
    return true;
}

// Keeps going after a fault: a record with a bad value is still added to the lines, so a caller
// must look at faults before using them.
void ConstruirArchivoPagoHaberes(TOrdenDePagoDeHaberes& order, const TDatosPagoHaberes& datos, TDateTime now,
                                 TArchivoPagoHaberes& archivo) {
    archivo = TArchivoPagoHaberes();
    const int count = static_cast<int>(datos.lineas.size());
    archivo.lineas = count;
    const QHash<QString, TCuentaPago>& cuentas = datos.cuentas;
    struct {
        bool found;
        QString nombre, informacion, cuit;
    } empresa{datos.empresaEncontrada, datos.nombre, datos.informacion, datos.cuit};

    // ---- header
    const QString cuit = CuitDigits(empresa.cuit);
    if (!empresa.found)
        archivo.faults << QStringLiteral("La liquidación de la orden no tiene una empresa.");
    else if (!CuitValido(cuit))
        archivo.faults << QStringLiteral("Empresa: ") + empresa.nombre + QStringLiteral(", CUIT inválido: ") +
                              empresa.cuit;
    TFixedWidthRecord header;
    header.Constant(1, QStringLiteral("1"));
    header.Text(2, empresa.nombre, 16);
    header.Text(3, empresa.informacion, 20);
    // With 11 digits, left(11) here and right(11) in field 9 give the same text, so both fields
    // carry the whole CUIT.
    header.Raw(4, cuit.left(11), 11);
    header.Text(5, order.GetPrestacion()->GetAsString(), 10);
    header.Constant(6, FormatDateTime(QStringLiteral("yyyymmdd"), now));
    // In this format nn is the minutes, as mm is the month above: 14:05 gives 1405.
    header.Constant(7, FormatDateTime(QStringLiteral("hhnn"), now));
    // no date is no day 0 (30/12/1899): the bank needs the day to credit
    if (order.GetFechaAcreditacion()->IsNull()) {
        archivo.faults << QStringLiteral("La orden no tiene fecha de acreditación.");
        header.Raw(8, QString(), 8);
    } else {
        header.Constant(8, FormatDateTime(QStringLiteral("yyyymmdd"), order.GetFechaAcreditacion()->GetAsDate()));
    }
    header.Raw(9, cuit.right(11), 11);
    header.Constant(10, QStringLiteral("TR"));
    header.Text(11, QString(), 8);
    header.Constant(12, QStringLiteral("0"));
    // The widths add up to the 100 characters of a record: 1+16+20+11+10+8+4+8+11+2+8+1. Changing
    // one field means taking the difference from another.
    archivo.lines << header.Line();

    // ---- one payment record per line, in list order
    const QString referencia = order.GetReferencia()->GetAsString();
    qint64 suma = 0;
    for (const TDatosPagoHaberes::TLinea& line : datos.lineas) {
        const QString& uuid = line.cuenta;
        const auto found = cuentas.constFind(uuid);
        if (found == cuentas.constEnd()) {
            archivo.faults << QStringLiteral("Una línea de la orden no tiene una cuenta bancaria registrada.");
            // Without an account there is no employee to name and no record to write. The amount
            // stays out of suma too, so the total check may add a fault of its own.
            continue;
        }
        const TCuentaPago& c = *found;
        // Adding whole cents is exact where adding doubles is not: 1234.56 counts as 123456.
        const qint64 cents = line.importe ? line.importe->Scaled(2, TRounding::HalfUp) : 0;
        suma += cents;
        TFixedWidthRecord record;
        record.Constant(1, QStringLiteral("2"));
        // A CBU has 22 digits, a block of 8 and a block of 14, so the two cuts meet without
        // overlapping.
        record.Raw(2, c.cbu.left(8), 8);
        record.Raw(3, c.cbu.right(14), 14);
        record.Amount(4, line.importe, 10, TAmountStyle::ImpliedDecimals);
        record.Text(5, referencia, 15);
        const QString cuil = CuitDigits(c.cuil);
        record.Raw(6, cuil, 11);
        record.Text(7, c.nombre, 22);
        record.Text(8, QString(), 18);
        record.Constant(9, QStringLiteral("0"));
        if (!CbuValido(c.cbu)) archivo.faults << Quien(c) + QStringLiteral(", CBU inválido: ") + c.cbu;
        if (!CuitValido(cuil)) archivo.faults << Quien(c) + QStringLiteral(", CUIL inválido: ") + c.cuil;
        for (const TFieldFault& f : record.Faults())
            if (f.field == 4) archivo.faults << Quien(c) + QStringLiteral(", importe: ") + f.reason;
        // An amount of 0.004 rounds to 0 cents: the field can be written, but the record would pay
        // nothing. Asked only of a record without faults, so a refused amount is reported once.
        if (record.Faults().empty() && cents == 0)
            archivo.faults << Quien(c) + QStringLiteral(", importe menor a un centavo");
        archivo.lines << record.Line();
    }

    // ---- trailer: the stored total, which must be what the records add up to
    const std::optional<TMoney> total = ImporteGuardado(*order.GetImporteTotal());
    TFixedWidthRecord trailer;
    trailer.Constant(1, QStringLiteral("3"));
    // Header and trailer count as well: 3 lines give 5 records.
    trailer.Number(2, static_cast<qint64>(count) + 2, 6);
    trailer.Amount(3, total, 11, TAmountStyle::ImpliedDecimals);
    trailer.Text(4, QString(), 81);
    trailer.Constant(5, QStringLiteral("0"));
    for (const TFieldFault& f : trailer.Faults())
        archivo.faults << (f.field == 2 ? QStringLiteral("Cantidad de registros: ")
                                        : QStringLiteral("Importe total: ")) +
                              f.reason;
    // Lines are rounded to cents one by one and the total once: two lines of 0.005 add 1 + 1 cents
    // while a total of 0.01 is 1 cent, and the order is refused.
    if (trailer.Faults().empty() && total && total->Scaled(2, TRounding::HalfUp) != suma)
        archivo.faults << QStringLiteral("El importe total de la orden (") + TextoDeImporte(*total) +
                              QStringLiteral(") no es la suma de sus líneas (") +
                              TextoDeImporte(static_cast<double>(suma) / 100.0) + QStringLiteral(").");
    archivo.lines << trailer.Line();
}

TCaExportacionDePagoDeHaberes::TCaExportacionDePagoDeHaberes() {
    Caption = QStringLiteral("Exportar TXT de Pago de Haberes - Banco Provincia");
    ShortCaption = QStringLiteral("Exportar");
    Modes = amBrowse | amView;
}

// Builds and checks the records before asking for a file name, so a refused order leaves no file
// behind. The cast also turns a null object, or one of another class, into a quiet return.
int TCaExportacionDePagoDeHaberes::Execute(TSystemObject* object) {
    auto* order = dynamic_cast<TOrdenDePagoDeHaberes*>(object);
    if (!order) return 0;
    TArchivoPagoHaberes archivo;
    if (!ArmarArchivoPagoHaberes(*order, TClock::Now(), archivo)) return 0;
    // a header and a trailer alone pay nobody
    if (archivo.lineas == 0) {
        ErrorMessage(order->MotivoOrdenVacia());
        return 0;
    }
    if (!archivo.faults.isEmpty()) {
        ErrorMessageLines(kExportacionPagoRechazada, archivo.faults);
        return 0;
    }
    QString fileName = NombreArchivoPagoHaberes(TClock::Today());
    if (!AskSaveFileName(QStringLiteral("Seleccione el Destino"), QStringLiteral("TXT"), fileName)) return 0;
    // The name changes after the dialog: Pago.txt becomes Pago_1.txt, so the path written, and
    // named in an error, is not the one picked.
    const QString path = ConceptListFileName(fileName);
    QString reason;
    if (!WriteLatin1Lines(path, archivo.lines, reason)) {
        ErrorMessage(QStringLiteral("No se pudo grabar el archivo ") + QDir::toNativeSeparators(path) +
                     QStringLiteral(": ") + reason);
        return 0;
    }
    InfoMessage(QStringLiteral("Se completó la exportación con éxito."));
    return 0;
}

}  // namespace tarvelo
