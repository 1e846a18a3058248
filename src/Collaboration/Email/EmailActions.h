#pragma once
// The e-mail actions: send, resend, the settings' test mailing and the mail link of
// employees and pay slips.
#include "Framework/Core/ContextualActions.h"

namespace tarvelo {

class TCaEmailEnviar : public TSystemObjectContextualAction {
public:
    TCaEmailEnviar();
    int Execute(TSystemObject* object) override;
};

class TCaEmailReenviar : public TSystemObjectContextualAction {
public:
    TCaEmailReenviar();
    int Execute(TSystemObject* object) override;
};

class TCaEmailPrueba : public TSystemObjectContextualAction {
public:
    TCaEmailPrueba();
    int Execute(TSystemObject* object) override;
};

// Opens the mail program on the object's address: a slip's employee's (its PERSONAL
// link), else the object's own EMAIL.
class TCaEnviarEmail : public TSystemObjectContextualAction {
public:
    TCaEnviarEmail();
    int Execute(TSystemObject* object) override;
};

// The address the link opens for an object.
QString MailLinkAddress(TSystemObject* object);

// Registers the four actions by name. Once.
void RegisterEmailActions();

}  // namespace tarvelo
