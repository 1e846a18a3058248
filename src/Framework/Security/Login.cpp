/*
 * Checks a user code and password against the database and, on success, records the user in the
 * data manager and opens a session. Attempt collects the users whose code matches, verifies the
 * password against their hashes, and ends its transaction before returning. Refusals are counted
 * in the object across calls, so one TUserLogin must serve the whole login.
 */
#include "Framework/Security/Login.h"

#include <vector>

#include "Framework/Core/ShellServices.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Security/PasswordHash.h"
#include "Framework/Security/SecurityData.h"
#include "Framework/Security/UserSession.h"

namespace tarvelo {

const QString kLoginRefusedMessage = QStringLiteral(
    "El usuario o contraseña ingresados son incorrectos. Por favor vuelva a ingresar su usuario y contraseña.");
const QString kLoginExhaustedMessage = QStringLiteral("Se han excedido la cantidad de intentos de ingreso permitidas.");

namespace {

struct TCandidate {
    QString name;
    QString uuid;
    QString hash;
};

// A code the database cannot hold names no user: sent, it would reach the
// database with '?' in place of the characters it lacks.
bool FitsDatabase(const QString& text) {
    // Characters up to U+00FF pass: "ñ" (U+00F1) does, "€" (U+20AC) does not. A code that fails
    // skips the query and ends as an ordinary refusal.
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

}  // namespace

TUserLogin::TUserLogin(TSystemDataManager* manager) : manager_(manager) {}

TLoginResult TUserLogin::Attempt(const QString& code, QString& password) {
    TSystemDataManager* manager = manager_ ? manager_ : TSystemDataManager::Global();
    if (!manager) {
        WipeText(password);
        ErrorMessage(QStringLiteral("No hay conexión con la base de datos."));
        return TLoginResult::Failed;
    }
    TDataScope data(nullptr, 0, manager);
    // A transaction already open is used as it is; either way, the Rollback or Commit before each
    // later return ends it.
    if (!data->InTransaction()) data->StartTransaction();
    std::vector<TCandidate> candidates;
    if (FitsDatabase(code)) {
        QString error;
        const qint64 rows = RunParameterized(
            *data,
            QStringLiteral("SELECT NOMBRE, UUID, PASSWORD FROM USUARIOS WHERE UPPER(CODIGO)=:CODIGO AND "
                           "HABILITADO='T' AND ESTADO='A'"),
            {UpperAsDatabase(code)},
            [&](TSystemDataSet& ds) {
                candidates.push_back(
                    {ds.FieldAsString(0), ds.FieldAsString(1), ds.FieldIsNull(2) ? QString() : ds.FieldAsString(2)});
            },
            &error);
        if (rows < 0) {
            data->Rollback();
            WipeText(password);
            ErrorMessage(QStringLiteral("No se pudo verificar el usuario en la base de datos.\rError: ") + error);
            return TLoginResult::Failed;
        }
    }
    // every refusal costs one check, so that its time does not tell which part was wrong
    const TCandidate* user = nullptr;
    if (candidates.empty()) VerifyAgainstNothing(password);
    // Codes that differ only in case can match several rows; the first whose hash accepts the
    // password wins. `user` points into the vector, which must not change from here on.
    for (const TCandidate& candidate : candidates) {
        if (VerifyPassword(password, candidate.hash)) {
            user = &candidate;
            break;
        }
    }
    // The password is wiped right after its last use, before any message box can hold up the call.
    WipeText(password);
    if (!user) {
        data->Rollback();
        ++failures_;
        // With a limit of 3, the first and second refusals return Refused and the third returns
        // Exhausted. Closing the login is left to the caller.
        if (failures_ < kMaxLoginAttempts) {
            ErrorMessage(kLoginRefusedMessage);
            return TLoginResult::Refused;
        }
        ErrorMessage(kLoginExhaustedMessage);
        return TLoginResult::Exhausted;
    }
    // OpenUserSession receives just the data object, so the user and the new session UUID are put
    // in the manager first.
    manager->OperatorName = user->name;
    manager->OperatorUuid = user->uuid;
    manager->OperatorLogin = code;
    manager->SessionUuid = NewShortUuid();
    // a failing statement is logged; the login stands, and plain-SQL changes then
    // carry no session
    OpenUserSession(*data);
    data->Commit();
    return TLoginResult::LoggedIn;
}

}  // namespace tarvelo
