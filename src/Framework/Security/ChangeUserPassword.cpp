/*
 * Lets the logged-in user replace their own password through an object whose three properties hold
 * the typed texts. Validate checks the original against the stored hash and the new text against
 * its repetition, CustomSave writes the new hash, and AfterCommit wipes the texts and reports
 * success. The flag changed_ carries the outcome from CustomSave to AfterCommit. The user is the
 * one named by the data manager's OperatorUuid, so a login must come first.
 */
#include "Framework/Security/ChangeUserPassword.h"

#include <stdexcept>

#include "Framework/Core/ShellServices.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/Validation.h"
#include "Framework/Security/PasswordHash.h"
#include "Framework/Security/SecurityData.h"

namespace tarvelo {

const QString kWrongPasswordMessage = QStringLiteral("La contraseña ingresada es incorrecta");
const QString kPasswordMismatchMessage =
    QStringLiteral("No coinciden la nueva contraseña con su verificación. Por favor tipee ambas iguales.");
const QString kPasswordChangedMessage =
    QStringLiteral("Su contraseña ha sido cambiada.\rRecuerdela para poder volver a ingresar al sistema.");

namespace {

// The properties WipeValues clears. A further password property added in DeclareProperties must be
// listed here too, or its text is not wiped.
const char* const kFields[] = {"ORIGINAL", "NUEVA", "VERIFICACION"};

// The stored hash of the logged-in user; empty when there is none to read.
QString OperatorHash(TSystemDataManager& manager) {
    if (manager.OperatorUuid.isEmpty()) return QString();
    TReadScope data(nullptr, 0, &manager);
    QString hash;
    RunParameterized(*data, QStringLiteral("SELECT PASSWORD FROM USUARIOS WHERE UUID=:UUID"), {manager.OperatorUuid},
                     [&](TSystemDataSet& ds) {
                         // A null PASSWORD leaves the hash empty, and VerifyPassword then answers
                         // false, just as it does for a user without a row.
                         if (!ds.FieldIsNull(0)) hash = ds.FieldAsString(0);
                     });
    return hash;
}

}  // namespace

// Covers a dialog that is cancelled or fails to save, where AfterCommit never gets to wipe the
// texts.
TsoChangeUserPassword::~TsoChangeUserPassword() { WipeValues(); }

void TsoChangeUserPassword::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Cambio de Contraseña");
    CaptionNamesItsWork = true;
    HelpContext = 1220;
    CanAddMassItems = false;
    WriteRecoverySnapshot = false;
    AddStringProperty(QStringLiteral("ORIGINAL"), 50);
    AddStringProperty(QStringLiteral("NUEVA"), 50)->SetRequired(true);
    AddStringProperty(QStringLiteral("VERIFICACION"), 50);
}

bool TsoChangeUserPassword::Validate() {
    // The inherited checks run first, and their result is kept while the others still run, so one
    // pass can mark several fields at once.
    bool valid = TSystemObject::Validate();
    TBasicProperty* original = BasicProperty(QStringLiteral("ORIGINAL"));
    TBasicProperty* nueva = BasicProperty(QStringLiteral("NUEVA"));
    TBasicProperty* verificacion = BasicProperty(QStringLiteral("VERIFICACION"));
    TSystemDataManager* manager = TSystemDataManager::Global();
    const QString hash = manager ? OperatorHash(*manager) : QString();
    if (!VerifyPassword(original->GetAsString(), hash)) {
        valid = false;
        original->SetErrorMessage(kWrongPasswordMessage);
        original->SetColor(colors::Red);
        original->SetFontColor(colors::White);
    }
    // Compares the texts exactly as typed, so "Clave" and "clave" do not match here although
    // hashing turns both into upper case. Both fields are emptied on a mismatch, and the user
    // types the pair again.
    if (nueva->GetAsString() != verificacion->GetAsString()) {
        valid = false;
        for (TBasicProperty* p : {nueva, verificacion}) {
            p->Clear();
            p->SetErrorMessage(kPasswordMismatchMessage);
            p->SetColor(colors::Red);
            p->SetFontColor(colors::White);
        }
    }
    return valid;
}

void TsoChangeUserPassword::CustomSave(bool& handled, TSystemData* data) {
    handled = true;
    // Reset before anything can throw, so a failed save cannot leave the flag of an earlier one
    // behind.
    changed_ = false;
    if (!data) throw TPersistenceError(QStringLiteral("No hay conexión con la base de datos."));
    QString hash;
    try {
        hash = HashPassword(BasicProperty(QStringLiteral("NUEVA"))->GetAsString());
    } catch (const std::runtime_error& e) {
        throw TPersistenceError(QString::fromUtf8(e.what()));
    }
    QString error;
    const qint64 rows = RunParameterized(*data, QStringLiteral("UPDATE USUARIOS SET PASSWORD=:HASH WHERE UUID=:UUID"),
                                         {hash, data->Manager().OperatorUuid}, {}, &error);
    // A negative count means the statement failed, and 0 means it ran but found no such user. Both
    // throw, so changed_ becomes true just when a row was rewritten.
    if (rows < 0) throw TPersistenceError(QStringLiteral("No se pudo cambiar la contraseña: ") + error);
    if (rows == 0)
        throw TPersistenceError(
            QStringLiteral("No se pudo cambiar la contraseña: no se encontró el usuario que "
                           "ingresó al sistema."));
    changed_ = true;
}

void TsoChangeUserPassword::AfterCommit() {
    TSystemObject::AfterCommit();
    // Wiping comes before the message box, which would otherwise keep the typed passwords in
    // memory until the user closes it.
    WipeValues();
    if (changed_) InfoMessage(kPasswordChangedMessage);
    changed_ = false;
}

void TsoChangeUserPassword::WipeValues() {
    for (const char* name : kFields) {
        auto* p = dynamic_cast<TBasicProperty*>(PropertyByName(QString::fromLatin1(name)));
        if (!p) continue;
        // the texts leave the property first, so the last holder of each buffer wipes it
        QString value = p->Value().IsNull() ? QString() : p->Value().AsString();
        QString old = p->OldValue().IsNull() ? QString() : p->OldValue().AsString();
        p->SetRawValue(TValue());
        p->SetOldValue(TValue());
        // WipeText detaches a shared text first, so while the property still held the buffer, the
        // zeros would go into a copy.
        WipeText(value);
        WipeText(old);
    }
}

}  // namespace tarvelo
