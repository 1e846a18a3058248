/*
 * Declares the permission task object kept in table TAREAS and the routine that adds tasks to it.
 * UpgradeData brings older data forward in steps chosen by the stored version, and its last step
 * registers a task through that same routine. RegistrarTareaDePermiso fills one object under the
 * task's key and saves it.
 */
#include "Framework/Modules/TareasDePermisos.h"

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

void TTareasDePermisos::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Tareas de Permisos");
    TableName = QStringLiteral("TAREAS");
    DisplayFields = QStringLiteral("NOMBRE");
    ClassVersion = 3;
    AddStringProperty(QStringLiteral("NOMBRE"), 50);
    AddIntegerProperty(QStringLiteral("ORDEN"));
    AddAutoIncrementalProperty(QStringLiteral("IDENTIFICADOR"), false, 0);
    AddStringProperty(QStringLiteral("ESTADO"), 1, TValue(QStringLiteral("A")))->Visible = false;
    AddUnicityConstraint({QStringLiteral("IDENTIFICADOR")});
    AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
}

void TTareasDePermisos::UpgradeData(int storedVersion) {
    // The two version tests are independent: a stored version of 0 runs both steps, 1 or 2 runs
    // just the second, and 3 runs neither.
    if (storedVersion <= 0) {
        if (TSystemDataManager* manager = TSystemDataManager::Global()) {
            TSystemData* data = manager->AcquireData();
            // Tasks of older databases carry their number only in ORDEN.
            const qint64 before = manager->FailureCount();
            data->ExecDts(0, QStringLiteral("UPDATE TAREAS SET IDENTIFICADOR=ORDEN WHERE IDENTIFICADOR IS NULL"));
            // ForgiveFailure is called just when this UPDATE raised the count, so failures counted
            // earlier do not trigger it.
            if (manager->FailureCount() != before) manager->ForgiveFailure();
            data->Commit();
            manager->ReleaseData(data);
        }
    }
    if (storedVersion < 3)
        RegistrarTareaDePermiso(7, QStringLiteral("AUDITORIA"), 7, QStringLiteral("Auditar Registros"));
}

bool RegistrarTareaDePermiso(int orden, const QString& clave, double identificador, const QString& nombre) {
    auto task = SystemObjectFactory().Create<TTareasDePermisos>(nullptr, clave);
    // The key doubles as the row's UUID, so registering the same `clave` again addresses the same
    // row.
    task->Uuid = clave;
    task->BasicProperty(QStringLiteral("NOMBRE"))->SetValue(TValue(nombre));
    task->BasicProperty(QStringLiteral("ORDEN"))->SetValue(TValue(qint64(orden)));
    task->BasicProperty(QStringLiteral("IDENTIFICADOR"))->SetValue(TValue(identificador));
    return task->SaveObject();
}

}  // namespace tarvelo
