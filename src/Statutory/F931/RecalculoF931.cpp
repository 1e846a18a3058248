#include "Statutory/F931/RecalculoF931.h"

#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Statutory/F931/ReciboSueldoF931.h"

namespace tarvelo {

namespace {

using R = TReciboSueldoF931;

// The slip's properties of the sixteen pay-slip amounts, in the pay slip's order.
const int kImportes[16] = {R::iSueldo, R::iAdicionalRemunerativo, R::iAdicionalNoRemunerativo,
                           R::iAdicionalZonaDesfavorable, R::iPremio, R::iAdicionalHorasExtras, R::iSac,
                           R::iVacaciones, R::iMaternidad, R::iNoRemunerativoArt, R::iAjusteAporteDecreto561,
                           R::iIncrementoSalarialDecreto14, R::iAporteAdicionalObraSocial,
                           R::iContribAdicionalObraSocial, R::iAporteAdicionalSegSocial,
                           R::iContribTareaDifSegSocial};

const char* const kColumnasImportes[16] = {
    "SUELDO", "ADICIONAL_REMUNERATIVO", "ADICIONAL_NO_REMUNERATIVO", "ADICIONAL_ZONA_DESFAVORABLE", "PREMIO",
    "ADICIONAL_HORAS_EXTRAS", "SAC", "VACACIONES", "MATERNIDAD", "NO_REMUNERATIVO_ART", "AJUSTE_APORTE_DECRETO_561",
    "INCREMENTO_SALARIAL_DECRETO_14", "APORTE_ADICIONAL_OBRA_SOCIAL", "CONTRIB_ADICIONAL_OBRA_SOCIAL",
    "APORTE_ADICIONAL_SEG_SOCIAL", "CONTRIB_TAREA_DIF_SEG_SOCIAL"};

double Amount(qint64 scaled) { return static_cast<double>(scaled) / 10000.0; }

qint64 Scaled(TSystemData& data, int n, int column) {
    if (data.FieldIsNull(n, column)) return 0;
    qint64 scaled = 0;
    SqlScaledValue(data.FieldAsFloat(n, column), 4, scaled);
    return scaled;
}

QString Key(TSystemData& data, int n, int column) { return data.FieldAsString(n, column).trimmed(); }
bool Logic(TSystemData& data, int n, int column) { return data.FieldAsString(n, column).trimmed() == QLatin1String("T"); }

const QString kEmpleadoColumns = QStringLiteral(
    "P.UUID, P.LEGAJO, P.NOMBRE, P.CUIL, P.ESTADO_CIVIL, P.TIPO_HORARIO, P.CONDICION, P.ACTIVIDAD, P.MODALIDAD, "
    "P.SINIESTRADO, P.SITUACION, P.OBRA_SOCIAL, P.SEGURO_VIDA, P.CONVENCIONADO, P.MNI");

TEmpleadoF931 EmpleadoOfRow(TSystemData& data, int n) {
    TEmpleadoF931 e;
    e.uuid = Key(data, n, 0);
    e.legajo = data.FieldAsString(n, 1).trimmed();
    e.nombre = data.FieldAsString(n, 2);
    e.cuil = data.FieldAsString(n, 3).trimmed();
    e.estadoCivil = data.FieldAsString(n, 4).trimmed();
    e.tipoHorario = data.FieldAsString(n, 5).trimmed();
    e.condicion = Key(data, n, 6);
    e.actividad = Key(data, n, 7);
    e.modalidad = Key(data, n, 8);
    e.siniestrado = Key(data, n, 9);
    e.situacion = Key(data, n, 10);
    e.obraSocial = Key(data, n, 11);
    e.seguroVida = Logic(data, n, 12);
    e.convencionado = Logic(data, n, 13);
    e.mni = Scaled(data, n, 14);
    return e;
}

// Keys as SQL lists of at most 500 (the engine takes 1500 items in one IN).
QStringList KeyLists(const QStringList& uuids) {
    QStringList lists;
    for (qsizetype i = 0; i < uuids.size(); i += 500) {
        QStringList quoted;
        for (const QString& u : uuids.mid(i, 500)) quoted << SqlQuoted(u);
        lists << quoted.join(QChar(','));
    }
    return lists;
}

}  // namespace

void RecalcularReciboF931(TReciboSueldoF931& slip, const TEmpleadoF931& empleado, const TEmpresaF931& empresa,
                          const TSumasF931& sumas) {
    bool conyugue = empleado.estadoCivil == QLatin1String("C");
    qint64 hijos = 0, adherentes = 0;
    for (const TFamiliarF931& f : empleado.familia) {
        if (f.parentezco == QLatin1String("C"))
            conyugue = true;
        else if (f.parentezco == QLatin1String("H") && f.aCargo)
            ++hijos;
        if (f.adherente) ++adherentes;
    }
    const bool porDia = empleado.tipoHorario == QLatin1String("D");

    slip.Basic(R::iCuil)->SetAsString(empleado.cuil);
    slip.Basic(R::iConyugue)->SetAsBoolean(conyugue);
    slip.Basic(R::iHijos)->SetAsInteger(hijos);
    slip.Link(R::iTipoEmpleador)->SetLinkedUuid(empresa.tipoEmpleador);
    slip.Link(R::iZona)->SetLinkedUuid(empresa.zona);
    slip.Link(R::iCondicion)->SetLinkedUuid(empleado.condicion);
    slip.Link(R::iActividad)->SetLinkedUuid(empleado.actividad);
    slip.Link(R::iModalidad)->SetLinkedUuid(empleado.modalidad);
    slip.Link(R::iSiniestrado)->SetLinkedUuid(empleado.siniestrado);
    slip.Link(R::iObraSocial)->SetLinkedUuid(empleado.obraSocial);
    slip.Basic(R::iSeguroVida)->SetAsBoolean(empleado.seguroVida);
    slip.Basic(R::iConvencionado)->SetAsBoolean(empleado.convencionado);
    slip.Link(R::iSituacion1)->SetLinkedUuid(empleado.situacion);
    slip.Basic(R::iDia1)->SetAsInteger(1);
    slip.Basic(R::iDias)->SetAsInteger(porDia ? sumas.presencias : 0);
    slip.Basic(R::iHoras)->SetAsInteger(porDia ? 0 : sumas.horasNormales);
    slip.Basic(R::iHorasExtras)->SetAsInteger(sumas.horasExtras);
    for (int k = 0; k < 16; ++k) slip.Basic(kImportes[k])->SetAsFloat(Amount(sumas.importes[k]));
    slip.Basic(R::iTotal)->SetAsFloat(Amount(sumas.haberesMasAsignaciones));
    for (int n = 1; n <= 9; ++n) slip.Remuneracion(n)->SetAsFloat(Amount(sumas.bases[n - 1]));
    slip.Remuneracion(10)->SetAsFloat(empleado.mni != 0 ? Amount(sumas.bases[1] - empleado.mni) : 0.0);
    slip.Remuneracion(11)->SetAsFloat(0.0);
    slip.Basic(R::iMniADetraer)->SetAsFloat(Amount(empleado.mni));
    slip.Basic(R::iAdherentes)->SetAsInteger(adherentes);
}

QString TFuentesF931::RangeCondition() const {
    // whole days: a run stamped during the last day counts
    return QStringLiteral("L.EMPRESA = ") + SqlQuoted(empresa_) + QStringLiteral(" AND L.FECHA_LIQUIDACION >= ") +
           SqlDate(desde_) + QStringLiteral(" AND L.FECHA_LIQUIDACION < ") + SqlDate(hasta_ + 1) +
           QStringLiteral(" AND L.ESTADO = 'A' AND LR.ESTADO = 'A'");
}

bool TFuentesF931::SeleccionarEmpleados(std::vector<TEmpleadoF931>& empleados) {
    empleados.clear();
    const int n = data_.DataSetCount();
    // a join from the runs of the range: an EXISTS per employee would read every pay slip again
    const QString sql = QStringLiteral("SELECT DISTINCT ") + kEmpleadoColumns +
                        QStringLiteral(" FROM LIQUIDACIONES L JOIN LIQ_RECIBOS LR ON (LR.LIQUIDACION = L.UUID) JOIN "
                                       "EMPLEADOS P ON (P.UUID = LR.PERSONAL) WHERE P.ESTADO = 'A' AND ") +
                        RangeCondition() + QStringLiteral(" ORDER BY P.LEGAJO, P.UUID");
    if (!data_.OpenDts(n, sql)) {
        data_.CloseDataSet(n);
        return false;
    }
    for (TSystemDataSet& ds = data_.GetDataSet(n); !ds.Eof(); ds.Next()) empleados.push_back(EmpleadoOfRow(data_, n));
    data_.CloseDataSet(n);
    return true;
}

bool TFuentesF931::LeerEmpleados(const QStringList& uuids, QHash<QString, TEmpleadoF931>& empleados) {
    const int n = data_.DataSetCount();
    for (const QString& list : KeyLists(uuids)) {
        if (!data_.OpenDts(n, QStringLiteral("SELECT ") + kEmpleadoColumns +
                                  QStringLiteral(" FROM EMPLEADOS P WHERE P.UUID IN (") + list + QChar(')'))) {
            data_.CloseDataSet(n);
            return false;
        }
        for (TSystemDataSet& ds = data_.GetDataSet(n); !ds.Eof(); ds.Next()) {
            TEmpleadoF931 e = EmpleadoOfRow(data_, n);
            empleados.insert(e.uuid, e);
        }
        data_.CloseDataSet(n);
    }
    return true;
}

bool TFuentesF931::LeerFamilias(std::vector<TEmpleadoF931*>& empleados, bool delRango) {
    QHash<QString, std::vector<TEmpleadoF931*>> byUuid;
    QStringList uuids;
    for (TEmpleadoF931* e : empleados) {
        e->familia.clear();
        if (!byUuid.contains(e->uuid)) uuids << e->uuid;
        byUuid[e->uuid].push_back(e);
    }
    const int n = data_.DataSetCount();
    QStringList queries;
    if (delRango)
        queries << QStringLiteral("SELECT F.PERSONAL, F.PARENTEZCO, F.A_CARGO, F.ADHERENTE FROM (SELECT DISTINCT LR.PERSONAL "
                                  "FROM LIQUIDACIONES L JOIN LIQ_RECIBOS LR ON (LR.LIQUIDACION = L.UUID) WHERE ") +
                       RangeCondition() +
                       QStringLiteral(") S JOIN EMPLEADOS_FAMILIARES F ON (F.PERSONAL = S.PERSONAL) WHERE F.ESTADO <> 'D'");
    else
        for (const QString& list : KeyLists(uuids))
            queries << QStringLiteral("SELECT PERSONAL, PARENTEZCO, A_CARGO, ADHERENTE FROM EMPLEADOS_FAMILIARES WHERE "
                                      "ESTADO <> 'D' AND PERSONAL IN (") +
                           list + QChar(')');
    for (const QString& sql : queries) {
        if (!data_.OpenDts(n, sql)) {
            data_.CloseDataSet(n);
            return false;
        }
        for (TSystemDataSet& ds = data_.GetDataSet(n); !ds.Eof(); ds.Next()) {
            TFamiliarF931 f;
            f.parentezco = data_.FieldAsString(n, 1).trimmed();
            f.aCargo = Logic(data_, n, 2);
            f.adherente = Logic(data_, n, 3);
            const auto it = byUuid.constFind(Key(data_, n, 0));
            if (it != byUuid.constEnd())
                for (TEmpleadoF931* e : it.value()) e->familia.push_back(f);
        }
        data_.CloseDataSet(n);
    }
    return true;
}

bool TFuentesF931::LeerSumas(QHash<QString, TSumasF931>& sumas, const QString& personal) {
    QStringList columns;
    for (const char* c : kColumnasImportes) columns << QStringLiteral("SUM(LR.") + QString::fromLatin1(c) + QChar(')');
    for (int k = 1; k <= 9; ++k) columns << QStringLiteral("SUM(LR.BASE") + QString::number(k) + QChar(')');
    for (const char* c : {"HABERES", "ASIGNACIONES", "PRESENCIAS", "HORAS_NORMALES", "PRE_ENT_HORAS", "POS_SAL_HORAS"})
        columns << QStringLiteral("SUM(LR.") + QString::fromLatin1(c) + QChar(')');
    QString sql = QStringLiteral("SELECT LR.PERSONAL, ") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM LIQ_RECIBOS LR JOIN LIQUIDACIONES L ON (LR.LIQUIDACION = L.UUID) WHERE ") +
                  RangeCondition();
    if (!personal.isEmpty()) sql += QStringLiteral(" AND LR.PERSONAL = ") + SqlQuoted(personal);
    sql += QStringLiteral(" GROUP BY LR.PERSONAL");
    const int n = data_.DataSetCount();
    if (!data_.OpenDts(n, sql)) {
        data_.CloseDataSet(n);
        return false;
    }
    for (TSystemDataSet& ds = data_.GetDataSet(n); !ds.Eof(); ds.Next()) {
        TSumasF931 s;
        int c = 1;
        for (qint64& v : s.importes) v = Scaled(data_, n, c++);
        for (qint64& v : s.bases) v = Scaled(data_, n, c++);
        s.haberesMasAsignaciones = Scaled(data_, n, c) + Scaled(data_, n, c + 1);
        c += 2;
        s.presencias = data_.FieldAsInteger(n, c++);
        s.horasNormales = data_.FieldAsInteger(n, c++);
        s.horasExtras = data_.FieldAsInteger(n, c) + data_.FieldAsInteger(n, c + 1);
        sumas.insert(Key(data_, n, 0), s);
    }
    data_.CloseDataSet(n);
    return true;
}

bool TFuentesF931::LeerEmpresa(TEmpresaF931& empresa) {
    empresa = TEmpresaF931();
    const int n = data_.DataSetCount();
    if (!data_.OpenDts(n, QStringLiteral("SELECT TIPO_EMPLEADOR, ZONA FROM EMPRESAS WHERE UUID = ") + SqlQuoted(empresa_))) {
        data_.CloseDataSet(n);
        return false;
    }
    if (!data_.GetDataSet(n).Eof()) {
        empresa.tipoEmpleador = Key(data_, n, 0);
        empresa.zona = Key(data_, n, 1);
    }
    data_.CloseDataSet(n);
    return true;
}

}  // namespace tarvelo
