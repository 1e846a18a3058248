/*
 * Collects the inputs of the LSD slips from the payroll tables and writes them into slip objects.
 * The TFuentesLSD methods run their SQL through ForEachRow, which hands each row to small readers
 * that build plain structs, with money held as integer ten-thousandths. LlenarReciboLSD then works
 * from those structs alone and issues no query of its own. The family must have been read into the
 * employee before that fill, because ContarFamilia counts whatever is there. Column lists and row
 * readers are tied together by position, so they have to change together.
 */
#include "Statutory/Lsd/RecalculoLSD.h"

#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLSD.h"
#include "Statutory/Lsd/ReciboSueldoLSD.h"

namespace tarvelo {

namespace {

using R = TReciboSueldoLSD;
using D = TReciboSueldoDetalleLSD;

// Turns ten-thousandths back into the double that a property takes: 12345600 becomes 1234.56.
double Amount(qint64 scaled) { return static_cast<double>(scaled) / 10000.0; }

// Reads an amount as an integer with four decimals, so 1234.5 becomes 12345000 and sums and
// comparisons are exact. NULL gives 0, so the fill cannot tell a missing amount from a stored
// zero.
qint64 Scaled(TSystemData& data, int n, int column) {
    if (data.FieldIsNull(n, column)) return 0;
    qint64 scaled = 0;
    SqlScaledValue(data.FieldAsFloat(n, column), 4, scaled);
    return scaled;
}

// Keys are trimmed because they are later compared and looked up in hashes by exact text, where
// padding would make equal keys differ.
QString Key(TSystemData& data, int n, int column) { return data.FieldAsString(n, column).trimmed(); }
// A flag is true for "T" alone; other text counts as false.
bool Logic(TSystemData& data, int n, int column) { return data.FieldAsString(n, column).trimmed() == QLatin1String("T"); }

// EmpleadoOfRow reads these columns by index, 0 for P.UUID up to 16 for P.MNI. Inserting one in
// the middle shifts all the later indexes. CB and M come from the left joins below, so an employee
// without an account or a modality still yields a row.
const QString kEmpleadoColumns = QStringLiteral(
    "P.UUID, P.LEGAJO, P.NOMBRE, P.CUIL, P.ESTADO_CIVIL, P.TIPO_HORARIO, CB.CBU, P.CONDICION, P.ACTIVIDAD, "
    "P.MODALIDAD, M.CODIGO, P.SINIESTRADO, P.SITUACION, P.OBRA_SOCIAL, P.SEGURO_VIDA, P.CONVENCIONADO, P.MNI");
// Also the index where the pay-slip columns begin when a SELECT lists both sets: the employee
// takes 0 to 16 and HABERES is 17. It must stay equal to the number of columns listed above.
const int kEmpleadoColumnCount = 17;
// the principal account and the modality's code, read as the linked objects would
const QString kEmpleadoJoins = QStringLiteral(
    " LEFT JOIN EMPLEADOS_CUENTAS_BANCARIAS CB ON (CB.UUID = P.CUENTA_PRINCIPAL) "
    "LEFT JOIN MODALIDADES M ON (M.UUID = P.MODALIDAD)");

// Eighteen columns that ReciboOfRow takes in exactly this order with a running index. A query
// using them must name LIQ_RECIBOS as LR.
const QString kReciboColumns = QStringLiteral(
    "LR.HABERES, LR.ASIGNACIONES, LR.BASE1, LR.BASE2, LR.BASE3, LR.BASE4, LR.BASE5, LR.BASE6, LR.BASE7, LR.BASE8, "
    "LR.BASE9, LR.APORTE_ADICIONAL_OBRA_SOCIAL, LR.CONTRIB_ADICIONAL_OBRA_SOCIAL, LR.APORTE_ADICIONAL_SEG_SOCIAL, "
    "LR.CONTRIB_TAREA_DIF_SEG_SOCIAL, LR.MATERNIDAD_ANSES, LR.PRESENCIAS, LR.HORAS_TOTALES");

// Leaves the family empty, since it takes a query of its own (LeerFamilias). The name keeps its
// spaces, while the other texts are trimmed.
TEmpleadoLSD EmpleadoOfRow(TSystemData& data, int n) {
    TEmpleadoLSD e;
    e.uuid = Key(data, n, 0);
    e.legajo = data.FieldAsString(n, 1).trimmed();
    e.nombre = data.FieldAsString(n, 2);
    e.cuil = data.FieldAsString(n, 3).trimmed();
    e.estadoCivil = data.FieldAsString(n, 4).trimmed();
    e.tipoHorario = data.FieldAsString(n, 5).trimmed();
    e.cbu = data.FieldAsString(n, 6).trimmed();
    e.condicion = Key(data, n, 7);
    e.actividad = Key(data, n, 8);
    e.modalidad = Key(data, n, 9);
    e.modalidadCodigo = data.FieldAsString(n, 10).trimmed();
    e.siniestrado = Key(data, n, 11);
    e.situacion = Key(data, n, 12);
    e.obraSocial = Key(data, n, 13);
    e.seguroVida = Logic(data, n, 14);
    e.convencionado = Logic(data, n, 15);
    e.mni = Scaled(data, n, 16);
    return e;
}

// The start index lets one reader serve two SELECTs: it is 17 after the employee columns and 1
// after a lone LR.PERSONAL. Setting encontrado marks a row that was really read, as opposed to a
// default struct full of zeros.
TReciboOrigenLSD ReciboOfRow(TSystemData& data, int n, int first) {
    TReciboOrigenLSD r;
    r.encontrado = true;
    // Each read moves the index on by one, so the statements must follow the column list. Starting
    // at 17, the nine bases are 19 to 27, the five amounts after them 28 to 32, PRESENCIAS 33 and
    // HORAS_TOTALES 34.
    int c = first;
    r.haberes = Scaled(data, n, c++);
    r.asignaciones = Scaled(data, n, c++);
    for (qint64& b : r.bases) b = Scaled(data, n, c++);
    r.aporteAdicionalObraSocial = Scaled(data, n, c++);
    r.contribAdicionalObraSocial = Scaled(data, n, c++);
    r.aporteAdicionalSegSocial = Scaled(data, n, c++);
    r.contribTareaDifSegSocial = Scaled(data, n, c++);
    r.maternidadAnses = Scaled(data, n, c++);
    // The index is used twice in this expression, so it is advanced in a statement of its own.
    r.presencias = data.FieldIsNull(n, c) ? 0 : data.FieldAsInteger(n, c);
    ++c;
    r.horasTotales = data.FieldIsNull(n, c) ? 0 : data.FieldAsInteger(n, c);
    return r;
}

// Opens, reads every row with `row`, closes; false when the query failed.
template <class F>
bool ForEachRow(TSystemData& data, const QString& sql, F row) {
    // The current count serves as the index of the new dataset, so those already open keep theirs.
    // The row callback receives this index and reads its fields through it.
    const int n = data.DataSetCount();
    // The dataset is closed on this path too, so both exits give the index back.
    if (!data.OpenDts(n, sql)) {
        data.CloseDataSet(n);
        return false;
    }
    // A query without rows is a success: the callback never runs and the answer is true. Callers
    // must look at their output to tell "nothing found" from "found".
    for (TSystemDataSet& ds = data.GetDataSet(n); !ds.Eof(); ds.Next()) row(n);
    data.CloseDataSet(n);
    return true;
}

// Only type "D" gives "D"; any other type, an empty one included, gives "C".
QString IndicadorTipo(const TLineaOrigenLSD& l) {
    return l.tipo == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("C");
}

// Appends in the order of the vector without emptying the list, so the caller has to clear it
// first or the lines would double. That order is what LineasIguales later compares against.
void AgregarLineas(TEmbededListProperty& conceptos, const std::vector<TLineaOrigenLSD>& lineas) {
    for (const TLineaOrigenLSD& l : lineas) {
        auto* line = static_cast<D*>(conceptos.AddNew());
        line->GetConcepto()->SetLinkedUuid(l.concepto);
        line->Basic(D::iCantidad)->SetAsFloat(Amount(l.cantidad));
        line->Basic(D::iHaberesRemunerativos)->SetAsFloat(Amount(l.haberes));
        line->Basic(D::iHaberesNoRemunerativos)->SetAsFloat(Amount(l.asignaciones));
        line->Basic(D::iRetenciones)->SetAsFloat(Amount(l.descuentos));
        line->Basic(D::iImporte)->SetAsFloat(Amount(l.importe));
        line->Basic(D::iIndicadorTipo)->SetAsString(IndicadorTipo(l));
    }
}

// Compares in ten-thousandths, because doubles that mean the same amount can differ in their last
// bits: 0.1 + 0.2 and 0.3 both scale to 3000. A NULL property never matches, not even 0, and
// neither does a value that cannot be scaled.
bool MismoImporte(TBasicProperty* p, qint64 scaled) {
    if (p->IsNull()) return false;
    qint64 held = 0;
    return SqlScaledValue(p->GetAsFloat(), 4, held) && held == scaled;
}

// Whether the slip's lines are, in order, what the new lines would be (a new line's
// unit is '$').
bool LineasIguales(TEmbededListProperty& conceptos, const std::vector<TLineaOrigenLSD>& lineas) {
    // Equal counts also keep the index into the vector valid below. Two empty lists are equal.
    if (conceptos.GetCount() != static_cast<int>(lineas.size())) return false;
    for (int i = 0; i < conceptos.GetCount(); ++i) {
        auto* line = static_cast<D*>(conceptos.GetItem(i));
        const TLineaOrigenLSD& l = lineas[static_cast<size_t>(i)];
        // Covers every property that AgregarLineas sets. One added there must be added here as
        // well, or a change in it alone would leave the old line in place.
        if (line->GetConcepto()->GetLinkedUuid().trimmed() != l.concepto ||
            line->Basic(D::iUnidad)->GetAsString() != QLatin1String("$") ||
            line->Basic(D::iIndicadorTipo)->GetAsString() != IndicadorTipo(l) ||
            !MismoImporte(line->Basic(D::iCantidad), l.cantidad) || !MismoImporte(line->Basic(D::iHaberesRemunerativos), l.haberes) ||
            !MismoImporte(line->Basic(D::iHaberesNoRemunerativos), l.asignaciones) ||
            !MismoImporte(line->Basic(D::iRetenciones), l.descuentos) || !MismoImporte(line->Basic(D::iImporte), l.importe))
            return false;
    }
    return true;
}

}  // namespace

// The code is compared as a number, so "002" and " 2 " both match 2, and the range 900 to 999
// includes both ends. Empty or non-numeric text answers false, which keeps the employee's minimum
// in LlenarReciboLSD.
bool ModalidadSinAportesSipa(const QString& codigo) {
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok) return false;
    switch (n) {
        case 2: case 10: case 27: case 48: case 49: case 51: case 63: case 99:
            return true;
        default:
            return n >= 900 && n <= 999;
    }
}

// Either the marital state "C" or a member of kinship "C" sets the spouse flag. With state "C" and
// two members "H", of whom one is in charge and also an adherent, the result is a spouse, 1 child
// and 1 adherent.
TFamiliaLSD ContarFamilia(const TEmpleadoLSD& empleado) {
    TFamiliaLSD f;
    f.conyugue = empleado.estadoCivil == QLatin1String("C");
    for (const TFamiliarLSD& m : empleado.familia) {
        if (m.parentezco == QLatin1String("C"))
            f.conyugue = true;
        else if (m.parentezco == QLatin1String("H") && m.aCargo)
            ++f.hijos;
        // Tested apart from the kinship, so one person can count both as a child and as an
        // adherent.
        if (m.adherente) ++f.adherentes;
    }
    return f;
}

// Changes the slip object and leaves saving it to the caller. The employee's family must be loaded
// beforehand, otherwise the children and adherents are set to 0.
void LlenarReciboLSD(TReciboSueldoLSD& slip, const TEmpleadoLSD& empleado, const TEmpresaLSD& empresa,
                     const TReciboOrigenLSD& recibo, const std::vector<TLineaOrigenLSD>& lineas) {
    const TFamiliaLSD familia = ContarFamilia(empleado);

    TEmbededListProperty* conceptos = slip.GetConceptos();
    // lines equal to the new ones stay, so that a slip nothing changed in is not saved again
    if (!LineasIguales(*conceptos, lineas)) {
        // One differing line rebuilds the whole list, since position is part of the comparison.
        // Clearing comes first because AgregarLineas only appends.
        conceptos->Clear();
        AgregarLineas(*conceptos, lineas);
    }

    slip.Basic(R::iCuil)->SetAsString(empleado.cuil);
    slip.Basic(R::iLegajo)->SetAsString(empleado.legajo);
    slip.Basic(R::iCbu)->SetAsString(empleado.cbu);
    slip.Basic(R::iConyugue)->SetAsBoolean(familia.conyugue);
    slip.Basic(R::iHijos)->SetAsInteger(familia.hijos);
    slip.Link(R::iTipoEmpleador)->SetLinkedUuid(empresa.tipoEmpleador);
    slip.Link(R::iZona)->SetLinkedUuid(empresa.zona);
    slip.Link(R::iCondicion)->SetLinkedUuid(empleado.condicion);
    slip.Link(R::iActividad)->SetLinkedUuid(empleado.actividad);
    slip.Link(R::iModalidad)->SetLinkedUuid(empleado.modalidad);
    slip.Link(R::iSiniestrado)->SetLinkedUuid(empleado.siniestrado);
    slip.Basic(R::iSeguroVida)->SetAsBoolean(empleado.seguroVida);
    slip.Basic(R::iConvencionado)->SetAsBoolean(empleado.convencionado);
    slip.Link(R::iSituacion1)->SetLinkedUuid(empleado.situacion);
    slip.Basic(R::iDia1)->SetAsInteger(1);

    // Added as integers before the conversion, so no rounding enters the sum: 10000000 + 2500000
    // gives 1250.00.
    slip.Basic(R::iBruto)->SetAsFloat(Amount(recibo.haberes + recibo.asignaciones));
    // Remuneracion counts from 1 and the array from 0, so BASE1 sits in bases[0].
    for (int n = 1; n <= 9; ++n) slip.Remuneracion(n)->SetAsFloat(Amount(recibo.bases[n - 1]));
    // a modality without pension contributions deducts no minimum
    const qint64 mni = ModalidadSinAportesSipa(empleado.modalidadCodigo) ? 0 : empleado.mni;
    // Base 10 is BASE2 less the minimum: 500000.00 with a minimum of 7000.00 gives 493000.00.
    // Without a minimum it is 0, not a copy of BASE2.
    slip.Remuneracion(10)->SetAsFloat(mni != 0 ? Amount(recibo.bases[1] - mni) : 0.0);
    slip.Basic(R::iMniADetraer)->SetAsFloat(Amount(mni));
    slip.Basic(R::iMaternidadAnses)->SetAsFloat(Amount(recibo.maternidadAnses));
    slip.Link(R::iObraSocial)->SetLinkedUuid(empleado.obraSocial);
    slip.Basic(R::iAdherentes)->SetAsInteger(familia.adherentes);
    slip.Basic(R::iAporteAdicionalObraSocial)->SetAsFloat(Amount(recibo.aporteAdicionalObraSocial));
    slip.Basic(R::iContribAdicionalObraSocial)->SetAsFloat(Amount(recibo.contribAdicionalObraSocial));
    slip.Basic(R::iAporteAdicionalSegSocial)->SetAsFloat(Amount(recibo.aporteAdicionalSegSocial));
    slip.Basic(R::iContribTareaDifSegSocial)->SetAsFloat(Amount(recibo.contribTareaDifSegSocial));

    if (empleado.tipoHorario == QLatin1String("D"))
        slip.Basic(R::iDias)->SetAsInteger(recibo.presencias);
    else
        slip.Basic(R::iHoras)->SetAsInteger(recibo.horasTotales);
}

// Gives one row per pay slip, so an employee with two slips in the run appears twice, each time
// with a separate copy of the employee's values. P.UUID in the order keeps those rows together
// even when two employees share a LEGAJO.
bool TFuentesLSD::SeleccionarRecibos(std::vector<TFilaLSD>& filas) {
    filas.clear();
    const QString sql = QStringLiteral("SELECT ") + kEmpleadoColumns + QStringLiteral(", ") + kReciboColumns +
                        QStringLiteral(" FROM LIQUIDACIONES L JOIN LIQ_RECIBOS LR ON (LR.LIQUIDACION = L.UUID) "
                                       "JOIN EMPLEADOS P ON (P.UUID = LR.PERSONAL)") +
                        kEmpleadoJoins + QStringLiteral(" WHERE L.UUID = ") + SqlQuoted(liquidacion_) +
                        QStringLiteral(" AND L.ESTADO = 'A' AND LR.ESTADO = 'A' AND P.ESTADO = 'A' "
                                       "ORDER BY P.LEGAJO, P.UUID, LR.UUID");
    return ForEachRow(data_, sql, [&](int n) {
        filas.push_back({EmpleadoOfRow(data_, n), ReciboOfRow(data_, n, kEmpleadoColumnCount)});
    });
}

// Wider than SeleccionarRecibos, which wants slip, run and employee all in state 'A'; the count
// can therefore exceed the rows selected. A failed query also leaves 0, so the return value must
// be checked before the count is used.
bool TFuentesLSD::ContarRecibos(qint64& cantidad) {
    cantidad = 0;
    return ForEachRow(data_,
                      QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE ESTADO <> 'D' AND LIQUIDACION = ") +
                          SqlQuoted(liquidacion_),
                      [&](int n) { cantidad = data_.FieldAsInteger(n, 0); });
}

// Adds to the hash without clearing it. A key with no employee is simply absent afterwards, and a
// failed batch stops the loop with the earlier batches already in the hash.
bool TFuentesLSD::LeerEmpleados(const QStringList& uuids, QHash<QString, TEmpleadoLSD>& empleados) {
    for (const QString& list : SqlInLists(uuids, 500)) {
        const QString sql = QStringLiteral("SELECT ") + kEmpleadoColumns + QStringLiteral(" FROM EMPLEADOS P") +
                            kEmpleadoJoins + QStringLiteral(" WHERE P.UUID IN (") + list + QChar(')');
        if (!ForEachRow(data_, sql, [&](int n) {
                TEmpleadoLSD e = EmpleadoOfRow(data_, n);
                empleados.insert(e.uuid, e);
            }))
            return false;
    }
    return true;
}

// The same employee may be passed several times, once per pay slip, so each key maps to a list of
// pointers: the key is queried once and every copy gets the members. Clearing first keeps a second
// call from counting the family twice.
bool TFuentesLSD::LeerFamilias(const std::vector<TEmpleadoLSD*>& empleados) {
    QHash<QString, std::vector<TEmpleadoLSD*>> byUuid;
    QStringList uuids;
    for (TEmpleadoLSD* e : empleados) {
        e->familia.clear();
        // Must be asked before the next line, where operator[] creates the entry.
        if (!byUuid.contains(e->uuid)) uuids << e->uuid;
        byUuid[e->uuid].push_back(e);
    }
    for (const QString& list : SqlInLists(uuids, 500)) {
        const QString sql = QStringLiteral("SELECT PERSONAL, PARENTEZCO, A_CARGO, ADHERENTE FROM EMPLEADOS_FAMILIARES "
                                           "WHERE ESTADO <> 'D' AND PERSONAL IN (") +
                            list + QChar(')');
        if (!ForEachRow(data_, sql, [&](int n) {
                TFamiliarLSD f;
                f.parentezco = data_.FieldAsString(n, 1).trimmed();
                f.aCargo = Logic(data_, n, 2);
                f.adherente = Logic(data_, n, 3);
                const auto it = byUuid.constFind(Key(data_, n, 0));
                if (it != byUuid.constEnd())
                    for (TEmpleadoLSD* e : it.value()) e->familia.push_back(f);
            }))
            return false;
    }
    return true;
}

// The slip with the lowest LR.UUID wins, because rows come in that order and a key already present
// is not replaced. The same test keeps entries that were in the hash before the call. An employee
// without an active slip gets no entry.
bool TFuentesLSD::LeerRecibos(QHash<QString, TReciboOrigenLSD>& recibos, const QString& personal) {
    QString sql = QStringLiteral("SELECT LR.PERSONAL, ") + kReciboColumns +
                  QStringLiteral(" FROM LIQ_RECIBOS LR WHERE LR.ESTADO = 'A' AND LR.LIQUIDACION = ") +
                  SqlQuoted(liquidacion_);
    if (!personal.isEmpty()) sql += QStringLiteral(" AND LR.PERSONAL = ") + SqlQuoted(personal);
    sql += QStringLiteral(" ORDER BY LR.PERSONAL, LR.UUID");
    return ForEachRow(data_, sql, [&](int n) {
        const QString key = Key(data_, n, 0);
        if (!recibos.contains(key)) recibos.insert(key, ReciboOfRow(data_, n, 1));
    });
}

// Lines of all the active slips of an employee go into one list, merged by concept code rather
// than slip by slip. They are appended, so filling the same hash twice would double them.
bool TFuentesLSD::LeerLineas(QHash<QString, std::vector<TLineaOrigenLSD>>& lineas, const QString& personal) {
    QString sql = QStringLiteral(
                      "SELECT LR.PERSONAL, D.CONCEPTO, C.TIPO, D.CANTIDAD, D.HABERES, D.ASIGNACIONES, D.DESCUENTOS, "
                      "D.IMPORTE FROM LIQ_RECIBOS_DETALLE D JOIN CONCEPTOS C ON (C.UUID = D.CONCEPTO) "
                      "JOIN LIQ_RECIBOS LR ON (LR.UUID = D.RECIBO) JOIN LIQUIDACIONES L ON (L.UUID = LR.LIQUIDACION) "
                      "WHERE L.UUID = ") +
                  SqlQuoted(liquidacion_) +
                  QStringLiteral(" AND C.TIPO NOT IN ('C', 'Q') AND L.ESTADO = 'A' AND LR.ESTADO = 'A' AND "
                                 "D.ESTADO = 'A' AND C.ESTADO = 'A'");
    if (!personal.isEmpty()) sql += QStringLiteral(" AND LR.PERSONAL = ") + SqlQuoted(personal);
    // The two keys at the end settle ties between lines of one code. Without them the order could
    // vary between runs, and LineasIguales would see changes where there are none.
    sql += QStringLiteral(" ORDER BY LR.PERSONAL, C.CODIGO, LR.UUID, D.UUID");
    return ForEachRow(data_, sql, [&](int n) {
        TLineaOrigenLSD l;
        l.concepto = Key(data_, n, 1);
        l.tipo = data_.FieldAsString(n, 2).trimmed();
        l.cantidad = Scaled(data_, n, 3);
        l.haberes = Scaled(data_, n, 4);
        l.asignaciones = Scaled(data_, n, 5);
        l.descuentos = Scaled(data_, n, 6);
        l.importe = Scaled(data_, n, 7);
        lineas[Key(data_, n, 0)].push_back(l);
    });
}

// The reset means that a run without a matching company answers true with both codes empty.
bool TFuentesLSD::LeerEmpresa(TEmpresaLSD& empresa) {
    empresa = TEmpresaLSD();
    return ForEachRow(data_,
                      QStringLiteral("SELECT E.TIPO_EMPLEADOR, E.ZONA FROM LIQUIDACIONES L JOIN EMPRESAS E ON "
                                     "(E.UUID = L.EMPRESA) WHERE L.UUID = ") +
                          SqlQuoted(liquidacion_),
                      [&](int n) {
                          empresa.tipoEmpleador = Key(data_, n, 0);
                          empresa.zona = Key(data_, n, 1);
                      });
}

}  // namespace tarvelo
