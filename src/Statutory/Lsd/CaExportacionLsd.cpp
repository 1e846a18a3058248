/*
 * Turns an LSD run into the lines of its export file and hands them over for writing.
 * ArmarArchivoLSD first reads the payroll run, employees, code tables and concepts in one read
 * scope, then builds registers 01 to 04 from them and from the run's slips. Faults do not stop the
 * building: they are collected as texts naming the employee, the company or the payroll run.
 * ArchivoLSDExportable then decides whether the result may be exported, and Execute chains these
 * steps and passes the progress callbacks.
 */
#include "Statutory/Lsd/CaExportacionLsd.h"

#include <QHash>

#include "Framework/Core/SqlInList.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/Cuit.h"
#include "Statutory/DeclaracionAfip.h"
#include "Statutory/EmpleadoAfip.h"
#include "Statutory/ExportacionAfip.h"
#include "Statutory/Lsd/LiquidacionLsd.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLsd.h"
#include "Statutory/Lsd/ReciboSueldoLsd.h"
#include "Statutory/Lsd/RegistrosLsd.h"
#include "Statutory/ReciboAfip.h"

namespace tarvelo {

const QString kExportacionLSDRechazada = QStringLiteral("No se generó el archivo LSD.");
const QString kLiquidacionLSDVacia = QStringLiteral("La liquidación LSD no tiene recibos para exportar.");

namespace {

using R = TReciboSueldoLSD;
using D = TReciboSueldoDetalleLSD;

// The caller fills in `uuid` and LeerLiquidacion the rest. `encontrada` tells a run that does not
// exist from a failed read, which is the function's own result.
struct TLiquidacionDatos {
    bool encontrada = false;
    QString uuid, periodoAno, tipo, empresa, tipoEmpleados, numero, descripcion;
    qint64 periodoMes = 0;
    bool fechaPagoNula = true;
    TDateTime fechaPago = 0, fechaLiquidacion = 0;
    QString empresaNombre, cuit, tipoEmpleador;
    bool segundaQuincena = false;
    qint64 recibos = 0;
};


// The LEFT JOINs keep a run whose company or employer type is missing: it is found, with those
// texts empty, and the registers judge the gaps. NULL dates become 0, and `fechaPagoNula` keeps a
// NULL payment date apart from a real value.
bool LeerLiquidacion(TSystemData& d, TLiquidacionDatos& l) {
    const QString key = SqlQuoted(l.uuid);
    bool ok = ForEachRow(
        d,
        QStringLiteral("SELECT L.PERIODO_ANO, L.PERIODO_MES, L.TIPO, L.FECHA_PAGO, L.FECHA_LIQUIDACION, L.EMPRESA, "
                       "L.TIPO_EMPLEADOS, L.NUMERO, L.DESCRIPCION, E.NOMBRE, E.CUIT, T.CODIGO FROM LIQUIDACIONES L "
                       "LEFT JOIN EMPRESAS E ON (E.UUID = L.EMPRESA) LEFT JOIN TIPO_EMPLEADOR T ON "
                       "(T.UUID = E.TIPO_EMPLEADOR) WHERE L.UUID = ") +
            key,
        [&](int n) {
            l.encontrada = true;
            l.periodoAno = d.FieldIsNull(n, 0) ? QString() : QString::number(d.FieldAsInteger(n, 0));
            l.periodoMes = d.FieldIsNull(n, 1) ? 0 : d.FieldAsInteger(n, 1);
            l.tipo = ColumnaClave(d, n, 2);
            l.fechaPagoNula = d.FieldIsNull(n, 3);
            l.fechaPago = l.fechaPagoNula ? 0 : d.FieldAsDateTime(n, 3);
            l.fechaLiquidacion = d.FieldIsNull(n, 4) ? 0 : d.FieldAsDateTime(n, 4);
            l.empresa = ColumnaClave(d, n, 5);
            l.tipoEmpleados = ColumnaClave(d, n, 6);
            l.numero = d.FieldAsString(n, 7).trimmed();
            l.descripcion = d.FieldAsString(n, 8).trimmed();
            l.empresaNombre = d.FieldAsString(n, 9).trimmed();
            l.cuit = d.FieldAsString(n, 10).trimmed();
            l.tipoEmpleador = ColumnaClave(d, n, 11);
        });
    ok = ok &&
         ForEachRow(d, QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE ESTADO <> 'D' AND LIQUIDACION = ") + key,
                    [&](int n) { l.recibos = d.FieldAsInteger(n, 0); });
    // Only a run of type 'M' needs the third read. For a missing run or another type the result is
    // already known, with `segundaQuincena` left false.
    if (!ok || !l.encontrada || l.tipo != QLatin1String("M")) return ok;
    // a month run is the second fortnight when the company has a first one of the same
    // period and staff
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM LIQUIDACIONES WHERE ESTADO = 'A' AND TIPO = 'Q' AND UUID <> ") + key +
        QStringLiteral(" AND EMPRESA = ") + SqlQuoted(l.empresa) + QStringLiteral(" AND PERIODO_ANO = ") +
        (l.periodoAno.isEmpty() ? QStringLiteral("NULL") : l.periodoAno) + QStringLiteral(" AND PERIODO_MES = ") +
        QString::number(l.periodoMes) + QStringLiteral(" AND (TIPO_EMPLEADOS = ") + SqlQuoted(l.tipoEmpleados) +
        QStringLiteral(" OR TIPO_EMPLEADOS = 'T' OR ") + SqlQuoted(l.tipoEmpleados) + QStringLiteral(" = 'T')");
    return ForEachRow(d, sql, [&](int n) { l.segundaQuincena = d.FieldAsInteger(n, 0) > 0; });
}

// Reads the employees in lists of up to 500 keys, so 1200 keys take three statements. The LEFT
// JOINs keep an employee who has no sector, main account or obra social, with those texts empty.
bool LeerEmpleados(TSystemData& d, const QStringList& uuids, QHash<QString, TEmpleadoExportLSD>& empleados) {
    for (const QString& list : SqlInLists(uuids, 500)) {
        const QString sql =
            QStringLiteral(
                "SELECT P.UUID, P.LEGAJO, P.NOMBRE, S.NOMBRE, CB.CBU, OS.CODIGO, P.TRABAJADOR_CCT, "
                "P.CORRESPONDE_REDUCCION, P.BCD_APORTE_OS_FSR, P.BCD_CONTRIBUCIONES_OS_FSR, "
                "P.BCD_RIESGOS_TRABAJO, P.BCD_CONTRIBS_SEG_SOCIAL, P.BCD_APORTE_SEG_SOCIAL FROM EMPLEADOS P "
                "LEFT JOIN SECTORES S ON (S.UUID = P.SECTOR) LEFT JOIN EMPLEADOS_CUENTAS_BANCARIAS CB ON "
                "(CB.UUID = P.CUENTA_PRINCIPAL) LEFT JOIN OBRAS_SOCIALES OS ON (OS.UUID = P.OBRA_SOCIAL) "
                "WHERE P.UUID IN (") +
            list + QChar(')');
        if (!ForEachRow(d, sql, [&](int n) {
                TEmpleadoExportLSD e;
                e.legajo = d.FieldAsString(n, 1).trimmed();
                e.nombre = d.FieldAsString(n, 2).trimmed();
                e.sector = d.FieldAsString(n, 3).trimmed();
                e.cbu = d.FieldAsString(n, 4).trimmed();
                e.obraSocial = d.FieldAsString(n, 5).trimmed();
                e.trabajadorCct = ColumnaLogica(d, n, 6);
                e.correspondeReduccion = ColumnaLogica(d, n, 7);
                e.bcdAporteOsFsr = ColumnaImporte(d, n, 8);
                e.bcdContribucionesOsFsr = ColumnaImporte(d, n, 9);
                e.bcdRiesgosTrabajo = ColumnaImporte(d, n, 10);
                e.bcdContribsSegSocial = ColumnaImporte(d, n, 11);
                e.bcdAporteSegSocial = ColumnaImporte(d, n, 12);
                empleados.insert(ColumnaClave(d, n, 0), e);
            }))
            return false;
    }
    return true;
}

// The cast is unchecked, so `index` must be the position of a linked-object property. Trimming
// matters because the result is used as a hash key.
QString Uuid(const TSystemObject& object, int index) {
    return static_cast<TLinkedObjectProperty*>(object.PropertyByIndex(index))->GetLinkedUuid().trimmed();
}

}  // namespace

// The letters mean different things on each side: an input 'S' gives "M", and only 'Z' gives "S".
// 'M' gives "Q" when it closes a month that had a first fortnight. An unknown type gives an empty
// text, which ArmarArchivoLSD reports as a fault.
QString TipoLiquidacionLSD(const QString& tipo, bool segundaQuincena) {
    if (tipo == QLatin1String("Z")) return QStringLiteral("S");
    if (tipo == QLatin1String("Q")) return QStringLiteral("Q");
    if (tipo == QLatin1String("S") || tipo == QLatin1String("V") || tipo == QLatin1String("O"))
        return QStringLiteral("M");
    if (tipo == QLatin1String("M")) return segundaQuincena ? QStringLiteral("Q") : QStringLiteral("M");
    return QString();
}

// False means that a read failed. Values that cannot be exported still return true with their
// texts in `archivo.faults`, so a caller has to look at both before it uses the lines.
bool ArmarArchivoLSD(TLiquidacionLSD& run, TArchivoLSD& archivo) {
    archivo = TArchivoLSD();
    TEmbededListProperty* list = run.GetRecibosLSD();
    std::vector<R*> slips;
    QStringList personal;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* slip = static_cast<R*>(list->GetItem(i));
        slips.push_back(slip);
        const QString p = Uuid(*slip, R::iPersonal);
        // Several slips may belong to one employee; each key is kept once for the query.
        if (!p.isEmpty() && !personal.contains(p)) personal << p;
    }

    TLiquidacionDatos l;
    l.uuid = run.GetLiquidacion()->GetLinkedUuid().trimmed();
    QHash<QString, TEmpleadoExportLSD> empleados;
    TTablasCodigosAfip tablas;
    QHash<QString, TCodigoAfip> conceptos;
    {
        // The scope ends with this block, so the results of these reads are copied into variables
        // declared outside it and the registers are built after it has closed.
        TReadScope scope(nullptr);
        if (!scope) return false;
        TSystemData& d = *scope;
        if (!LeerLiquidacion(d, l) || !LeerEmpleados(d, personal, empleados) || !tablas.Leer(d) ||
            !LeerCodigosAfip(d, QStringLiteral("CONCEPTOS"), conceptos))
            return false;
    }
    archivo.nombreArchivo = NombreArchivoLSD(l.fechaLiquidacion);
    archivo.recibosLiquidacion = l.recibos;

    const QString liquidacion = QStringLiteral("Liquidación: ") + l.numero + QStringLiteral(" - ") + l.descripcion;
    const QString empresa = QStringLiteral("Empresa: ") + l.empresaNombre;
    // Equal texts are kept once. A concept that appears twice in a slip with the same fault gives
    // one line, and so do two slips of one employee that share a CUIL.
    auto fault = [&](const QString& who, const QString& cause) {
        const QString text = who + QStringLiteral(": ") + cause;
        if (!archivo.faults.contains(text)) archivo.faults << text;
    };
    // The work goes on after this fault. The type is then empty as well, so the report also
    // carries the type message below.
    if (!l.encontrada) fault(liquidacion, QStringLiteral("la liquidación de sueldos no existe"));
    const QString tipo = TipoLiquidacionLSD(l.tipo, l.segundaQuincena);
    if (tipo.isEmpty())
        fault(liquidacion, QStringLiteral("El tipo de liquidación \"") + l.tipo +
                               QStringLiteral("\" no tiene equivalente en el LSD (M, Q o S)."));

    TCabeceraLSD cabecera;
    cabecera.cuit = l.cuit;
    cabecera.periodoAno = l.periodoAno;
    cabecera.periodoMes = l.periodoMes;
    cabecera.tipo = tipo;
    cabecera.numeroLsd = run.GetNumeroLSD()->GetAsInteger();
    cabecera.recibos = static_cast<qint64>(slips.size());
    const TFixedWidthRecord r01 = Registro01LSD(cabecera);
    // The field number decides who is named: field 2 points to the company and the others to the
    // payroll run, so that the user knows which record to open. The tests on 7 and 8 further down
    // do the same for registers 02 and 04, and depend on the layouts of those registers.
    for (const TFieldFault& f : r01.Faults())
        fault(f.field == 2 ? empresa : liquidacion,
              CampoLSD(1, f.field) + QStringLiteral(" (") + f.reason + QChar(')'));

    // Counted before the main loop so that the first of two equal CUILs is reported too, not just
    // the second. Slips without digits are left out, otherwise several empty CUILs would count as
    // repeated.
    QHash<QString, int> cuils;
    for (const R* slip : slips) {
        const QString c = CuitDigits(slip->Basic(R::iCuil)->GetAsString().trimmed());
        if (!c.isEmpty()) cuils[c] += 1;
    }
    const QString formaPago = run.GetFormaPago()->GetAsString();
    QStringList b02, b03, b04;
    for (R* slip : slips) {
        // An employee that was not read gives a default value here, so the slip is still written
        // and its faults show an empty number and name.
        const TEmpleadoExportLSD e = empleados.value(Uuid(*slip, R::iPersonal));
        const QString who = QStringLiteral("Empleado: ") + e.legajo + QStringLiteral(" - ") + e.nombre;
        // One entry per slip, even when the name is empty: ArchivoLSDExportable takes an empty
        // list to mean that the run has no slips.
        archivo.nombres.push_back(e.nombre);
        // The key is made exactly as in the counting loop above. A slip without CUIL digits is not
        // in the hash and counts as 0, so it is not called repeated.
        if (cuils.value(CuitDigits(slip->Basic(R::iCuil)->GetAsString().trimmed())) > 1)
            fault(who, QStringLiteral("CUIL (repetido en otro recibo)"));

        const TFixedWidthRecord r02 = Registro02LSD(*slip, e, l.fechaPagoNula, l.fechaPago, formaPago);
        for (const TFieldFault& f : r02.Faults())
            fault(f.field == 7 ? liquidacion : who,
                  CampoLSD(2, f.field) + QStringLiteral(" (") + f.reason + QChar(')'));
        b02 << r02.Line();

        TEmbededListProperty* lines = slip->GetConceptos();
        for (int k = 0; k < lines->GetCount(); ++k) {
            auto* line = static_cast<D*>(lines->GetItem(k));
            // A concept missing from the table gives an empty code, which is passed to the
            // register as it is.
            const QString codigo = conceptos.value(Uuid(*line, D::iConcepto)).codigo;
            const TFixedWidthRecord r03 = Registro03LSD(*slip, *line, codigo);
            for (const TFieldFault& f : r03.Faults())
                if (f.field != 2)  // the CUIL is told once, by register 02
                    fault(who, CampoLSD(3, f.field) + QStringLiteral(" del concepto ") + codigo + QStringLiteral(" (") +
                                   f.reason + QChar(')'));
            b03 << r03.Line();
        }

        // The callback is asked for offsets within the codes block and adds iConyugue to reach the
        // slip's property. This works only while the slip declares that block in the order the
        // tables expect.
        const TCodigosBloqueAfip bloque =
            tablas.Codigos([&](int offset) { return Uuid(*slip, R::iConyugue + offset); });
        TCodigosReciboLSD c;
        c.situacion1 = bloque.situacion1;
        c.situacion2 = bloque.situacion2;
        c.situacion3 = bloque.situacion3;
        c.condicion = bloque.condicion;
        c.actividad = bloque.actividad;
        c.modalidad = bloque.modalidad;
        c.siniestrado = bloque.siniestrado;
        c.zona = bloque.zona;
        const TFixedWidthRecord r04 = Registro04LSD(*slip, e, c, l.tipoEmpleador);
        for (const TFieldFault& f : r04.Faults())
            if (f.field != 2)
                fault(f.field == 8 ? empresa : who,
                      CampoLSD(4, f.field) + QStringLiteral(" (") + f.reason + QChar(')'));
        b04 << r04.Line();
    }
    // The file is ordered by register type, not by employee. Two slips with three concepts each
    // give 1 + 2 + 6 + 2 = 11 lines. Slips keep the same order within 02, 03 and 04.
    archivo.lines << r01.Line() << b02 << b03 << b04;
    return true;
}

TCaExportacionLSD::TCaExportacionLSD() {
    Caption = QStringLiteral("Exportar TXT LSD AFIP");
    ShortCaption = QStringLiteral("Exportar");
    Modes = amBrowse | amView;
}

bool ArchivoLSDExportable(const TArchivoLSD& archivo) {
    // Checked before the faults, so an empty run gets the message about missing slips even if its
    // header has faults as well.
    if (archivo.nombres.empty()) {
        ErrorMessage(kLiquidacionLSDVacia);
        return false;
    }
    if (!archivo.faults.isEmpty()) {
        ErrorMessageLines(kExportacionLSDRechazada, archivo.faults);
        return false;
    }
    return true;
}

// Each path returns 0, whether the file was exported, refused or the object was not an LSD run, so
// the result tells the caller nothing about the outcome.
int TCaExportacionLSD::Execute(TSystemObject* object) {
    auto* run = dynamic_cast<TLiquidacionLSD*>(object);
    if (!run) return 0;
    TArchivoLSD archivo;
    if (!ArmarArchivoLSD(*run, archivo) || !ArchivoLSDExportable(archivo)) return 0;
    TPasosExportacion pasos;
    // Both callbacks hold references to `archivo` and `run`, which live only during this call, so
    // they must not be kept after Execute returns.
    pasos.antesDeGrabar = [&] {
        // Passes the slip names along with the number of payroll slips not marked 'D', so both the
        // exported and the existing count are at hand before the file is written.
        return AvisarRecibosExportados(QStringLiteral("LSD"), archivo.nombres, archivo.recibosLiquidacion,
                                       [&](const QString& text, int percent) { run->ReportProgress(text, percent); });
    };
    pasos.completada = [&] { run->ReportProgress(QStringLiteral("Exportación completada!"), 100); };
    // `archivo.faults` is empty by now, since ArchivoLSDExportable has already turned away a file
    // that has any.
    ExportarArchivoAfip(kExportacionLSDRechazada, archivo.faults, archivo.nombreArchivo, archivo.lines, pasos);
    return 0;
}

}  // namespace tarvelo
