/*
 * Reads pay slips, lines, employees and company codes of a payroll run and fills LSD slips from
 * them, with amounts carried as TMoney. What an employee and a family have in common with other
 * declarations goes through the shared Afip helpers; the code here adds the LSD columns, lines and
 * amounts. TFuentesLSD gathers the inputs, and LlenarReciboLSD uses them without querying.
 * Families are a separate read that has to come before the fill.
 */
#include "Statutory/Lsd/RecalculoLsd.h"

#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLsd.h"
#include "Statutory/Lsd/ReciboSueldoLsd.h"
#include "Statutory/ReciboAfip.h"

namespace tarvelo {

namespace {

using R = TReciboSueldoLSD;
using D = TReciboSueldoDetalleLSD;

// Built on each call, so it does not depend on the order in which static objects of different
// source files are initialised.
QString EmpleadoColumns() { return ColumnasEmpleadoAfip() + QStringLiteral(", CB.CBU, M.CODIGO"); }
// The two added columns follow the shared ones: CBU at kCantidadColumnasEmpleadoAfip, the modality
// code one further. The total is also the index of the first pay-slip column in
// SeleccionarRecibos.
const int kEmpleadoColumnCount = kCantidadColumnasEmpleadoAfip + 2;
// the principal account and the modality's code, read as the linked objects would
const QString kEmpleadoJoins = QStringLiteral(
    " LEFT JOIN EMPLEADOS_CUENTAS_BANCARIAS CB ON (CB.UUID = P.CUENTA_PRINCIPAL) "
    "LEFT JOIN MODALIDADES M ON (M.UUID = P.MODALIDAD)");

// The order is fixed by ReciboOfRow, which walks these eighteen columns with a running index.
const QString kReciboColumns = QStringLiteral(
    "LR.HABERES, LR.ASIGNACIONES, LR.BASE1, LR.BASE2, LR.BASE3, LR.BASE4, LR.BASE5, LR.BASE6, LR.BASE7, LR.BASE8, "
    "LR.BASE9, LR.APORTE_ADICIONAL_OBRA_SOCIAL, LR.CONTRIB_ADICIONAL_OBRA_SOCIAL, LR.APORTE_ADICIONAL_SEG_SOCIAL, "
    "LR.CONTRIB_TAREA_DIF_SEG_SOCIAL, LR.MATERNIDAD_ANSES, LR.PRESENCIAS, LR.HORAS_TOTALES");

// The shared reader fills the inherited part from column 0, and the two LSD values come from the
// columns after it. Family members are not read here.
TEmpleadoLSD EmpleadoOfRow(TSystemData& data, int n) {
    TEmpleadoLSD e;
    LeerEmpleadoAfip(data, n, 0, e);
    e.cbu = ColumnaClave(data, n, kCantidadColumnasEmpleadoAfip);
    e.modalidadCodigo = ColumnaClave(data, n, kCantidadColumnasEmpleadoAfip + 1);
    return e;
}

// With a start of 1, as in LeerRecibos, HABERES is column 1, the nine bases are 3 to 11,
// PRESENCIAS is 17 and HORAS_TOTALES is 18. A column added to the list needs its read at the same
// place here.
TReciboOrigenLSD ReciboOfRow(TSystemData& data, int n, int first) {
    TReciboOrigenLSD r;
    r.encontrado = true;
    int c = first;
    r.haberes = ColumnaImporte(data, n, c++);
    r.asignaciones = ColumnaImporte(data, n, c++);
    for (TMoney& b : r.bases) b = ColumnaImporte(data, n, c++);
    r.aporteAdicionalObraSocial = ColumnaImporte(data, n, c++);
    r.contribAdicionalObraSocial = ColumnaImporte(data, n, c++);
    r.aporteAdicionalSegSocial = ColumnaImporte(data, n, c++);
    r.contribTareaDifSegSocial = ColumnaImporte(data, n, c++);
    r.maternidadAnses = ColumnaImporte(data, n, c++);
    r.presencias = ColumnaEntera(data, n, c++);
    r.horasTotales = ColumnaEntera(data, n, c);
    return r;
}

// A line's amount and indicator are derived from the concept type and the three amounts, not read
// from the table. AgregarLineas and LineasIguales both go through here, so the lines written and
// the lines expected follow one rule.
TImporteLineaLSD ImporteLinea(const TLineaOrigenLSD& linea) {
    return ImporteLineaLSD(linea.tipo, linea.haberes, linea.asignaciones, linea.descuentos);
}

// Only appends, so the list must be empty beforehand. The vector's order becomes the order of the
// slip's lines.
void AgregarLineas(TEmbededListProperty& conceptos, const std::vector<TLineaOrigenLSD>& lineas) {
    for (const TLineaOrigenLSD& l : lineas) {
        auto* line = static_cast<D*>(conceptos.AddNew());
        line->GetConcepto()->SetLinkedUuid(l.concepto);
        line->Basic(D::iCantidad)->SetAsFloat(l.cantidad.ToDouble());
        line->Basic(D::iHaberesRemunerativos)->SetAsFloat(l.haberes.ToDouble());
        line->Basic(D::iHaberesNoRemunerativos)->SetAsFloat(l.asignaciones.ToDouble());
        line->Basic(D::iRetenciones)->SetAsFloat(l.descuentos.ToDouble());
        const TImporteLineaLSD importe = ImporteLinea(l);
        line->Basic(D::iImporte)->SetAsFloat(importe.importe.ToDouble());
        line->Basic(D::iIndicadorTipo)->SetAsString(importe.indicador);
        line->SetTipoConcepto(l.tipo);
    }
}

// Whether the property would store the amount (its double taken as the column takes it).
bool MismoImporte(TBasicProperty* p, TMoney amount) {
    // NULL differs from every amount, zero included, so a line with an unset amount is rebuilt
    // with a real 0.
    if (p->IsNull()) return false;
    // Rounding the double to a TMoney first drops its binary noise, so a value off in the last
    // bits still equals the amount it stands for.
    return TMoney::FromDouble(p->GetAsFloat(), TRounding::HalfUp) == amount;
}

// Whether the slip's lines are, in order, what the new lines would be (a new line's
// unit is '$').
bool LineasIguales(TEmbededListProperty& conceptos, const std::vector<TLineaOrigenLSD>& lineas) {
    // Also guards the index into the vector: past this point both have the same length.
    if (conceptos.GetCount() != static_cast<int>(lineas.size())) return false;
    for (int i = 0; i < conceptos.GetCount(); ++i) {
        auto* line = static_cast<D*>(conceptos.GetItem(i));
        const TLineaOrigenLSD& l = lineas[static_cast<size_t>(i)];
        const TImporteLineaLSD importe = ImporteLinea(l);
        if (line->GetConcepto()->GetLinkedUuid().trimmed() != l.concepto ||
            line->Basic(D::iUnidad)->GetAsString() != QLatin1String("$") ||
            line->Basic(D::iIndicadorTipo)->GetAsString() != importe.indicador ||
            !MismoImporte(line->Basic(D::iCantidad), l.cantidad) ||
            !MismoImporte(line->Basic(D::iHaberesRemunerativos), l.haberes) ||
            !MismoImporte(line->Basic(D::iHaberesNoRemunerativos), l.asignaciones) ||
            !MismoImporte(line->Basic(D::iRetenciones), l.descuentos) ||
            !MismoImporte(line->Basic(D::iImporte), importe.importe))
            return false;
        // Kept lines are given their concept type here, as AgregarLineas does for new ones, so
        // both paths leave it set. If a later line differs, the lines already marked are cleared
        // with the rest.
        line->SetTipoConcepto(l.tipo);
    }
    return true;
}

}  // namespace

// Works on the number, not the text: "010" matches 10, and 900 and 999 both belong to the range.
// Text that is no whole number, or none at all, answers false and the minimum is deducted as
// usual.
bool ModalidadSinAportesSipa(const QString& codigo) {
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok) return false;
    switch (n) {
        case 2:
        case 10:
        case 27:
        case 48:
        case 49:
        case 51:
        case 63:
        case 99: return true;
        default: return n >= 900 && n <= 999;
    }
}

// Sets properties of the slip and does not save it. It relies on the family having been read,
// since the spouse flag, children and adherents come from ContarFamilia.
void LlenarReciboLSD(TReciboSueldoLSD& slip, const TEmpleadoLSD& empleado, const TEmpresaLSD& empresa,
                     const TReciboOrigenLSD& recibo, const std::vector<TLineaOrigenLSD>& lineas) {
    const TFamiliaLSD familia = ContarFamilia(empleado);

    TEmbededListProperty* conceptos = slip.GetConceptos();
    // lines equal to the new ones stay, so that a slip nothing changed in is not saved again
    if (!LineasIguales(*conceptos, lineas)) {
        // The list is replaced as a whole even when one line differs; emptying it first avoids old
        // and new lines side by side.
        conceptos->Clear();
        AgregarLineas(*conceptos, lineas);
    }

    slip.Basic(R::iCuil)->SetAsString(empleado.cuil);
    slip.Basic(R::iLegajo)->SetAsString(empleado.legajo);
    slip.Basic(R::iCbu)->SetAsString(empleado.cbu);
    // The family counts and the company's two codes go to the shared helper, so a change in that
    // helper also reaches the LSD slip.
    LlenarCodigosReciboAfip(slip, R::iConyugue, empleado, familia, empresa.tipoEmpleador, empresa.zona);

    // two stored amounts: their sum and difference always fit
    slip.Basic(R::iBruto)->SetAsFloat(recibo.haberes.Plus(recibo.asignaciones).value_or(TMoney()).ToDouble());
    // Slip bases are numbered from 1 and the array from 0: Remuneracion(9) takes bases[8].
    for (int n = 1; n <= 9; ++n) slip.Remuneracion(n)->SetAsFloat(recibo.bases[n - 1].ToDouble());
    // a modality without pension contributions deducts no minimum
    const TMoney mni = ModalidadSinAportesSipa(empleado.modalidadCodigo) ? TMoney() : empleado.mni;
    // bases[1] is BASE2. With BASE2 at 300000.00 and a minimum of 7000.00, base 10 is 293000.00;
    // with no minimum it is 0 and BASE2 is not copied.
    slip.Remuneracion(10)->SetAsFloat(mni.IsZero() ? 0.0 : recibo.bases[1].Minus(mni).value_or(TMoney()).ToDouble());
    slip.Basic(R::iMniADetraer)->SetAsFloat(mni.ToDouble());
    slip.Basic(R::iMaternidadAnses)->SetAsFloat(recibo.maternidadAnses.ToDouble());
    slip.Link(R::iObraSocial)->SetLinkedUuid(empleado.obraSocial);
    slip.Basic(R::iAdherentes)->SetAsInteger(familia.adherentes);
    slip.Basic(R::iAporteAdicionalObraSocial)->SetAsFloat(recibo.aporteAdicionalObraSocial.ToDouble());
    slip.Basic(R::iContribAdicionalObraSocial)->SetAsFloat(recibo.contribAdicionalObraSocial.ToDouble());
    slip.Basic(R::iAporteAdicionalSegSocial)->SetAsFloat(recibo.aporteAdicionalSegSocial.ToDouble());
    slip.Basic(R::iContribTareaDifSegSocial)->SetAsFloat(recibo.contribTareaDifSegSocial.ToDouble());

    // A schedule other than "D", an empty one included, is taken as paid by the hour.
    if (empleado.tipoHorario == QLatin1String("D"))
        slip.Basic(R::iDias)->SetAsInteger(recibo.presencias);
    else
        slip.Basic(R::iHoras)->SetAsInteger(recibo.horasTotales);
}

// An employee with several active slips in the run gives several rows, each with its own employee
// struct. Sorting by P.UUID after LEGAJO keeps them adjacent, and LR.UUID makes their order
// repeatable.
bool TFuentesLSD::SeleccionarRecibos(std::vector<TFilaLSD>& filas) {
    filas.clear();
    const QString sql = QStringLiteral("SELECT ") + EmpleadoColumns() + QStringLiteral(", ") + kReciboColumns +
                        QStringLiteral(
                            " FROM LIQUIDACIONES L JOIN LIQ_RECIBOS LR ON (LR.LIQUIDACION = L.UUID) "
                            "JOIN EMPLEADOS P ON (P.UUID = LR.PERSONAL)") +
                        kEmpleadoJoins + QStringLiteral(" WHERE L.UUID = ") + SqlQuoted(liquidacion_) +
                        QStringLiteral(
                            " AND L.ESTADO = 'A' AND LR.ESTADO = 'A' AND P.ESTADO = 'A' "
                            "ORDER BY P.LEGAJO, P.UUID, LR.UUID");
    return ForEachRow(data_, sql, [&](int n) {
        filas.push_back({EmpleadoOfRow(data_, n), ReciboOfRow(data_, n, kEmpleadoColumnCount)});
    });
}

// Leaves out only deleted slips and does not look at the employee's state, so the number can be
// higher than the rows of SeleccionarRecibos. Zero may also mean a failed query, which only the
// return value shows.
bool TFuentesLSD::ContarRecibos(qint64& cantidad) {
    cantidad = 0;
    return ForEachRow(data_,
                      QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE ESTADO <> 'D' AND LIQUIDACION = ") +
                          SqlQuoted(liquidacion_),
                      [&](int n) { cantidad = data_.FieldAsInteger(n, 0); });
}

// Found employees are added to what the hash already holds, and keys without a row stay absent.
// With 1200 keys there are three statements; if the second fails, the first 500 keys have already
// been handled.
bool TFuentesLSD::LeerEmpleados(const QStringList& uuids, QHash<QString, TEmpleadoLSD>& empleados) {
    for (const QString& list : SqlInLists(uuids, 500)) {
        const QString sql = QStringLiteral("SELECT ") + EmpleadoColumns() + QStringLiteral(" FROM EMPLEADOS P") +
                            kEmpleadoJoins + QStringLiteral(" WHERE P.UUID IN (") + list + QChar(')');
        if (!ForEachRow(data_, sql, [&](int n) {
                TEmpleadoLSD e = EmpleadoOfRow(data_, n);
                empleados.insert(e.uuid, e);
            }))
            return false;
    }
    return true;
}

bool TFuentesLSD::LeerFamilias(const std::vector<TEmpleadoLSD*>& empleados) {
    // A vector of derived pointers does not convert to one of base pointers, so a new vector is
    // built. The pointers still lead to the caller's employees, which therefore receive the
    // members.
    return LeerFamiliasAfip(data_, std::vector<TEmpleadoAfip*>(empleados.begin(), empleados.end()));
}

// Keeps one slip per employee although the query may return several.
bool TFuentesLSD::LeerRecibos(QHash<QString, TReciboOrigenLSD>& recibos, const QString& personal) {
    QString sql = QStringLiteral("SELECT LR.PERSONAL, ") + kReciboColumns +
                  QStringLiteral(" FROM LIQ_RECIBOS LR WHERE LR.ESTADO = 'A' AND LR.LIQUIDACION = ") +
                  SqlQuoted(liquidacion_);
    if (!personal.isEmpty()) sql += QStringLiteral(" AND LR.PERSONAL = ") + SqlQuoted(personal);
    sql += QStringLiteral(" ORDER BY LR.PERSONAL, LR.UUID");
    return ForEachRow(data_, sql, [&](int n) {
        const QString key = ColumnaClave(data_, n, 0);
        // Rows arrive by LR.UUID within an employee, so this test lets the first one stand. An
        // entry present before the call is kept too.
        if (!recibos.contains(key)) recibos.insert(key, ReciboOfRow(data_, n, 1));
    });
}

// Gathers the lines of every active slip of an employee under one key, sorted by concept code
// across slips. A concept whose TIPO is NULL is left out as well, since NOT IN is not true for
// NULL. The lists are appended to, so start with an empty hash.
bool TFuentesLSD::LeerLineas(QHash<QString, std::vector<TLineaOrigenLSD>>& lineas, const QString& personal) {
    QString sql = QStringLiteral(
                      "SELECT LR.PERSONAL, D.CONCEPTO, C.TIPO, D.CANTIDAD, D.HABERES, D.ASIGNACIONES, D.DESCUENTOS "
                      "FROM LIQ_RECIBOS_DETALLE D JOIN CONCEPTOS C ON (C.UUID = D.CONCEPTO) "
                      "JOIN LIQ_RECIBOS LR ON (LR.UUID = D.RECIBO) JOIN LIQUIDACIONES L ON (L.UUID = LR.LIQUIDACION) "
                      "WHERE L.UUID = ") +
                  SqlQuoted(liquidacion_) +
                  QStringLiteral(
                      " AND C.TIPO NOT IN ('C', 'Q') AND L.ESTADO = 'A' AND LR.ESTADO = 'A' AND "
                      "D.ESTADO = 'A' AND C.ESTADO = 'A'");
    if (!personal.isEmpty()) sql += QStringLiteral(" AND LR.PERSONAL = ") + SqlQuoted(personal);
    // LR.UUID and D.UUID break ties between equal codes, which gives LineasIguales the same order
    // on each run and lets unchanged lines stay.
    sql += QStringLiteral(" ORDER BY LR.PERSONAL, C.CODIGO, LR.UUID, D.UUID");
    return ForEachRow(data_, sql, [&](int n) {
        TLineaOrigenLSD l;
        l.concepto = ColumnaClave(data_, n, 1);
        l.tipo = data_.FieldAsString(n, 2).trimmed();
        l.cantidad = ColumnaImporte(data_, n, 3);
        l.haberes = ColumnaImporte(data_, n, 4);
        l.asignaciones = ColumnaImporte(data_, n, 5);
        l.descuentos = ColumnaImporte(data_, n, 6);
        lineas[ColumnaClave(data_, n, 0)].push_back(l);
    });
}

bool TFuentesLSD::LeerEmpresa(TEmpresaLSD& empresa) {
    // Cleared first, so values from an earlier call cannot survive when the query finds no
    // company; the answer is then still true.
    empresa = TEmpresaLSD();
    return ForEachRow(data_,
                      QStringLiteral("SELECT E.TIPO_EMPLEADOR, E.ZONA FROM LIQUIDACIONES L JOIN EMPRESAS E ON "
                                     "(E.UUID = L.EMPRESA) WHERE L.UUID = ") +
                          SqlQuoted(liquidacion_),
                      [&](int n) {
                          empresa.tipoEmpleador = ColumnaClave(data_, n, 0);
                          empresa.zona = ColumnaClave(data_, n, 1);
                      });
}

}  // namespace tarvelo
