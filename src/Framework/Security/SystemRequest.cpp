/*
 * Defines the system request: its fields, its list filter, its defaults and the queries for the
 * users it can be assigned to. DeclareProperties builds the fields and hooks the two queries to
 * the assignee field. ApplyNewDefaults then fills in requester and date, both there and for each
 * new item, and BeforeSave moves a pending request on once it has an assignee. The task that the
 * queries look for is registered by UpgradeData.
 */
#include "Framework/Security/SystemRequest.h"

#include <QObject>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/SecurityData.h"
#include "Framework/Security/SystemRequestEntry.h"
#include "Framework/Security/Users.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

// One constant serves both UpgradeData, which registers the task, and the assignee queries, which
// pass it as :TAREA, so the two cannot drift apart.
const QString kSystemsUserTask = QStringLiteral("USUARIO_SISTEMAS");

namespace {

// Deleted users are left out: a request given to one would never be seen.
const QString kSystemsUsersFrom = QStringLiteral(
    "FROM USUARIOS U "
    "INNER JOIN USUARIOS_PERFILES UP ON (UP.UUID_USUARIO=U.UUID AND UP.ESTADO='A') "
    "INNER JOIN PERFILES_DE_USUARIOS P ON (P.UUID=UP.UUID_PERFIL AND P.ESTADO='A') "
    "INNER JOIN PERFILES_TAREAS PT ON (PT.UUID_PERFIL=P.UUID AND PT.ESTADO='A' AND PT.UUID_TAREA=:TAREA) "
    "WHERE U.ESTADO='A'");

// Letters and captions pair up by position: in TIPO, "EAD" makes E "Error de Sistema", A "Agregar
// al Sistema" and D "Error de Datos". A new code therefore needs its caption at the same place.
// The property is returned so that callers can chain further settings.
TStringCodeProperty* Code(TSystemObject& o, const char* name, const QString& codes, const QStringList& captions,
                          const char* defaultCode) {
    TStringCodeProperty* p =
        o.AddStringCodeProperty(QString::fromLatin1(name), codes, captions, TValue(QString::fromLatin1(defaultCode)));
    return p;
}

}  // namespace

void TSolicitudDeSistema::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Solicitud De Sistema");
    TableName = QStringLiteral("SOLICITUD_DE_SISTEMA");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 15;
    CanChangeFilter = false;
    AddAutoIncrementalProperty(QStringLiteral("NUMERO"), true, 0)->SetRequired(true);
    AddLinkedObjectProperty(QStringLiteral("SOLICITANTE"), TUsuarios::StaticClass())->SetRequired(true);
    Code(*this, "TIPO", QStringLiteral("EAD"),
         {QStringLiteral("Error de Sistema"), QStringLiteral("Agregar al Sistema"), QStringLiteral("Error de Datos")},
         "A")
        ->SetRequired(true);
    Code(*this, "PRIORIDAD", QStringLiteral("BMAU"),
         {QStringLiteral("Baja"), QStringLiteral("Media"), QStringLiteral("Alta"), QStringLiteral("Urgente")}, "B")
        ->SetRequired(true);
    AddDoubleProperty(QStringLiteral("AVANCE"), 0, 0)->ReadOnly = true;
    AddDateTimeProperty(QStringLiteral("FECHA_SOLICITUD"))->ReadOnly = true;
    AddDateTimeProperty(QStringLiteral("FECHA_ESTIMADA_FINALIZACION"));
    AddDateTimeProperty(QStringLiteral("FECHA_ACORDADA_FINALIZACION"));
    AddDateTimeProperty(QStringLiteral("FECHA_CIERRE"))->ReadOnly = true;
    AddStringProperty(QStringLiteral("DESCRIPCION"), 2000)->SetRequired(true);
    AddImageProperty(QStringLiteral("CAPTURA"));
    // These letters are also written into the "&Activas" condition below (P, A and E), into
    // BeforeSave and into the entries' NUEVO_ESTADO_SOLICITUD, so a change here has to be carried
    // there.
    Code(*this, "ESTADO_SOLICITUD", QStringLiteral("PAEFBD"),
         {QStringLiteral("Pendiente de Asignación"), QStringLiteral("Asignada"), QStringLiteral("En Proceso"),
          QStringLiteral("Finalizado"), QStringLiteral("Anulado por el solicitante"),
          QStringLiteral("Descartado por Sistemas")},
         "P")
        ->SetRequired(true);
    AddEmbededListProperty(QStringLiteral("NOVEDADES"), QStringLiteral("SOLICITUD_DE_SISTEMA"),
                           TSolicitudDeSistemaNovedad::StaticClass());
    AddTimeProperty(QStringLiteral("TIEMPO_ESTIMADO"));
    AddTimeProperty(QStringLiteral("TIEMPO_UTILIZADO"));
    AddIntegerProperty(QStringLiteral("PRIORIDAD_ASIGNADA"), 5);
    TLinkedObjectProperty* assignee = AddLinkedObjectProperty(QStringLiteral("ASIGNADO_A"), TUsuarios::StaticClass());
    // Count and list share the same FROM text and both use DISTINCT, so the number announced
    // agrees with the users loaded.
    assignee->OnCandidateCount = [](TLinkedObjectProperty*, int& count) { count = CountSystemsUsers(); };
    assignee->OnLoadCandidates = ListSystemsUsers;
    // This hidden field is the state of the record (active or deleted), apart from
    // ESTADO_SOLICITUD, which is the progress of the request.
    Code(*this, "ESTADO", QStringLiteral("AD"), {QStringLiteral("Activo"), QStringLiteral("Borrado")}, "A")->Visible =
        false;
    AddStringProperty(QStringLiteral("RESOLUCION"), 2000);

    // each user lists the requests he raised
    OnGetBrowseCondition = [](TSystemObject*, QString& condition) {
        condition =
            QStringLiteral(" A_.SOLICITANTE=") + SqlQuoted(TSystemDataManager::GlobalOperatorUuid()) + QChar(' ');
    };
    // The operator's UUID becomes fixed text in the filter conditions at this point, whereas the
    // browse condition above reads it again at each call.
    const QString me = SqlQuoted(TSystemDataManager::GlobalOperatorUuid());
    TSystemObjectFilter* filter = Filters().AddFilter(QStringLiteral("General"));
    struct TCondition {
        QString sql;
        const char* caption;
        bool visible;
        bool checked;
    };
    // The two flags are independent: a condition can start checked without being visible, as
    // "Asignados a mi" does.
    const TCondition conditions[] = {
        {QStringLiteral(" A_.SOLICITANTE=") + me + QChar(' '), "&Propias", false, false},
        {QStringLiteral(" A_.ESTADO_SOLICITUD IN ('P','A','E') "), "&Activas", true, true},
        {QStringLiteral(" A_.ASIGNADO_A=") + me + QChar(' '), "Asignados a mi", false, true},
        {QStringLiteral(" A_.ASIGNADO_A IS NULL "), "Sin Asignar", true, false},
    };
    for (const TCondition& c : conditions) {
        TSystemObjectFilterParam* param = filter->AddSqlCondition(c.sql, QString::fromUtf8(c.caption), false);
        param->Visible = c.visible;
        param->InitiallyChecked = c.checked;
    }
    Filters().Select(Filters().Count() - 1);
    // This comes last because it finds the fields by name, so they must have been declared.
    ApplyNewDefaults();
}

// Runs at declaration and again for each new item, so it must be repeatable. The requester is set
// only while it is blank, spaces included, and only when an operator is known.
void TSolicitudDeSistema::ApplyNewDefaults() {
    // the requester and the date of a new request
    if (auto* requester = dynamic_cast<TLinkedObjectProperty*>(PropertyByName(QStringLiteral("SOLICITANTE"))))
        if (requester->GetLinkedUuid().trimmed().isEmpty() && !TSystemDataManager::GlobalOperatorUuid().isEmpty())
            requester->SetLinkedUuid(TSystemDataManager::GlobalOperatorUuid());
    if (TBasicProperty* date = BasicProperty(QStringLiteral("FECHA_SOLICITUD"))) {
        // The default moves to the present time on each run, but the value is written only while
        // it is null, so a date already there is kept.
        date->SetDefaultValue(TValue::FromDateTime(TClock::Now()));
        if (date->IsNull()) date->SetAsDateTime(TClock::Now());
    }
}

void TSolicitudDeSistema::PrepareNewItem() {
    // The base class prepares the item first, so that the defaults fill only what it leaves blank.
    TSystemObject::PrepareNewItem();
    ApplyNewDefaults();
}

void TSolicitudDeSistema::AfterShowData() {
    // The resolution is hidden while the request is new. FindControl hands back a plain QObject,
    // so visibility is set through the property name, with no need for the widget's type.
    if (QObject* resolution = FindControl(QStringLiteral("RESOLUCION")))
        resolution->setProperty("visible", WindowMode != wmNew);
    // The priority chosen when the request was raised is locked on later edits; PRIORIDAD_ASIGNADA
    // is a separate field and is not touched.
    if (WindowMode == wmEdit) PropertyByName(QStringLiteral("PRIORIDAD"))->SetReadOnly(true);
    TSystemObject::AfterShowData();
}

void TSolicitudDeSistema::BeforeSave(bool& cancel) {
    TSystemObject::BeforeSave(cancel);
    // Only state P is changed. A request in E or F keeps its state when it gets another assignee,
    // and taking the assignee away from one in A does not bring it back to P.
    auto* assignee = dynamic_cast<TLinkedObjectProperty*>(PropertyByName(QStringLiteral("ASIGNADO_A")));
    TBasicProperty* state = BasicProperty(QStringLiteral("ESTADO_SOLICITUD"));
    if (assignee && state && !assignee->GetLinkedUuid().trimmed().isEmpty() &&
        state->GetAsString() == QLatin1String("P"))
        state->SetAsString(QStringLiteral("A"));
}

void TSolicitudDeSistema::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // Data stored at version 7 or lower gets the task registered; from version 8 on this step is
    // skipped.
    if (storedVersion < 8) RegistrarTareaDePermiso(11, kSystemsUserTask, 11, QStringLiteral("Usuario de Sistemas"));
}

int TSolicitudDeSistema::CountSystemsUsers() {
    TReadScope data(nullptr, 0);
    if (!data) return 0;
    // A user who holds the task through two active profiles appears in two joined rows, and
    // DISTINCT counts him once.
    const qint64 count = CountParameterized(*data, QStringLiteral("SELECT COUNT(DISTINCT U.UUID) ") + kSystemsUsersFrom,
                                            {kSystemsUserTask});
    // A failed query returns -1, which becomes 0 here, the same answer as when there is no
    // connection.
    return static_cast<int>(qMax<qint64>(count, 0));
}

void TSolicitudDeSistema::ListSystemsUsers(TLinkedObjectProperty*, TUuidItems& items) {
    // Clearing comes before the connection check, so a failure leaves an empty list and not the
    // candidates of an earlier load.
    items.Clear();
    TReadScope data(nullptr, 0);
    if (!data) return;
    RunParameterized(*data, QStringLiteral("SELECT DISTINCT U.UUID, U.NOMBRE ") + kSystemsUsersFrom, {kSystemsUserTask},
                     [&](TSystemDataSet& ds) { items.Add(ds.FieldAsString(0), ds.FieldAsString(1)); });
}

}  // namespace tarvelo
