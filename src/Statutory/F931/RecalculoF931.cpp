/*
 * Gathers what an F.931 slip needs from the database and writes it into the slip. The TFuentesF931
 * reads return employees, families, company codes and pay-slip totals as plain structures, and
 * RecalcularReciboF931 turns one employee's set into slip values without any query of its own. The
 * reads of pay slips share one join and one range condition, so selection, sums and families work
 * on the same runs. The totals are read by column position, which ties the SELECT list to the code
 * that adds the rows.
 */
#include "Statutory/F931/RecalculoF931.h"

#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/ImportesF931.h"
#include "Statutory/F931/ReciboSueldoF931.h"
#include "Statutory/ReciboAfip.h"

namespace tarvelo {

namespace {

using R = TReciboSueldoF931;

// The slip's properties of the sixteen pay-slip amounts, in the pay slip's order.
const int kImportes[16] = {R::iSueldo,
                           R::iAdicionalRemunerativo,
                           R::iAdicionalNoRemunerativo,
                           R::iAdicionalZonaDesfavorable,
                           R::iPremio,
                           R::iAdicionalHorasExtras,
                           R::iSac,
                           R::iVacaciones,
                           R::iMaternidad,
                           R::iNoRemunerativoArt,
                           R::iAjusteAporteDecreto561,
                           R::iIncrementoSalarialDecreto14,
                           R::iAporteAdicionalObraSocial,
                           R::iContribAdicionalObraSocial,
                           R::iAporteAdicionalSegSocial,
                           R::iContribTareaDifSegSocial};

// The pay-slip columns the sums add, in TSumasF931's order: the sixteen amounts, the
// nine bases, then HABERES, ASIGNACIONES, PRESENCIAS, HORAS_NORMALES and the two
// overtime columns.
QString ColumnasSumas() {
    // Sumar reads these by position. With 16 + 9 + 6 = 31 columns, HABERES is at offset 25 and the
    // last overtime column at 30, so a column added or moved here needs the same change there.
    QStringList columns;
    for (const QString& c : ImportesF931()) columns << QStringLiteral("LR.") + c;
    for (int k = 1; k <= 9; ++k) columns << QStringLiteral("LR.BASE") + QString::number(k);
    for (const char* c : {"HABERES", "ASIGNACIONES", "PRESENCIAS", "HORAS_NORMALES", "PRE_ENT_HORAS", "POS_SAL_HORAS"})
        columns << QStringLiteral("LR.") + QString::fromLatin1(c);
    return columns.join(QStringLiteral(", "));
}

// Adds one pay-slip row, its columns from `first` on (NULL adds nothing); false when a
// sum went beyond what an amount holds.
bool Sumar(TSystemData& data, int n, int first, TSumasF931& s) {
    int c = first;
    bool ok = true;
    // Add stands to the left of `&& ok` so that it still runs after an overflow. The other way
    // round, c++ would be skipped and the later columns read from the wrong positions.
    for (TMoney& v : s.importes) ok = v.Add(ColumnaImporte(data, n, c++)) && ok;
    for (TMoney& v : s.bases) ok = v.Add(ColumnaImporte(data, n, c++)) && ok;
    ok = s.haberesMasAsignaciones.Add(ColumnaImporte(data, n, c)) && ok;
    ok = s.haberesMasAsignaciones.Add(ColumnaImporte(data, n, c + 1)) && ok;
    c += 2;
    s.presencias += ColumnaEntera(data, n, c++);
    s.horasNormales += ColumnaEntera(data, n, c++);
    s.horasExtras += ColumnaEntera(data, n, c) + ColumnaEntera(data, n, c + 1);
    return ok;
}

// The aliases L and LR are the ones ColumnasSumas and RangeCondition write into their text, so
// they cannot be renamed here alone.
const QString kPagosDelRango = QStringLiteral(" FROM LIQUIDACIONES L JOIN LIQ_RECIBOS LR ON (LR.LIQUIDACION = L.UUID)");

}  // namespace

// The employee's family must be loaded before this call, because ContarFamilia counts it here for
// both the codes block and the adherents.
void RecalcularReciboF931(TReciboSueldoF931& slip, const TEmpleadoF931& empleado, const TEmpresaF931& empresa,
                          const TSumasF931& sumas) {
    const TFamiliaAfip familia = ContarFamilia(empleado);
    const bool porDia = empleado.tipoHorario == QLatin1String("D");

    slip.Basic(R::iCuil)->SetAsString(empleado.cuil);
    LlenarCodigosReciboAfip(slip, R::iConyugue, empleado, familia, empresa.tipoEmpleador, empresa.zona);
    slip.Link(R::iObraSocial)->SetLinkedUuid(empleado.obraSocial);
    // One of the two is written as zero. With 22 presences and 176 normal hours, a 'D' employee
    // gets 22 days and 0 hours, and any other gets 0 days and 176 hours. Overtime is written in
    // both cases.
    slip.Basic(R::iDias)->SetAsInteger(porDia ? sumas.presencias : 0);
    slip.Basic(R::iHoras)->SetAsInteger(porDia ? 0 : sumas.horasNormales);
    slip.Basic(R::iHorasExtras)->SetAsInteger(sumas.horasExtras);
    for (int k = 0; k < 16; ++k) slip.Basic(kImportes[k])->SetAsFloat(sumas.importes[k].ToDouble());
    slip.Basic(R::iTotal)->SetAsFloat(sumas.haberesMasAsignaciones.ToDouble());
    for (int n = 1; n <= 9; ++n) slip.Remuneracion(n)->SetAsFloat(sumas.bases[n - 1].ToDouble());
    // bases[1] is BASE2. With BASE2 at 100000 and an mni of 7000 this writes 93000. A zero mni
    // writes 0, not the whole base, and a subtraction that gives no amount writes 0 as well.
    slip.Remuneracion(10)->SetAsFloat(
        empleado.mni.IsZero() ? 0.0 : sumas.bases[1].Minus(empleado.mni).value_or(TMoney()).ToDouble());
    slip.Remuneracion(11)->SetAsFloat(0.0);
    slip.Basic(R::iMniADetraer)->SetAsFloat(empleado.mni.ToDouble());
    slip.Basic(R::iAdherentes)->SetAsInteger(familia.adherentes);
}

// A range of 1 to 31 March becomes >= 1 March and < 1 April. The text starts without WHERE or AND,
// so each caller supplies the one its statement needs.
QString TFuentesF931::RangeCondition() const {
    // whole days: a run stamped during the last day counts
    return QStringLiteral("L.EMPRESA = ") + SqlQuoted(empresa_) + QStringLiteral(" AND L.FECHA_LIQUIDACION >= ") +
           SqlDate(desde_) + QStringLiteral(" AND L.FECHA_LIQUIDACION < ") + SqlDate(hasta_ + 1) +
           QStringLiteral(" AND L.ESTADO = 'A' AND LR.ESTADO = 'A'");
}

bool TFuentesF931::SeleccionarEmpleados(std::vector<TEmpleadoF931>& empleados, QHash<QString, TSumasF931>& sumas) {
    empleados.clear();
    sumas.clear();
    // every pay slip of the range with its employee, in the employees' order: the
    // selection and the sums in one read (an EXISTS or a GROUP BY reads them again)
    const QString sql = QStringLiteral("SELECT ") + ColumnasEmpleadoAfip() + QStringLiteral(", ") + ColumnasSumas() +
                        kPagosDelRango +
                        QStringLiteral(" JOIN EMPLEADOS P ON (P.UUID = LR.PERSONAL) WHERE P.ESTADO = 'A' AND ") +
                        RangeCondition() + QStringLiteral(" ORDER BY P.LEGAJO, P.UUID");
    // Points into `sumas`, whose growth may move its values. It stays valid because the hash grows
    // only where the pointer is taken again.
    TSumasF931* suma = nullptr;
    bool enRango = true;
    return ForEachRow(data_, sql,
                      [&](int n) {
                          const QString uuid = ColumnaClave(data_, n, 0);
                          // Rows of one employee are adjacent because the order ends in the UUID,
                          // even when two employees share a LEGAJO, so comparing with the last one
                          // is enough. `!suma` covers the first row, when back() on an empty
                          // vector would be undefined.
                          if (!suma || empleados.back().uuid != uuid) {
                              empleados.emplace_back();
                              LeerEmpleadoAfip(data_, n, 0, empleados.back());
                              suma = &sumas[uuid];
                          }
                          // An overflow does not stop the reading; it is remembered and makes the
                          // result false at the end. The outputs are filled by then, so a caller
                          // must not use them after a false.
                          enRango = Sumar(data_, n, kCantidadColumnasEmpleadoAfip, *suma) && enRango;
                      }) &&
           enRango;
}

// Adds to the map without clearing it. A key that has no row is simply absent from it and nothing
// is reported here.
bool TFuentesF931::LeerEmpleados(const QStringList& uuids, QHash<QString, TEmpleadoF931>& empleados) {
    for (const QString& list : SqlInLists(uuids, 500)) {
        const bool ok = ForEachRow(data_,
                                   QStringLiteral("SELECT ") + ColumnasEmpleadoAfip() +
                                       QStringLiteral(" FROM EMPLEADOS P WHERE P.UUID IN (") + list + QChar(')'),
                                   [&](int n) {
                                       TEmpleadoF931 e;
                                       LeerEmpleadoAfip(data_, n, 0, e);
                                       empleados.insert(e.uuid, e);
                                   });
        if (!ok) return false;
    }
    return true;
}

bool TFuentesF931::LeerFamilias(const std::vector<TEmpleadoF931*>& empleados, bool delRango) {
    // The subquery goes by pay slips alone, without the P.ESTADO test of the selection, so it can
    // name people who are not in `empleados`.
    return LeerFamiliasAfip(data_, empleados,
                            delRango ? QStringLiteral("SELECT DISTINCT LR.PERSONAL") + kPagosDelRango +
                                           QStringLiteral(" WHERE ") + RangeCondition()
                                     : QString());
}

// Unlike the selection, this leaves earlier content in the hash, so a second call with the same
// one adds the amounts again. EMPLEADOS is not joined, so slips of employees who are no longer
// active count too.
bool TFuentesF931::LeerSumas(QHash<QString, TSumasF931>& sumas, const QString& personal) {
    QString sql = QStringLiteral("SELECT LR.PERSONAL, ") + ColumnasSumas() + kPagosDelRango +
                  QStringLiteral(" WHERE ") + RangeCondition();
    if (!personal.isEmpty()) sql += QStringLiteral(" AND LR.PERSONAL = ") + SqlQuoted(personal);
    bool enRango = true;
    // Column 0 is the employee, hence the sums start at 1. No ORDER BY is needed, as each row
    // finds its total by key.
    return ForEachRow(data_, sql,
                      [&](int n) { enRango = Sumar(data_, n, 1, sumas[ColumnaClave(data_, n, 0)]) && enRango; }) &&
           enRango;
}

bool TFuentesF931::LeerEmpresa(TEmpresaF931& empresa) {
    // Starting from an empty value keeps codes of an earlier read from surviving when no company
    // row matches.
    empresa = TEmpresaF931();
    return ForEachRow(data_,
                      QStringLiteral("SELECT TIPO_EMPLEADOR, ZONA FROM EMPRESAS WHERE UUID = ") + SqlQuoted(empresa_),
                      [&](int n) {
                          empresa.tipoEmpleador = ColumnaClave(data_, n, 0);
                          empresa.zona = ColumnaClave(data_, n, 1);
                      });
}

}  // namespace tarvelo
