/*
 * Builds the F.931 text of a run and hands it to the shared export steps. The slips come from
 * memory or from the database, and are joined by key with employee texts, code tables and the
 * company's employer type, all read before the first line is built. Each slip then gives one line
 * and possibly some faults, in file order. The action passes both on with callbacks that open,
 * feed and close the progress dialog; any fault keeps the file from being written.
 */
#include "Statutory/F931/CaExportacionF931.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

#include "Framework/Core/ModalProgress.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/DateTime.h"
#include "Payroll/Model/Cuit.h"
#include "Statutory/DeclaracionAfip.h"
#include "Statutory/EmpleadoAfip.h"
#include "Statutory/ExportacionAfip.h"
#include "Statutory/F931/LiquidacionF931.h"
#include "Statutory/F931/ReciboSueldoF931.h"
#include "Statutory/ReciboAfip.h"

namespace tarvelo {

// The extern declarations in the header give these constants external linkage; without them a
// namespace-scope const would be private to this file.
const QString kExportacionF931Rechazada = QStringLiteral("No se exportó el archivo F931. Corrija estos recibos:");
const QString kDeclaracionF931Vacia = QStringLiteral("La declaración no tiene recibos para exportar.");

namespace {

using R = TReciboSueldoF931;

// What a line takes from the employee's current record and not from the slip.
struct TEmpleadoTextos {
    QString legajo, nombre;
    bool correspondeReduccion = false;
};

// The employee of columns UUID, LEGAJO, NOMBRE, CORRESPONDE_REDUCCION from `first` on.
void LeerEmpleado(TSystemData& d, int n, int first, QHash<QString, TEmpleadoTextos>& empleados) {
    // The LEFT JOIN of the stored read gives a null UUID for a slip without a matching employee;
    // nothing is inserted, and later lookups fall back to empty texts.
    if (d.FieldIsNull(n, first)) return;
    empleados.insert(ColumnaClave(d, n, first),
                     {ColumnaClave(d, n, first + 1), d.FieldAsString(n, first + 2), ColumnaLogica(d, n, first + 3)});
}

// The employees of the run's stored slips by one join, then any other by lists of keys.
bool LeerEmpleados(TSystemData& d, const QString& run, const QStringList& uuids,
                   QHash<QString, TEmpleadoTextos>& empleados) {
    const auto fila = [&](int n) { LeerEmpleado(d, n, 0, empleados); };
    // One join finds the employees of the slips already stored, whatever the size of the run. A
    // new run has none there, so its employees all fall to the second step.
    if (!ForEachRow(d,
                    QStringLiteral("SELECT DISTINCT P.UUID, P.LEGAJO, P.NOMBRE, P.CORRESPONDE_REDUCCION FROM "
                                   "LIQ_RECIBOS_F931 R JOIN EMPLEADOS P ON (P.UUID = R.PERSONAL) WHERE "
                                   "R.LIQUIDACION_F931 = ") +
                        SqlQuoted(run),
                    fila))
        return false;
    // Left over are employees whose slips are only in memory, or whose slip was given another
    // employee since it was stored.
    QStringList missing;
    for (const QString& u : uuids)
        if (!empleados.contains(u)) missing << u;
    for (const QString& list : SqlInLists(missing, 500))
        if (!ForEachRow(
                d,
                QStringLiteral("SELECT UUID, LEGAJO, NOMBRE, CORRESPONDE_REDUCCION FROM EMPLEADOS WHERE UUID IN (") +
                    list + QChar(')'),
                fila))
            return false;
    return true;
}

// A stored run whose slips are not in memory: its slip rows with their employees in one
// read, as the slip list would load them (not deleted), without making the objects.
bool LeerRecibosGuardados(TSystemData& d, const QString& run, std::vector<TValoresReciboF931>& slips,
                          QHash<QString, TEmpleadoTextos>& empleados) {
    // The employee takes columns 0 to 3 and the slip starts at column 4; adding an employee column
    // moves the offset passed to ValoresReciboF931DeFila.
    const QString sql = QStringLiteral("SELECT P.UUID, P.LEGAJO, P.NOMBRE, P.CORRESPONDE_REDUCCION, ") +
                        ColumnasReciboF931() +
                        QStringLiteral(
                            " FROM LIQ_RECIBOS_F931 R LEFT JOIN EMPLEADOS P ON (P.UUID = R.PERSONAL) "
                            "WHERE R.LIQUIDACION_F931 = ") +
                        SqlQuoted(run) + QStringLiteral(" AND R.ESTADO <> 'D'");
    return ForEachRow(d, sql, [&](int n) {
        // Sized once, at the first row, from the record count of the data set.
        if (slips.empty()) slips.reserve(static_cast<size_t>(d.GetDataSet(n).RecordCount()));
        LeerEmpleado(d, n, 0, empleados);
        // Added even when the employee is missing, so the slip still gets its line and its checks.
        slips.push_back(ValoresReciboF931DeFila(d, n, 4));
    });
}

}  // namespace

// A FECHA_HASTA of 31 March 2024 gives "F931_AFIP_2024_03_31.txt".
QString NombreArchivoF931(const TLiquidacionF931& run) {
    return QStringLiteral("F931_AFIP_") +
           FormatDateTime(QStringLiteral("yyyy_mm_dd"), run.GetFechaHasta()->GetAsDate()) + QStringLiteral(".txt");
}

bool ArmarArchivoF931(TLiquidacionF931& run, TArchivoF931& archivo) {
    // Starts from an empty result, so a reused `archivo` keeps no lines from an earlier run. After
    // false its contents are not a usable file.
    archivo = TArchivoF931();
    std::vector<TValoresReciboF931> slips;
    QHash<QString, TEmpleadoTextos> empleados;
    TTablasCodigosAfip tablas;
    QHash<QString, TCodigoAfip> obras;
    QString tipoEmpleador;
    // slips in memory (a window's, or a new run's) as they are; a stored run's as stored
    TEmbededListProperty* list = run.GetRecibosF931();
    const bool enMemoria = list->IsLoaded() || run.IsNew;
    QStringList personal;
    if (enMemoria) {
        QSet<QString> seen;
        for (int i = 0; i < list->GetCount(); ++i) {
            slips.push_back(ValoresReciboF931(*static_cast<R*>(list->GetItem(i))));
            const QString& p = slips.back().claves[R::iPersonal];
            // Each employee is asked for once, even with several slips; a slip without an employee
            // adds no key.
            if (!p.isEmpty() && !seen.contains(p)) {
                seen.insert(p);
                personal << p;
            }
        }
    }
    {
        // The read scope lasts only for this block; the sorting and line building below work on
        // the copied values.
        TReadScope scope(nullptr);
        if (!scope) return false;
        TSystemData& d = *scope;
        if (enMemoria ? !LeerEmpleados(d, run.Uuid.trimmed(), personal, empleados)
                      : !LeerRecibosGuardados(d, run.Uuid.trimmed(), slips, empleados))
            return false;
        if (!tablas.Leer(d) || !LeerCodigosAfip(d, QStringLiteral("OBRAS_SOCIALES"), obras)) return false;
        // the employer type the company has now, not the one the slip was filled with
        const QString empresa = run.GetEmpresa()->GetLinkedUuid().trimmed();
        // Without a company, or when its employer type has no matching row, `tipoEmpleador` stays
        // empty and the lines are built with that.
        if (!empresa.isEmpty() &&
            !ForEachRow(d,
                        QStringLiteral("SELECT T.CODIGO FROM EMPRESAS E JOIN TIPO_EMPLEADOR T ON (E.TIPO_EMPLEADOR = "
                                       "T.UUID) WHERE E.UUID = ") +
                            SqlQuoted(empresa),
                        [&](int n) { tipoEmpleador = ColumnaClave(d, n, 0); }))
            return false;
    }

    // file order: LEGAJO as the generation sorts it ("10" before "9"), then the slip's key
    std::vector<std::pair<QByteArray, QByteArray>> keys;
    // Computed once per slip and held at the same index as `slips`, so the comparisons do no
    // lookups or conversions. A slip whose employee was not found has an empty LEGAJO and sorts
    // first.
    keys.reserve(slips.size());
    for (const TValoresReciboF931& v : slips)
        keys.emplace_back(empleados.value(v.claves[R::iPersonal]).legajo.toLatin1(), v.uuid.toLatin1());
    // Indexes are sorted, not the slips: with LEGAJOs 9, 10 and 12 at 0, 1 and 2, `order` becomes
    // 1, 2, 0.
    std::vector<size_t> order(slips.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });

    // The whole run is counted before any line is built, so the first slip of a repeated CUIL is
    // reported as well as the later ones. Slips with no digits are left out, as they do not repeat
    // one another.
    QHash<QString, int> cuils;
    for (const TValoresReciboF931& v : slips) {
        const QString c = CuitDigits(v.cuil);
        if (!c.isEmpty()) cuils[c] += 1;
    }
    for (size_t i : order) {
        const TValoresReciboF931& v = slips[i];
        const TEmpleadoTextos e = empleados.value(v.claves[R::iPersonal]);
        // The code tables ask for each key by its offset from iConyugue, so the slip's key fields
        // from there on must keep the order that TTablasCodigosAfip expects.
        const TCodigosBloqueAfip c =
            tablas.Codigos([&](int offset) { return v.claves[static_cast<size_t>(R::iConyugue + offset)]; });
        TTextosF931 t;
        t.legajo = e.legajo;
        t.nombre = e.nombre;
        t.correspondeReduccion = e.correspondeReduccion;
        t.situacion1 = c.situacion1;
        t.situacion2 = c.situacion2;
        t.situacion3 = c.situacion3;
        t.condicion = c.condicion;
        t.actividad = c.actividad;
        t.zona = c.zona;
        t.zonaDescripcion = c.zonaDescripcion;
        t.modalidad = c.modalidad;
        // An empty or unknown key gives an empty code here, and the line is still built.
        t.obraSocial = obras.value(v.claves[R::iObraSocial]).codigo;
        t.siniestrado = c.siniestrado;
        t.tipoEmpleadorEmpresa = tipoEmpleador;

        const TFixedWidthRecord record = LineaF931(v, t);
        std::vector<TFieldFault> faults = record.Faults();
        const bool invalid =
            std::any_of(faults.begin(), faults.end(), [](const TFieldFault& f) { return f.field == 1; });
        // A CUIL already refused for another reason does not get the repeated one on top.
        // Otherwise the fault goes in front, as it belongs to field 1. Two slips with the same
        // CUIL count 2, so both are listed.
        if (!invalid && cuils.value(CuitDigits(v.cuil)) > 1) faults.insert(faults.begin(), {1, kCuilRepetido});
        const QString who = QStringLiteral("Empleado: ") + e.legajo + QStringLiteral(" - ") + e.nombre;
        for (const TFieldFault& f : faults)
            archivo.faults << who + QStringLiteral(", campo ") + QString::number(f.field) + QStringLiteral(" (") +
                                  FuenteCampoF931(f.field) + QStringLiteral("): ") + f.reason;
        // The line is kept even when it has faults, so `lines` and `nombres` stay parallel, one
        // entry per slip.
        archivo.lines << record.Line();
        archivo.nombres.push_back(e.nombre);
    }
    return true;
}

TCaExportacionF931::TCaExportacionF931() {
    Caption = QStringLiteral("Exportar TXT F931 AFIP");
    ShortCaption = QStringLiteral("Exportar");
    Modes = amBrowse | amView;
}

// Returns 0 on every path, so the caller cannot tell an export from a refusal; the operator learns
// it from the boxes.
int TCaExportacionF931::Execute(TSystemObject* object) {
    auto* run = dynamic_cast<TLiquidacionF931*>(object);
    if (!run) return 0;
    TArchivoF931 archivo;
    if (!ArmarArchivoF931(*run, archivo)) return 0;
    // an empty file would read as a declaration of nobody
    if (archivo.lines.isEmpty() && archivo.faults.isEmpty()) {
        ErrorMessage(kDeclaracionF931Vacia);
        return 0;
    }
    // Stays empty until the destination is chosen, so the modal progress does not cover the save
    // dialog. `report` uses it unchecked and may be called only after antesDeGrabar has created
    // it.
    std::optional<TModalProgress> progress;
    const auto report = [&](const QString& text, int percent) {
        run->ReportProgress(text, percent);
        progress->Update(text, percent);
    };
    // The callbacks hold references to locals of this method, so they must not be kept beyond the
    // export call below.
    TPasosExportacion pasos;
    pasos.antesDeGrabar = [&] {
        progress.emplace(Caption, QString());
        // "Cancelar": nothing written
        return AvisarRecibosExportados(QStringLiteral("F931"), archivo.nombres, archivo.lines.size(), report,
                                       [&] { return progress->Cancelled(); });
    };
    pasos.cerrar = [&] {
        if (progress) progress->Close();
    };
    pasos.completada = [&] { report(QStringLiteral("Exportación completada!"), 100); };
    ExportarArchivoAfip(kExportacionF931Rechazada, archivo.faults, NombreArchivoF931(*run), archivo.lines, pasos);
    return 0;
}

}  // namespace tarvelo
