#include "Statutory/F931/CaExportacionF931.h"

#include <QDir>
#include <QHash>
#include <algorithm>

#include "Framework/Core/ModalProgress.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/CaExportacionConceptos.h"
#include "Platform/Base/DateTime.h"
#include "Statutory/Cuit.h"
#include "Statutory/F931/CaRecibosF931.h"
#include "Statutory/F931/LiquidacionF931.h"
#include "Statutory/F931/ReciboSueldoF931.h"

namespace tarvelo {

const QString kExportacionF931Rechazada = QStringLiteral("No se exportó el archivo F931. Corrija estos recibos:");

namespace {

using R = TReciboSueldoF931;

struct TEmpleadoTextos {
    QString legajo, nombre;
    bool correspondeReduccion = false;
};

struct TCodigo {
    QString codigo, descripcion;
};

// Every row of a code table (a few hundred at most), whatever its state: a slip keeps
// the code it was filled with.
bool LeerCodigos(TSystemData& d, const QString& table, QHash<QString, TCodigo>& codes) {
    const int n = d.DataSetCount();
    if (!d.OpenDts(n, QStringLiteral("SELECT UUID, CODIGO, DESCRIPCION FROM ") + table)) {
        d.CloseDataSet(n);
        return false;
    }
    for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof(); ds.Next())
        codes.insert(d.FieldAsString(n, 0).trimmed(), {d.FieldAsString(n, 1).trimmed(), d.FieldAsString(n, 2)});
    d.CloseDataSet(n);
    return true;
}

bool LeerFilasEmpleados(TSystemData& d, int n, const QStringList& queries, QHash<QString, TEmpleadoTextos>& empleados);

// The employees of the run's stored slips by one join, then any other by lists of keys.
bool LeerEmpleados(TSystemData& d, const QString& run, const QStringList& uuids,
                   QHash<QString, TEmpleadoTextos>& empleados) {
    const int n = d.DataSetCount();
    QStringList queries = {QStringLiteral("SELECT DISTINCT P.UUID, P.LEGAJO, P.NOMBRE, P.CORRESPONDE_REDUCCION FROM "
                                          "LIQ_RECIBOS_F931 R JOIN EMPLEADOS P ON (P.UUID = R.PERSONAL) WHERE "
                                          "R.LIQUIDACION_F931 = ") +
                           SqlQuoted(run)};
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            QStringList missing;
            for (const QString& u : uuids)
                if (!empleados.contains(u)) missing << u;
            queries.clear();
            for (qsizetype i = 0; i < missing.size(); i += 500) {
                QStringList quoted;
                for (const QString& u : missing.mid(i, 500)) quoted << SqlQuoted(u);
                queries << QStringLiteral("SELECT UUID, LEGAJO, NOMBRE, CORRESPONDE_REDUCCION FROM EMPLEADOS WHERE UUID IN (") +
                               quoted.join(QChar(',')) + QChar(')');
            }
        }
        if (!LeerFilasEmpleados(d, n, queries, empleados)) return false;
    }
    return true;
}

bool LeerFilasEmpleados(TSystemData& d, int n, const QStringList& queries, QHash<QString, TEmpleadoTextos>& empleados) {
    for (const QString& sql : queries) {
        if (!d.OpenDts(n, sql)) {
            d.CloseDataSet(n);
            return false;
        }
        for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof(); ds.Next())
            empleados.insert(d.FieldAsString(n, 0).trimmed(),
                             {d.FieldAsString(n, 1).trimmed(), d.FieldAsString(n, 2),
                              d.FieldAsString(n, 3).trimmed() == QLatin1String("T")});
        d.CloseDataSet(n);
    }
    return true;
}

QString Uuid(const TReciboSueldoF931& slip, int index) { return slip.Link(index)->GetLinkedUuid().trimmed(); }

}  // namespace

QString NombreArchivoF931(const TLiquidacionF931& run) {
    return QStringLiteral("F931_AFIP_") + FormatDateTime(QStringLiteral("yyyy_mm_dd"), run.GetFechaHasta()->GetAsDate()) +
           QStringLiteral(".txt");
}

bool ArmarArchivoF931(TLiquidacionF931& run, TArchivoF931& archivo) {
    archivo = TArchivoF931();
    TEmbededListProperty* list = run.GetRecibosF931();
    std::vector<R*> slips;
    QStringList personal;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* slip = static_cast<R*>(list->GetItem(i));
        slips.push_back(slip);
        const QString p = Uuid(*slip, R::iPersonal);
        if (!p.isEmpty() && !personal.contains(p)) personal << p;
    }

    QHash<QString, TEmpleadoTextos> empleados;
    QHash<QString, TCodigo> situaciones, condiciones, actividades, zonas, modalidades, obras, siniestrados;
    QString tipoEmpleador;
    {
        TReadScope scope(nullptr);
        if (!scope) return false;
        TSystemData& d = *scope;
        if (!LeerEmpleados(d, run.Uuid.trimmed(), personal, empleados) || !LeerCodigos(d, QStringLiteral("SITUACIONES"), situaciones) ||
            !LeerCodigos(d, QStringLiteral("CONDICIONES"), condiciones) ||
            !LeerCodigos(d, QStringLiteral("ACTIVIDADES"), actividades) || !LeerCodigos(d, QStringLiteral("ZONAS"), zonas) ||
            !LeerCodigos(d, QStringLiteral("MODALIDADES"), modalidades) ||
            !LeerCodigos(d, QStringLiteral("OBRAS_SOCIALES"), obras) ||
            !LeerCodigos(d, QStringLiteral("SINIESTRADO"), siniestrados))
            return false;
        // the employer type the company has now, not the one the slip was filled with
        const QString empresa = run.GetEmpresa()->GetLinkedUuid().trimmed();
        if (!empresa.isEmpty()) {
            const int n = d.DataSetCount();
            if (!d.OpenDts(n, QStringLiteral("SELECT T.CODIGO FROM EMPRESAS E JOIN TIPO_EMPLEADOR T ON (E.TIPO_EMPLEADOR = "
                                             "T.UUID) WHERE E.UUID = ") +
                                  SqlQuoted(empresa))) {
                d.CloseDataSet(n);
                return false;
            }
            if (!d.GetDataSet(n).Eof()) tipoEmpleador = d.FieldAsString(n, 0).trimmed();
            d.CloseDataSet(n);
        }
    }

    // file order: LEGAJO as the generation sorts it ("10" before "9"), then the slip's key
    std::stable_sort(slips.begin(), slips.end(), [&](const R* a, const R* b) {
        const QByteArray la = empleados.value(Uuid(*a, R::iPersonal)).legajo.toLatin1();
        const QByteArray lb = empleados.value(Uuid(*b, R::iPersonal)).legajo.toLatin1();
        if (la != lb) return la < lb;
        return a->Uuid.trimmed().toLatin1() < b->Uuid.trimmed().toLatin1();
    });

    QHash<QString, int> cuils;
    for (const R* slip : slips) {
        const QString c = CuitDigits(slip->Basic(R::iCuil)->GetAsString().trimmed());
        if (!c.isEmpty()) cuils[c] += 1;
    }
    for (R* slip : slips) {
        const TEmpleadoTextos e = empleados.value(Uuid(*slip, R::iPersonal));
        TTextosF931 t;
        t.legajo = e.legajo;
        t.nombre = e.nombre;
        t.correspondeReduccion = e.correspondeReduccion;
        t.situacion1 = situaciones.value(Uuid(*slip, R::iSituacion1)).codigo;
        t.situacion2 = situaciones.value(Uuid(*slip, R::iSituacion2)).codigo;
        t.situacion3 = situaciones.value(Uuid(*slip, R::iSituacion3)).codigo;
        t.condicion = condiciones.value(Uuid(*slip, R::iCondicion)).codigo;
        t.actividad = actividades.value(Uuid(*slip, R::iActividad)).codigo;
        const TCodigo zona = zonas.value(Uuid(*slip, R::iZona));
        t.zona = zona.codigo;
        t.zonaDescripcion = zona.descripcion;
        t.modalidad = modalidades.value(Uuid(*slip, R::iModalidad)).codigo;
        t.obraSocial = obras.value(Uuid(*slip, R::iObraSocial)).codigo;
        t.siniestrado = siniestrados.value(Uuid(*slip, R::iSiniestrado)).codigo;
        t.tipoEmpleadorEmpresa = tipoEmpleador;

        const TFixedWidthRecord record = LineaF931(*slip, t);
        std::vector<TFieldFault> faults = record.Faults();
        const QString cuil = CuitDigits(slip->Basic(R::iCuil)->GetAsString().trimmed());
        const bool invalid = std::any_of(faults.begin(), faults.end(), [](const TFieldFault& f) { return f.field == 1; });
        if (!invalid && cuils.value(cuil) > 1) faults.insert(faults.begin(), {1, kCuilRepetido});
        const QString who = QStringLiteral("Empleado: ") + e.legajo + QStringLiteral(" - ") + e.nombre;
        for (const TFieldFault& f : faults)
            archivo.faults << who + QStringLiteral(", campo ") + QString::number(f.field) + QStringLiteral(" (") +
                                  FuenteCampoF931(f.field) + QStringLiteral("): ") + f.reason;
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

int TCaExportacionF931::Execute(TSystemObject* object) {
    auto* run = dynamic_cast<TLiquidacionF931*>(object);
    if (!run) return 0;
    TArchivoF931 archivo;
    if (!ArmarArchivoF931(*run, archivo)) return 0;
    if (!archivo.faults.isEmpty()) {
        ErrorMessage(kExportacionF931Rechazada + QChar('\r') + archivo.faults.join(QChar('\r')));
        return 0;
    }
    QString fileName = NombreArchivoF931(*run);
    if (!AskSaveFileName(QStringLiteral("Seleccione el Destino"), QStringLiteral("TXT"), fileName)) return 0;
    TModalProgress progress(Caption, QString());
    const auto report = [&](const QString& text, int percent) {
        run->ReportProgress(text, percent);
        progress.Update(text, percent);
    };
    const qint64 n = archivo.lines.size();
    for (qint64 k = 0; k < n; ++k) {
        report(QStringLiteral("Recibo F931 de ") + archivo.nombres[static_cast<size_t>(k)] + QStringLiteral("..."),
               k == 0 ? 0 : PorcentajeF931(k - 1, n));
        if (progress.Cancelled()) return 0;  // nothing written
    }
    QString reason;
    if (!WriteLatin1Lines(fileName, archivo.lines, reason)) {
        progress.Close();
        ErrorMessage(QStringLiteral("No se pudo grabar el archivo ") + QDir::toNativeSeparators(fileName) +
                     QStringLiteral(": ") + reason);
        return 0;
    }
    report(QStringLiteral("Exportación completada!"), 100);
    progress.Close();
    InfoMessage(QStringLiteral("Se completó la exportación con éxito."));
    return 0;
}

}  // namespace tarvelo
