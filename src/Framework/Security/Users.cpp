/*
 * Keeps users and profiles as persistent objects and answers permission questions about them. The
 * checks go from a user through USUARIOS_PERFILES to PERFILES_DE_USUARIOS and on to
 * PERFILES_TAREAS, reading the database at each call, and the administrator test built on them
 * gates creating, editing and deleting in both classes. A typed password waits in memory in
 * TUsuarios, becomes a hash in CustomSave and is wiped after the commit. UpgradeData makes the
 * built-in profile and user; ClassStartHook turns leftover clear texts into hashes and gives the
 * built-in user a first password.
 */
#include "Framework/Security/Users.h"

#include <QObject>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/Validation.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/PasswordHash.h"
#include "Framework/Security/SecurityData.h"

namespace tarvelo {

// Both keys are UUIDs of stored rows, not login codes: the user 'ADMIN' is created with CODIGO
// 'A'. The repairs in TUsuarios::UpgradeData spell the same keys out in their SQL, so a change
// here has to be matched there and in existing databases.
const QString kAdminUser = QStringLiteral("ADMIN");
const QString kAdminProfile = QStringLiteral("ADMINS");
const QString kAdminsOnlyMessage = QStringLiteral("Esta operación está reservada a los administradores del sistema.");
const char* const kAdminPasswordVariable = "TARVELO_ADMIN_PASSWORD";
const char* const kAdminPasswordFileClause = "ADMINPASSWORDFILE";

namespace {

// The UUID is trimmed first, so a key that comes back padded with blanks still matches.
bool Is(const TSystemObject& object, const QString& key) { return object.Uuid.trimmed() == key; }

// Runs statements a database of an earlier version may refuse: each failure is
// logged by the data layer and does not keep the class version from being recorded.
void RunRepairs(const QStringList& statements) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager) return;
    TDataScope data(nullptr, 0, manager);
    if (!data) return;
    for (const QString& sql : statements) {
        const qint64 before = manager->FailureCount();
        data->ExecDts(0, sql);
        // Forgives just the failures this statement added: with 2 before and 4 after, n takes 4
        // and 3, and the 2 earlier ones stay counted.
        for (qint64 n = manager->FailureCount(); n > before; --n) manager->ForgiveFailure();
    }
    // One commit closes the whole list, after the last statement, whether or not some of them
    // failed.
    data->Commit();
}

// For an administrator the flags stay as they came, so a denial set earlier is not lifted. For
// anyone else the reason is shown here, which is why `silent` goes with `deny`.
void DenyToNonAdministrators(bool& deny, bool& silent) {
    if (OperatorIsAdministrator()) return;
    deny = true;
    silent = true;
    InfoMessage(kAdminsOnlyMessage);
}

// CODIGO is unique whatever its case: the login finds users by UPPER(CODIGO).
void ValidateUniqueCode(TSystemProperty* property, bool& valid) {
    auto* code = dynamic_cast<TBasicProperty*>(property);
    TSystemObject* owner = property->Owner();
    // An empty code passes here, as there is nothing to compare; SetRequired on CODIGO covers that
    // case.
    if (!code || !owner || code->IsNull() || code->GetAsString().isEmpty()) return;
    TReadScope data(nullptr, owner->DataSource);
    if (!data) return;
    // The object's own row is left out, or saving an existing user again would clash with itself.
    // Deleted users (ESTADO 'D') do not hold on to their code. Both sides are compared in upper
    // case: 'ana' is refused while another user has 'Ana'.
    const qint64 count = CountParameterized(
        *data,
        QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE UUID<>:UUID AND ESTADO<>'D' AND UPPER(CODIGO)=:CODIGO"),
        {owner->Uuid, UpperAsDatabase(code->GetAsString())});
    // Zero means the code is free. A negative count means the query failed, and the code is then
    // refused too, with its own message, since uniqueness could not be shown.
    if (count == 0) return;
    valid = false;
    property->SetErrorMessage(count < 0 ? QStringLiteral("No se pudo verificar que el código no esté en uso")
                                        : kDuplicateMessageStart + property->GetCaption() + QChar(')'));
}

}  // namespace

// ======================================================================= permission checks

namespace {

// Whether the user holds, through an active link to an active profile holding it through
// an active link, a task the condition on T (TAREAS) picks by :TAREA.
bool HoldsTaskWhere(const QString& userUuid, const QString& taskCondition, const QString& task,
                    TSystemDataManager* manager) {
    TReadScope data(nullptr, 0, manager);
    if (!data) return false;
    // The condition is joined into the SQL as text, so it must be a fixed literal like those of
    // the two callers below; the user and the task travel as bound values.
    const qint64 count = CountParameterized(
        *data,
        QStringLiteral("SELECT COUNT(*) FROM USUARIOS_PERFILES UP "
                       "INNER JOIN PERFILES_DE_USUARIOS P ON (P.UUID=UP.UUID_PERFIL AND P.ESTADO='A') "
                       "INNER JOIN PERFILES_TAREAS PT ON (PT.UUID_PERFIL=P.UUID AND PT.ESTADO='A') "
                       "WHERE UP.UUID_USUARIO=:USUARIO AND UP.ESTADO='A' AND ") +
            taskCondition,
        {userUuid.trimmed(), task});
    // A failed query gives a negative count and so denies, just as no row does.
    return count > 0;
}

}  // namespace

bool UserHoldsTask(const QString& userUuid, const QString& taskUuid, TSystemDataManager* manager) {
    // Blank keys are refused before any query, so an absent user or task cannot match a row.
    if (userUuid.trimmed().isEmpty() || taskUuid.trimmed().isEmpty()) return false;
    return HoldsTaskWhere(userUuid, QStringLiteral("PT.UUID_TAREA=:TAREA"), taskUuid.trimmed(), manager);
}

bool UserHoldsTaskNumber(const QString& userUuid, int number, TSystemDataManager* manager) {
    // Task numbers start at 1 for this check; zero and negatives are refused without a query.
    if (userUuid.trimmed().isEmpty() || number <= 0) return false;
    return HoldsTaskWhere(userUuid,
                          QStringLiteral("PT.UUID_TAREA IN (SELECT T.UUID FROM TAREAS T WHERE T.IDENTIFICADOR=:TAREA)"),
                          QString::number(number), manager);
}

bool OperatorMayDoTask(int number) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager || manager->OperatorUuid.trimmed().isEmpty()) return false;
    // Membership of 'ADMINS' is tested first and makes the task query unnecessary. It also decides
    // for numbers that guard no task: for 0 an administrator gets true, everyone else false.
    return OperatorIsAdministrator() || UserHoldsTaskNumber(manager->OperatorUuid, number, manager);
}

bool UserHoldsProfile(const QString& userUuid, const QString& profileUuid, TSystemDataManager* manager) {
    if (userUuid.trimmed().isEmpty() || profileUuid.trimmed().isEmpty()) return false;
    TReadScope data(nullptr, 0, manager);
    if (!data) return false;
    // The join to the profile is there for its state: a link that is still active to a profile
    // that is not counts for nothing.
    const qint64 count = CountParameterized(
        *data,
        QStringLiteral("SELECT COUNT(*) FROM USUARIOS_PERFILES UP "
                       "INNER JOIN PERFILES_DE_USUARIOS P ON (P.UUID=UP.UUID_PERFIL AND P.ESTADO='A') "
                       "WHERE UP.UUID_USUARIO=:USUARIO AND UP.UUID_PERFIL=:PERFIL AND UP.ESTADO='A'"),
        {userUuid.trimmed(), profileUuid.trimmed()});
    return count > 0;
}

bool OperatorIsAdministrator() {
    TSystemDataManager* manager = TSystemDataManager::Global();
    // With nobody logged in the operator's UUID is blank and UserHoldsProfile answers false. The
    // result is not cached: each call reads the links again.
    return manager && UserHoldsProfile(manager->OperatorUuid, kAdminProfile, manager);
}

// The environment variable wins over the file, which is not looked at when the variable has a
// value. On success the caller owns a clear text and has to wipe it after use, as ClassStartHook
// does.
bool ReadInitialAdminPassword(QString& password, QString& problem) {
    password = qEnvironmentVariable(kAdminPasswordVariable);
    if (!password.isEmpty()) {
        // nothing started from here inherits it
        qunsetenv(kAdminPasswordVariable);
        return true;
    }
    const QString file = ReadSetting(QString::fromLatin1(kAdminPasswordFileClause));
    if (file.isEmpty()) {
        problem = QStringLiteral("El usuario ADMIN no tiene contraseña y no se configuró la inicial (variable ") +
                  QString::fromLatin1(kAdminPasswordVariable) + QStringLiteral(" o cláusula ") +
                  QString::fromLatin1(kAdminPasswordFileClause) + QStringLiteral(" del archivo de configuración).");
        return false;
    }
    if (!ReadSecretFileLine(file, QStringLiteral("contraseña inicial del administrador"), password, problem))
        return false;
    // A file that could be read but gave an empty line counts as a failure; otherwise 'ADMIN'
    // would get the hash of an empty password.
    if (password.isEmpty()) {
        problem = QStringLiteral("El archivo de contraseña inicial del administrador está vacío: ") + file;
        return false;
    }
    return true;
}

// ======================================================================= profiles

void TPerfilesDeUsuarios::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Perfiles de Usuarios");
    TableName = QStringLiteral("PERFILES_DE_USUARIOS");
    DisplayFields = QStringLiteral("NOMBRE");
    HelpContext = 1930;
    ClassVersion = 1;
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    // 'A' is active and 'D' deleted. The permission queries ask for 'A', so a profile in another
    // state grants nothing.
    AddStringProperty(QStringLiteral("ESTADO"), 1, TValue(QStringLiteral("A")))->Visible = false;
    // The list is stored in the link table that HoldsTaskWhere joins, so editing it changes what
    // the profile's users may do.
    AddLinkedListProperty(QStringLiteral("TAREAS"), QStringLiteral("PERFILES_TAREAS"), QStringLiteral("UUID_PERFIL"),
                          QStringLiteral("UUID_TAREA"), TTareasDePermisos::StaticClass());
    AddUnicityConstraint({QStringLiteral("NOMBRE")});
    AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
}

void TPerfilesDeUsuarios::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // The built-in profile is made once, when no version of the class is recorded yet.
    if (storedVersion > 0) return;
    auto profile = SystemObjectFactory().Create<TPerfilesDeUsuarios>(nullptr, kAdminProfile);
    // The UUID has to be this fixed key, because the administrator checks and the guards of this
    // class compare against it.
    profile->Uuid = kAdminProfile;
    profile->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Administradores"));
    profile->SaveObject();
}

// Second guard behind CanDeleteObject: a save that arrives with ESTADO 'D' for 'ADMINS' is stopped
// by the exception, whatever asked for it.
void TPerfilesDeUsuarios::CustomSave(bool& handled, TSystemData* data) {
    TSystemObject::CustomSave(handled, data);
    auto* estado = BasicProperty(QStringLiteral("ESTADO"));
    if (Is(*this, kAdminProfile) && estado && estado->GetAsString() == QLatin1String("D"))
        throw TPersistenceError(QStringLiteral("El perfil de los administradores no puede ser borrado."));
}

void TPerfilesDeUsuarios::BeforeCreate(bool& cancel, TSystemObject* source) {
    TSystemObject::BeforeCreate(cancel, source);
    // If the base class has already cancelled, no second message is shown.
    if (cancel || OperatorIsAdministrator()) return;
    cancel = true;
    InfoMessage(kAdminsOnlyMessage);
}

void TPerfilesDeUsuarios::CanEditObject(bool& deny, bool& silent) {
    // 'ADMINS' is closed to editing even for administrators. `silent` is left alone here because
    // no message has been shown.
    if (Is(*this, kAdminProfile)) {
        deny = true;
        return;
    }
    DenyToNonAdministrators(deny, silent);
}

void TPerfilesDeUsuarios::CanDeleteObject(bool& deny, bool& silent) {
    if (Is(*this, kAdminProfile)) {
        deny = true;
        return;
    }
    DenyToNonAdministrators(deny, silent);
}

// ======================================================================= users

TUsuarios::~TUsuarios() { WipeText(newPassword_); }

void TUsuarios::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Usuarios");
    TableName = QStringLiteral("USUARIOS");
    DisplayFields = QStringLiteral("NOMBRE");
    // UpgradeData compares the version recorded in the database with its own thresholds, so a new
    // repair there needs a higher number here.
    ClassVersion = 46;
    HelpContext = 2240;
    WriteRecoverySnapshot = false;
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    TBasicProperty* code = AddStringProperty(QStringLiteral("CODIGO"), 50);
    code->SetRequired(true);
    code->SetLabel(QStringLiteral("Usuario utilizado para el ingreso al sistema"));
    // The unicity constraint below covers NOMBRE only; CODIGO needs this validator because its
    // comparison ignores case.
    code->SetOnValidate(ValidateUniqueCode);
    TBasicProperty* password = AddStringProperty(QStringLiteral("PASSWORD"), 150);
    // the field's hint and messages speak of it in Spanish, not by its column's name
    password->SetCaption(QStringLiteral("Contraseña"));
    password->Visible = false;
    // The typed password lives in newPassword_ and reaches the property in CustomSave. Until then
    // the property itself has not changed, so an edit of nothing but the password has to be
    // reported from here.
    password->SetOnIsModified([this](const TSystemProperty*) { return HasNewPassword(); });
    // The stored value is a hash, or a clear text not yet converted; the display text is emptied
    // so that neither is shown.
    password->SetOnGetDisplayText([](const TValue&, QString& text) { text.clear(); });
    AddStringProperty(QStringLiteral("EMAIL"), 100)->SetOnValidate(EmailValidator);
    AddStringProperty(QStringLiteral("ESTADO"), 1, TValue(QStringLiteral("A")))->Visible = false;
    AddBooleanProperty(QStringLiteral("HABILITADO"), TValue(true));
    TIntegerProperty* idle = AddIntegerProperty(QStringLiteral("ACCESO_SEG_INACTIVIDAD"), 0);
    idle->Visible = false;
    idle->SetLabel(
        QStringLiteral("Despues de los segundos indicados se bloquea la aplicación. Si se establece en "
                       "cero se evita el autobloqueo."));
    // These links are what the permission checks start from. The property is hidden by default,
    // and AfterShowData shows its control to administrators.
    AddLinkedListProperty(QStringLiteral("PERFILES"), QStringLiteral("USUARIOS_PERFILES"),
                          QStringLiteral("UUID_USUARIO"), QStringLiteral("UUID_PERFIL"),
                          TPerfilesDeUsuarios::StaticClass())
        ->Visible = false;
    AddImageProperty(QStringLiteral("FOTO"));
    AddUnicityConstraint({QStringLiteral("NOMBRE")});
    AddSearchProperty(QStringLiteral("CODIGO"), smExact);
    AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
    AddIndex(QStringLiteral("CODIGO"), true);
}

// Null when the property is absent or of another type; ProfileCount and ProfileAt turn that into 0
// and null.
TLinkedListProperty* TUsuarios::Perfiles() const {
    return dynamic_cast<TLinkedListProperty*>(PropertyByName(QStringLiteral("PERFILES")));
}

int TUsuarios::ProfileCount() { return Perfiles() ? Perfiles()->GetCount() : 0; }

TSystemObject* TUsuarios::ProfileAt(int index) { return Perfiles() ? Perfiles()->GetItem(index) : nullptr; }

// The previous text is wiped before it is replaced, so typing twice leaves no first attempt behind
// in the member.
void TUsuarios::SetNewPassword(const QString& clear) {
    WipeText(newPassword_);
    newPassword_ = clear;
}

void TUsuarios::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    if (storedVersion <= 0) {
        auto admin = SystemObjectFactory().Create<TUsuarios>(nullptr, kAdminUser);
        // A user 'ADMIN' that is already stored keeps its name, code and profiles.
        if (admin->IsNew) {
            admin->Uuid = kAdminUser;
            admin->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Administrador"));
            // The login code is 'A', while 'ADMIN' is the key. No password is set here:
            // ClassStartHook supplies it when it finds the column null.
            admin->BasicProperty(QStringLiteral("CODIGO"))->SetAsString(QStringLiteral("A"));
            admin->BasicProperty(QStringLiteral("HABILITADO"))->SetAsBoolean(true);
            if (admin->Perfiles()->IndexOfUuid(kAdminProfile) < 0) admin->Perfiles()->AddByUuid(kAdminProfile);
            admin->SaveObject();
        }
    }
    // The thresholds are independent: a stored version of 38 runs both groups of repairs, 40 only
    // the second, 42 neither.
    if (storedVersion < 39)
        // the keys of older databases
        RunRepairs({QStringLiteral("UPDATE PERFILES_DE_USUARIOS SET UUID='ADMINS' WHERE UUID='ADMINISTRADORES'"),
                    QStringLiteral("UPDATE USUARIOS_PERFILES SET UUID_PERFIL='ADMINS',UUID_USUARIO='ADMIN' WHERE "
                                   "UUID_PERFIL='ADMINISTRADORES' AND UUID_USUARIO='ADMINISTRADOR' "),
                    QStringLiteral("UPDATE USUARIOS SET UUID='ADMIN' WHERE UUID='ADMINISTRADOR'")});
    if (storedVersion <= 41) RunRepairs({QStringLiteral("ALTER DOMAIN DM_LOGIC DROP DEFAULT")});
}

namespace {

// The engine leaves the bytes of a record version it dropped where they were until it
// compacts the page. Rows written and removed again in one transaction (never seen by
// anyone) fill the users' pages so that the engine compacts them, writing over the old
// places of the clear texts.
void WipeFreedUserSpace(TSystemData& data) {
    // about four times the table's own rows, and at least a few pages
    const qint64 users = CountParameterized(data, QStringLiteral("SELECT COUNT(*) FROM USUARIOS"), {});
    // With 10 users this gives 240 rows; with an empty table or a failed count, which is negative,
    // it gives 200.
    const qint64 rows = 200 + 4 * std::max<qint64>(users, 0);
    // The random part keeps the rows apart from real users, so the DELETE by prefix removes just
    // what this call inserted.
    const QString prefix = QStringLiteral("~") + RandomFiller(6) + QChar('_');
    for (qint64 i = 0; i < rows; ++i)
        if (RunParameterized(
                data,
                QStringLiteral("INSERT INTO USUARIOS (UUID, NOMBRE, PASSWORD) VALUES (:UUID, :NOMBRE, :PASSWORD)"),
                {prefix + QString::number(i), RandomFiller(50), RandomFiller(50)}) < 0)
            break;
    // No commit may come between the inserts and this DELETE, or other connections could see the
    // filler rows as users.
    RunParameterized(data, QStringLiteral("DELETE FROM USUARIOS WHERE UUID STARTING WITH :PREFIX"), {prefix});
    data.Commit();
}

}  // namespace

void TUsuarios::ClassStartHook() {
    TSystemObject::ClassStartHook();
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager) return;
    TDataScope data(nullptr, 0, manager);
    if (!data) return;
    // Passwords an earlier version kept in clear. The database compared them without
    // their trailing blanks, so those are not part of the password.
    std::vector<std::pair<QString, QString>> clear;
    // The rows are collected first and changed afterwards, so the updates and commits below do not
    // run in the middle of this read.
    RunParameterized(*data,
                     QStringLiteral("SELECT UUID, PASSWORD FROM USUARIOS WHERE PASSWORD IS NOT NULL AND "
                                    "PASSWORD NOT STARTING WITH '$argon2id$'"),
                     {}, [&](TSystemDataSet& ds) { clear.emplace_back(ds.FieldAsString(0), ds.FieldAsString(1)); });
    int converted = 0;
    for (auto& [uuid, text] : clear) {
        QString password = text;
        while (!password.isEmpty() && password.back() == QChar(' ')) password.chop(1);
        try {
            // Hashed before the row is touched: if hashing throws, the stored text is still intact
            // and is tried again at the next start.
            const QString hash = HashPassword(password);
            // The clear text is first overwritten where it lies by random symbols of its own
            // length, and that change committed and read again (which lets the engine drop
            // the version holding the clear text): the hash, longer, would be written
            // elsewhere and leave the clear row readable in the file.
            const QString filler = RandomFiller(static_cast<int>(text.size()));
            // Matching the old text as well makes this a no-op when the password was changed since
            // it was read; the row is then left alone.
            if (RunParameterized(
                    *data, QStringLiteral("UPDATE USUARIOS SET PASSWORD=:FILL WHERE UUID=:UUID AND PASSWORD=:OLD"),
                    {filler, uuid, text}) > 0 &&
                data->Commit()) {
                RunParameterized(*data, QStringLiteral("SELECT PASSWORD FROM USUARIOS WHERE UUID=:UUID"), {uuid});
                data->Commit();
                if (RunParameterized(
                        *data, QStringLiteral("UPDATE USUARIOS SET PASSWORD=:HASH WHERE UUID=:UUID AND PASSWORD=:FILL"),
                        {hash, uuid, filler}) > 0 &&
                    data->Commit())
                    ++converted;
                else
                    DebugLog(QStringLiteral("No se pudo guardar la contraseña cifrada del usuario ") + uuid.trimmed() +
                                 QStringLiteral("; un administrador debe asignarle una nueva."),
                             true);
            }
        } catch (const std::exception& e) {
            DebugLog(QString::fromUtf8(e.what()), true);
        }
        // Placed after the catch so that both copies are wiped on the failing paths too.
        WipeText(password);
        WipeText(text);
    }
    if (converted > 0) {
        WipeFreedUserSpace(*data);
        DebugLog(QStringLiteral("Contraseñas guardadas sin cifrar convertidas: ") + QString::number(converted), true);
    }

    // Runs after the conversion and looks for null, so a password that 'ADMIN' already has is not
    // replaced by the configured one.
    const qint64 withoutPassword = CountParameterized(
        *data, QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE UUID=:UUID AND PASSWORD IS NULL"), {kAdminUser});
    if (withoutPassword > 0) {
        QString password, problem;
        if (ReadInitialAdminPassword(password, problem)) {
            try {
                // The null test is repeated in the UPDATE, in case a password was set between the
                // count and this statement.
                if (RunParameterized(
                        *data,
                        QStringLiteral("UPDATE USUARIOS SET PASSWORD=:HASH WHERE UUID=:UUID AND PASSWORD IS NULL"),
                        {HashPassword(password), kAdminUser}) > 0)
                    DebugLog(QStringLiteral("Se estableció la contraseña inicial del usuario ADMIN."), true);
            } catch (const std::exception& e) {
                DebugLog(QString::fromUtf8(e.what()), true);
            }
            WipeText(password);
        } else {
            DebugLog(problem, true);
        }
    }
    data->Commit();
}

// Hides three controls for everybody, then shows PERFILES again to administrators. Controls the
// frame does not have are skipped.
void TUsuarios::AfterShowData() {
    TSystemObject::AfterShowData();
    for (const char* name : {"PERFILES", "HUELLAS_DACTILARES", "ACCESO_SEG_INACTIVIDAD"})
        if (QObject* control = FindControl(QString::fromLatin1(name))) control->setProperty("visible", false);
    // without the list no one could be given a profile
    if (OperatorIsAdministrator())
        if (QObject* control = FindControl(QStringLiteral("PERFILES"))) control->setProperty("visible", true);
    // CustomSave forces both values for 'ADMIN', so an edit of them would not last; they are shown
    // read-only instead.
    if (Is(*this, kAdminUser)) {
        PropertyByName(QStringLiteral("HABILITADO"))->SetReadOnly(true);
        PropertyByName(QStringLiteral("PERFILES"))->SetReadOnly(true);
    }
}

void TUsuarios::CustomSave(bool& handled, TSystemData* data) {
    TSystemObject::CustomSave(handled, data);
    if (Is(*this, kAdminUser)) {
        if (BasicProperty(QStringLiteral("ESTADO"))->GetAsString() == QLatin1String("D"))
            throw TPersistenceError(QStringLiteral("El usuario ADMIN no puede ser borrado."));
        // the administrator stays enabled and in 'ADMINS'
        BasicProperty(QStringLiteral("HABILITADO"))->SetAsBoolean(true);
        // Added only when absent, so repeated saves do not pile up links to the same profile.
        if (Perfiles()->IndexOfUuid(kAdminProfile) < 0) Perfiles()->AddByUuid(kAdminProfile);
    }
    // Without a typed password the stored hash is left as it is.
    if (HasNewPassword()) {
        try {
            // A hashing failure is rethrown as a persistence error, the type this method uses to
            // refuse a save, so the object is not saved with its old password as if the change had
            // worked.
            BasicProperty(QStringLiteral("PASSWORD"))->SetAsString(HashPassword(newPassword_));
        } catch (const std::runtime_error& e) {
            throw TPersistenceError(QString::fromUtf8(e.what()));
        }
    }
}

void TUsuarios::AfterCommit() {
    TSystemObject::AfterCommit();
    // Wiped after the commit and not in CustomSave: a save that fails later can be repeated with
    // the password still at hand.
    WipeText(newPassword_);
}

void TUsuarios::BeforeCreate(bool& cancel, TSystemObject* source) {
    TSystemObject::BeforeCreate(cancel, source);
    if (cancel || OperatorIsAdministrator()) return;
    cancel = true;
    InfoMessage(kAdminsOnlyMessage);
}

// Adds no condition of its own: viewing is not limited to administrators here, unlike creating,
// editing and deleting.
void TUsuarios::BeforeView(bool& allow) { TSystemObject::BeforeView(allow); }

// Unlike the profile 'ADMINS', the user 'ADMIN' can be edited by administrators, for instance to
// give it a new password.
void TUsuarios::CanEditObject(bool& deny, bool& silent) { DenyToNonAdministrators(deny, silent); }

void TUsuarios::CanDeleteObject(bool& deny, bool& silent) {
    // Refused to administrators as well; CustomSave repeats the guard for a save with ESTADO 'D'.
    if (Is(*this, kAdminUser)) {
        deny = true;
        return;
    }
    DenyToNonAdministrators(deny, silent);
}

}  // namespace tarvelo
