/*
 * Runs one pay concept over many employees of a company, as a shared process with two variants.
 * Choosing the company loads its active employees into listado_, the buttons and the view change
 * the ticks there, and Execute hands the ticked keys to Aplicar inside a single transaction. The
 * base class holds the loading, ticking, locking and commit logic, while the two derived classes
 * supply the texts and the database step. listado_ is the one copy of the ticks: code that changes
 * it in bulk calls ListadoCambiado afterwards so that the view follows.
 */
#include "Payroll/Calculation/ConceptoPersonalMasivo.h"

#include <QHash>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/PersonalConcepto.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

namespace {
// Positions used by the getters below; they have to keep the order in which DeclareProperties adds
// CONCEPTO, EMPRESA and the state property, or a getter would fetch the wrong one.
enum : int { iConcepto = 0, iEmpresa, iEstado };

const QString kSinEmpresa = QStringLiteral("Debe indicar la empresa de los empleados.");
const QString kProcesando = QStringLiteral("Procesando ");

// The message of the failure the data layer noted last.
void InformarFalla(TSystemData& data) {
    // An empty error text is replaced by a general sentence, so the operator is not shown a blank
    // message.
    const QString message = data.Manager().LastError();
    ErrorMessage(message.isEmpty() ? QStringLiteral("No se pudo completar el proceso.") : message);
}
}  // namespace

void TConceptoPersonalMasivo::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = Textos().caption;
    ClassVersion = 1;
    AddLinkedObjectProperty(QStringLiteral("CONCEPTO"), TConcepto::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass());
    AddEstadoProperty(*this);
    // Hooked up last, because GetEmpresa() finds the property by position and it must have been
    // added by then.
    GetEmpresa()->SetOnChange([this](TSystemProperty*) { CargarEmpleados(); });
}

// The base has empty texts and task number 0, which keeps UpgradeData from registering a
// permission task for it.
const TConceptoMasivoTextos& TConceptoPersonalMasivo::Textos() const {
    static const TConceptoMasivoTextos none;
    return none;
}

// Returning false makes Execute roll back, so a class that does not override this step changes
// nothing.
bool TConceptoPersonalMasivo::Aplicar(TSystemData&, const QStringList&, const QString&) { return false; }

void TConceptoPersonalMasivo::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    const TConceptoMasivoTextos& t = Textos();
    // Registers the permission task when the stored version is 0 or lower; a class already stored
    // at version 1 skips it. The task number goes in as 881 for the addition and 882 for the
    // removal.
    if (storedVersion <= 0 && t.tarea != 0) RegistrarTareaDePermiso(t.tarea, t.claveTarea, t.tarea, t.caption);
}

TLinkedObjectProperty* TConceptoPersonalMasivo::GetConcepto() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iConcepto);
}
TLinkedObjectProperty* TConceptoPersonalMasivo::GetEmpresa() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iEmpresa);
}
TStringCodeProperty* TConceptoPersonalMasivo::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstado);
}

// Null when there is no frame yet or the frame does not implement the interface, which is why the
// callers test the result before using it.
IEmpleadosListados* TConceptoPersonalMasivo::Vista() const { return dynamic_cast<IEmpleadosListados*>(Frame()); }

void TConceptoPersonalMasivo::CargarEmpleados() {
    const QString empresa = GetEmpresa()->GetLinkedUuid().trimmed();
    if (empresa.isEmpty()) return;
    listado_.clear();
    // The view is told about the emptied list first. It reuses its rows when the counts match, so
    // this call makes it drop the old company's rows before the new ones arrive.
    if (IEmpleadosListados* vista = Vista()) vista->ListadoCambiado();
    // The company stays fixed while its employees are being read, so the rows cannot end up
    // belonging to a different choice.
    GetEmpresa()->SetReadOnly(true);
    {
        TReadScope scope(nullptr);
        if (scope) {
            TSystemData& data = *scope;
            const int n = data.DataSetCount();
            // Lists employees with activo 'T' and estado 'A' whose company row exists. The order
            // is that of legajo in the database, and it becomes the row order of the view, which
            // SetMarcado relies on.
            if (data.OpenDts(n, QStringLiteral("select p.uuid, p.legajo, p.nombre from empleados p inner join empresas "
                                               "e on (p.empresa=e.uuid) where e.uuid=") +
                                    SqlQuoted(empresa) +
                                    QStringLiteral(" and p.activo='T' and p.estado='A' order by p.legajo"))) {
                for (TSystemDataSet& rows = data.GetDataSet(n); !rows.Eof(); rows.Next())
                    listado_.push_back({rows.FieldAsString(0).trimmed(),
                                        rows.FieldAsString(1) + QStringLiteral(" - ") + rows.FieldAsString(2), false});
            }
            // Closed whether or not the query opened; after a failed query the list simply stays
            // empty.
            data.CloseDataSet(n);
        }
    }
    GetEmpresa()->SetReadOnly(false);
    if (IEmpleadosListados* vista = Vista()) vista->ListadoCambiado();
}

// Called by the view when the operator ticks a row, so it does not notify the view back. An index
// outside the list, such as -1 for a row that was not found, is ignored.
void TConceptoPersonalMasivo::SetMarcado(int index, bool marcado) {
    if (index >= 0 && index < static_cast<int>(listado_.size())) listado_[index].marcado = marcado;
}

int TConceptoPersonalMasivo::Marcados() const {
    int n = 0;
    for (const TEmpleadoListado& e : listado_) n += e.marcado ? 1 : 0;
    return n;
}

// The bulk buttons change listado_ first and then let the view redraw from it, so the model
// decides what is ticked and the widget only mirrors it.
void TConceptoPersonalMasivo::btnTodosClick() {
    for (TEmpleadoListado& e : listado_) e.marcado = true;
    if (IEmpleadosListados* vista = Vista()) vista->ListadoCambiado();
}

void TConceptoPersonalMasivo::btnNingunoClick() {
    for (TEmpleadoListado& e : listado_) e.marcado = false;
    if (IEmpleadosListados* vista = Vista()) vista->ListadoCambiado();
}

void TConceptoPersonalMasivo::btnInvertirClick() {
    for (TEmpleadoListado& e : listado_) e.marcado = !e.marcado;
    if (IEmpleadosListados* vista = Vista()) vista->ListadoCambiado();
}

void TConceptoPersonalMasivo::btnDiasClick() { MarcarPorTipoHorario(QStringLiteral("D")); }
void TConceptoPersonalMasivo::btnHorasClick() { MarcarPorTipoHorario(QStringLiteral("H")); }

// Adds ticks without removing any: pressing the 'D' button and then the 'H' button leaves both
// groups ticked. The hours kind is not kept in listado_, so it is read again here and matched by
// uuid.
void TConceptoPersonalMasivo::MarcarPorTipoHorario(const QString& tipo) {
    if (listado_.empty()) return;
    // the kind of hours of every listed employee, read in one query of their company
    QHash<QString, QString> tipos;
    {
        TReadScope scope(nullptr);
        if (!scope) return;
        TSystemData& data = *scope;
        const int n = data.DataSetCount();
        // Reads the whole company without the active filter; rows of employees that are not listed
        // are never looked up, so they do no harm.
        if (data.OpenDts(n, QStringLiteral("SELECT UUID, TIPO_HORARIO FROM EMPLEADOS WHERE EMPRESA=") +
                                SqlQuoted(GetEmpresa()->GetLinkedUuid().trimmed()))) {
            for (TSystemDataSet& rows = data.GetDataSet(n); !rows.Eof(); rows.Next())
                tipos.insert(rows.FieldAsString(0).trimmed(), rows.FieldAsString(1).trimmed());
        }
        data.CloseDataSet(n);
    }
    // A uuid missing from the map yields an empty string, which equals neither 'D' nor 'H'. After
    // a failed query the map is empty and the ticks stay as they were. Keys are trimmed on both
    // sides so that padding cannot spoil the match.
    for (TEmpleadoListado& e : listado_)
        if (tipos.value(e.uuid) == tipo) e.marcado = true;
    if (IEmpleadosListados* vista = Vista()) vista->ListadoCambiado();
}

void TConceptoPersonalMasivo::BeforeShowData() {
    TSystemObject::BeforeShowData();
    const QString unica = EmpresaActivaUnica();
    if (unica.isEmpty()) return;
    GetEmpresa()->SetLinkedUuid(unica);  // no change event while the data is being shown
    // Loaded by hand, since the change handler that normally does it is not run at this point.
    CargarEmpleados();
}

void TConceptoPersonalMasivo::AfterShowData() {
    TSystemObject::AfterShowData();
    if (IEmpleadosListados* vista = Vista()) vista->SetTitulo(Textos().titulo);
}

// A list loaded while there was no frame had no view to notify, so a newly created frame draws the
// current one here.
void TConceptoPersonalMasivo::AfterFrameCreated() {
    TSystemObject::AfterFrameCreated();
    if (IEmpleadosListados* vista = Vista()) vista->ListadoCambiado();
}

// Checks concept, company and ticks in that order, and leaves before anything is locked if one is
// missing. The return value is 0 on success and failure alike, so a caller cannot learn the
// outcome from it.
int TConceptoPersonalMasivo::Execute() {
    TSystemObject::Execute();
    const TConceptoMasivoTextos& t = Textos();
    const QString concepto = GetConcepto()->GetLinkedUuid().trimmed();
    if (concepto.isEmpty()) {
        ErrorMessage(t.sinConcepto);
        return 0;
    }
    if (GetEmpresa()->GetLinkedUuid().trimmed().isEmpty()) {
        ErrorMessage(kSinEmpresa);
        return 0;
    }
    // Also the divisor of the progress percentage below, so the zero case has to leave first.
    const int marcados = Marcados();
    if (marcados == 0) {
        ErrorMessage(t.sinMarcas);
        return 0;
    }

    // Concept, company and list stay locked while the keys are gathered and written. There is no
    // return between here and the unlocking further down; a new early exit would leave the form
    // locked.
    GetConcepto()->SetReadOnly(true);
    GetEmpresa()->SetReadOnly(true);
    IEmpleadosListados* vista = Vista();
    if (vista) vista->SetListadoHabilitado(false);

    QStringList personal;
    int n = 0;
    for (const TEmpleadoListado& e : listado_) {
        if (!e.marcado) continue;
        ++n;
        // Percentage over the ticked employees, not the listed ones: three ticked give 33, 67 and
        // 100. Exact halves go to the even number, so the first of eight, 12.5, shows 12. This
        // loop gathers keys; the writing follows it.
        ReportProgress(kProcesando + e.texto, static_cast<int>(RoundHalfEven(100.0 * n / marcados)));
        personal << e.uuid;
    }

    // all or nothing: one transaction, committed only when every step went through
    bool hecho = false;
    {
        TDataScope scope(nullptr);
        if (scope) {
            TSystemData& data = *scope;
            data.StartTransaction();
            // Both derived steps show their own error before returning false, so this branch rolls
            // back without a second message.
            if (!Aplicar(data, personal, concepto)) {
                data.Rollback();
            } else if (!data.Commit()) {
                InformarFalla(data);
            } else {
                hecho = true;
            }
        }
    }
    // Shown after the data scope has ended, and just when the commit succeeded.
    if (hecho) InfoMessage(t.completado);

    GetEmpresa()->SetReadOnly(false);
    GetConcepto()->SetReadOnly(false);
    // The view is asked for again instead of reusing the earlier pointer, in case the frame went
    // away during the work.
    if ((vista = Vista())) vista->SetListadoHabilitado(true);
    // Cleared after a failed run too, so the next run stops at the concept check until one is
    // chosen again. The company and the ticks remain.
    GetConcepto()->SetLinkedUuid(QString());
    ReportProgress(QString(), 0);
    return 0;
}

// ======================================================================= the twins

const TConceptoMasivoTextos& TAgregadoDeConceptoPersonal::Textos() const {
    // Filled by position, so the values must follow the field order of TConceptoMasivoTextos.
    // Being static, it is built once and the returned reference stays valid.
    static const TConceptoMasivoTextos textos{
        QStringLiteral("Agregado de Concepto Personal"),
        QStringLiteral("AgregadoDeConceptoPersonal"),
        QStringLiteral("Selección de Empleados a agregar Concepto"),
        QStringLiteral("Debe indicar el concepto a agregar."),
        QStringLiteral("Debe seleccionar los empleados a agregar el concepto."),
        QStringLiteral("Se completó el agregado con éxito"),
        881,
        QStringLiteral("AGREGADO_CONCEPTO"),
    };
    return textos;
}

// Works in two passes: it first collects the employees lacking the concept, then creates an
// assignment for each. With three ticked and one already holding it, two are saved, so repeating
// the run adds no duplicates. An assignment in state 'D' does not count as held; a new row is
// created beside it.
bool TAgregadoDeConceptoPersonal::Aplicar(TSystemData& data, const QStringList& personal, const QString& concepto) {
    // the ticked employees that hold no live assignment of the concept
    QStringList faltan;
    const int n = data.DataSetCount();
    // The keys may be spread over several IN lists; their results accumulate in faltan, and the
    // data set is closed after each so that the same number can be opened again.
    for (const QString& lista : SqlInLists(personal)) {
        const QString sql = QStringLiteral("SELECT P.UUID FROM EMPLEADOS P WHERE P.UUID IN (") + lista +
                            QStringLiteral(
                                ") AND NOT EXISTS (SELECT 1 FROM EMPLEADOS_CONCEPTOS EC WHERE "
                                "EC.PERSONAL=P.UUID AND EC.CONCEPTO=") +
                            SqlQuoted(concepto) + QStringLiteral(" AND EC.ESTADO<>'D')");
        // This variant of the open reports failure by exception. It is caught here so that the
        // data set is closed and Execute gets the false it needs to roll back.
        try {
            data.OpenDtsRaising(n, sql);
        } catch (const TFbError& e) {
            data.CloseDataSet(n);
            ErrorMessage(e.Message());
            return false;
        }
        for (TSystemDataSet& rows = data.GetDataSet(n); !rows.Eof(); rows.Next())
            faltan << rows.FieldAsString(0).trimmed();
        data.CloseDataSet(n);
    }
    for (const QString& uuid : faltan) {
        // The pointer owns the object for one turn of the loop, so it is freed on the failure
        // return as well.
        std::unique_ptr<TPersonalConcepto> asignado = SystemObjectFactory().Create<TPersonalConcepto>();
        asignado->InitNewObject();
        asignado->GetPersonal()->SetLinkedUuid(uuid);
        asignado->GetConcepto()->SetLinkedUuid(concepto);
        // the save leaves the commit to this transaction; a failed one rolls it back whole
        if (!asignado->SaveObject(&data)) {
            InformarFalla(data);
            return false;
        }
    }
    return true;
}

const TConceptoMasivoTextos& TBorradoDeConceptoPersonal::Textos() const {
    static const TConceptoMasivoTextos textos{
        QStringLiteral("Borrado de Concepto Personal"),
        QStringLiteral("BorradoDeConceptoPersonal"),
        QStringLiteral("Selección de Empleados a borrar Concepto"),
        QStringLiteral("Debe indicar el concepto a borrar."),
        QStringLiteral("Debe seleccionar los empleados a borrar el concepto."),
        QStringLiteral("Se completó el borrado con éxito"),
        882,
        QStringLiteral("BORRADO_CONCEPTO"),
    };
    return textos;
}

// Removal is a change of state: rows are set to 'D' and stay in the table, which is the value the
// addition treats as not assigned. Ticked employees without the concept match no row, and that is
// not an error.
bool TBorradoDeConceptoPersonal::Aplicar(TSystemData& data, const QStringList& personal, const QString& concepto) {
    const int n = data.DataSetCount();
    for (const QString& lista : SqlInLists(personal)) {
        data.ExecDts(n, QStringLiteral("UPDATE EMPLEADOS_CONCEPTOS SET ESTADO='D' WHERE CONCEPTO=") +
                            SqlQuoted(concepto) + QStringLiteral(" AND PERSONAL IN (") + lista + QChar(')'));
        // The result is taken before the data set is closed. If a later list fails, the updates of
        // the earlier ones are undone by the rollback in Execute.
        const bool failed = data.Failed(n);
        data.CloseDataSet(n);
        if (failed) {
            InformarFalla(data);
            return false;
        }
    }
    return true;
}

}  // namespace tarvelo
