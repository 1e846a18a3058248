/*
 * Holds the workstation row that owns the printer assignments and fills in what it lacks.
 * PrepareWorkstationPrinters first reads the workstation's key and the active roles without an
 * assignment, and closes that read scope before it writes. The writing goes through the object
 * model in one seeding call, which creates the row if needed and adds an item per missing role.
 * Callers get the row's key, or an empty string when there is none. OperatorMayConfigurePrinters
 * answers the permission question separately, and preparing does not ask it.
 */
#include "Vouchers/ImpresorasDelEquipo.h"

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/Workstation.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Security/Users.h"
#include "Payroll/Model/ModelSupport.h"
#include "Vouchers/ImpresoraDelSistema.h"
#include "Vouchers/ImpresoraDelEquipo.h"

namespace tarvelo {

const QString kSinPermisoImpresorasDelEquipo =
    QStringLiteral("No tiene permiso para configurar las impresoras de este equipo.");
const QString kImpresorasDelEquipoNoPreparadas =
    QStringLiteral("No se pudo preparar la configuración de impresoras de este equipo.\rVuelva a intentarlo.");

namespace {

// Positions used by the getters; they must follow the order of the Add calls in DeclareProperties.
enum : int { kEqpComputadoraNombre = 0, kEqpComputadoraDominio, kEqpImpresoras, kEqpEstado };
// Sets the size of both name properties and also cuts the computer name before the lookup. A name
// of 60 characters is therefore stored and searched by the same first 50; cutting it in only one
// place would miss the stored row.
constexpr int kEqpNameSize = 50;

// The order makes the choice repeatable: should several active rows carry the same name, the
// caller takes the first key.
const QString kWorkstationSql =
    QStringLiteral("SELECT UUID FROM CONFIGURACION_PRN_EQP WHERE COMPUTADORA_NOMBRE=? AND ESTADO='A' ORDER BY UUID");
// The active roles without an active assignment on the workstation.
const QString kMissingRolesSql = QStringLiteral(
    "SELECT S.UUID FROM CONFIGURACION_PRN_SYS S WHERE S.ESTADO='A' AND NOT EXISTS (SELECT 1 FROM "
    "CONFIGURACION_PRN_CMP C WHERE C.EQUIPO=? AND C.IMPRESORA=S.UUID AND C.ESTADO='A') ORDER BY S.UUID");

// The first column of every row of `sql` with its one '?' bound to `value`; false when
// the query failed (the data layer told it).
bool ReadWorkstationKeys(TSystemData& data, const QString& sql, const QString& value, QStringList& keys) {
    // The current count serves as the index of a further data set, apart from those already open.
    // It is closed below whether or not the query succeeded.
    const int n = data.DataSetCount();
    const bool ok = data.OpenPrepared(n, sql, {TFbValue::FromText(value)}, [&] {
        // Builds the statement with the value written in, while the query itself gets the value as
        // a parameter. A copy is needed because replace() changes the string in place; it also
        // replaces every '?', so sql may hold only one.
        QString shown = sql;
        return shown.replace(QChar('?'), SqlQuoted(value));
    });
    if (ok)
        for (TSystemDataSet& rows = data.GetDataSet(n); !rows.Eof(); rows.Next())
            keys << rows.FieldAsString(0).trimmed();
    data.CloseDataSet(n);
    return ok;
}

}  // namespace

const TSystemObjectClass& ImpresorasDelEquipoClass() { return TImpresorasDelEquipo::StaticClass(); }

void TImpresorasDelEquipo::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Impresoras del Equipo");
    TableName = QStringLiteral("CONFIGURACION_PRN_EQP");
    ClassVersion = 3;
    AddStringProperty(QStringLiteral("COMPUTADORA_NOMBRE"), kEqpNameSize);
    AddStringProperty(QStringLiteral("COMPUTADORA_DOMINIO"), kEqpNameSize);
    TEmbededListProperty* list = AddEmbededListProperty(QStringLiteral("IMPRESORAS"), QStringLiteral("EQUIPO"),
                                                        TImpresoraDelEquipo::StaticClass());
    list->OrderPropertyName = QStringLiteral("IMPRESORA");
    // Together with the next line this keeps the list at one item per role, as
    // PrepareWorkstationPrinters creates them.
    list->CanAdd = false;
    list->CanDelete = false;
    AddEstadoProperty(*this);
}

void TImpresorasDelEquipo::BeforeSave(bool& cancel) {
    TSystemObject::BeforeSave(cancel);
    TEmbededListProperty* list = GetImpresoras();
    // Passes the step on to the items, whose own BeforeSave clears the prompt text from ASIGNADA.
    // A list that was not loaded is left alone, so saving does not load it.
    if (!list->IsLoaded()) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        bool itemCancel = false;
        list->GetItem(i)->BeforeSave(itemCancel);
    }
}

TBasicProperty* TImpresorasDelEquipo::GetComputadoraNombre() const {
    return DeclaredProperty(*this, kEqpComputadoraNombre);
}
TBasicProperty* TImpresorasDelEquipo::GetComputadoraDominio() const {
    return DeclaredProperty(*this, kEqpComputadoraDominio);
}
TEmbededListProperty* TImpresorasDelEquipo::GetImpresoras() const {
    return DeclaredProperty<TEmbededListProperty>(*this, kEqpImpresoras);
}
TStringCodeProperty* TImpresorasDelEquipo::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, kEqpEstado);
}

QString PrepareWorkstationPrinters(TSystemDataManager& manager, const QString& computer) {
    const QString name = computer.trimmed().left(kEqpNameSize);
    if (name.isEmpty() || !manager.IsConnected()) return QString();
    // Read before any work of its own, so it tells whether someone else's transaction is open on
    // this manager.
    const bool otherWorkPending = manager.Transaction() && manager.Transaction()->IsActive();
    QStringList workstations, missing;
    {
        TReadScope data(nullptr, 0, &manager);
        if (!data) return QString();
        if (!ReadWorkstationKeys(*data, kWorkstationSql, name, workstations)) return QString();
        // value(0) is empty when no workstation was found; the roles read then go to the row
        // created below. If this query fails, the key already found is still returned.
        if (!ReadWorkstationKeys(*data, kMissingRolesSql, workstations.value(0), missing)) return workstations.value(0);
    }
    // Writes only when something is lacking and no other transaction is open. A known workstation
    // with two roles missing keeps its key but gains nothing while other work is pending; an
    // unknown one then gives an empty string.
    if ((!workstations.isEmpty() && missing.isEmpty()) || otherWorkPending) return workstations.value(0);

    QString uuid;
    const bool saved = SeedInOneTransaction(
        [&](TSystemData& data) {
            auto workstation =
                SystemObjectFactory().Create<TImpresorasDelEquipo>(nullptr, workstations.value(0), &data);
            // Only a new row gets its name and domain; an existing one keeps what it has and just
            // gains the missing items.
            if (workstation->IsNew) {
                workstation->InitNewObject();
                workstation->GetComputadoraNombre()->SetAsString(name);
                workstation->GetComputadoraDominio()->SetAsString(LocalDomainName().left(kEqpNameSize));
            }
            TEmbededListProperty* list = workstation->GetImpresoras();
            // Loaded before adding, so the new items join the assignments already stored.
            list->Load(&data);
            // Each item links this workstation to one role and sets no printer name, so the
            // operator still has to choose one.
            for (const QString& role : missing) {
                auto* item = static_cast<TImpresoraDelEquipo*>(list->AddNew());
                item->InitNewObject();
                item->GetEquipo()->SetLinkedUuid(workstation->Uuid);
                item->GetImpresora()->SetLinkedUuid(role);
            }
            uuid = workstation->Uuid;
            return workstation->SaveObject(&data);
        },
        &manager);
    // After a failed save the new key must not be handed out, so the one read earlier is returned,
    // which is empty if there was no row.
    return saved ? uuid : workstations.value(0);
}

// Refuses when there is no manager or no operator. An administrator passes without holding the
// task; others need CONFIG_PRN_CMP, which TImpresoraDelSistema registers on a new database.
bool OperatorMayConfigurePrinters() {
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager || manager->OperatorUuid.trimmed().isEmpty()) return false;
    return OperatorIsAdministrator() || UserHoldsTask(manager->OperatorUuid, kTareaImpresorasDelEquipo, manager);
}

}  // namespace tarvelo
