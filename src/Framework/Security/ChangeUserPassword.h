#pragma once
// The logged-in user's own password change: a business object without a table,
// shown in the generic create window.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

extern const QString kWrongPasswordMessage;     // "La contraseña ingresada es incorrecta"
extern const QString kPasswordMismatchMessage;  // "No coinciden la nueva contraseña con su verificación. ..."
extern const QString kPasswordChangedMessage;   // the two-line box after the change

class TsoChangeUserPassword : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TsoChangeUserPassword, TSystemObject)
public:
    ~TsoChangeUserPassword() override;
    void DeclareProperties(TSystemObject* owner) override;
    // Every check is made: the current password, the new one twice alike, then the
    // framework's own (the new password is required).
    bool Validate() override;
    // Rewrites the logged-in user's hash; a change of no row fails the save.
    void CustomSave(bool& handled, TSystemData* data) override;
    // The success box, once the change is committed; the typed texts are wiped.
    void AfterCommit() override;

private:
    void WipeValues();
    bool changed_ = false;
};

}  // namespace tarvelo
