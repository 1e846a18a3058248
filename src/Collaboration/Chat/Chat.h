#pragma once
// One-to-one chat between users: the messages, kept in the database so a message to a
// user who is not online waits there, and each user's list of contacts.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

// A message: 'E' sent and unread, 'L' read, 'D' deleted.
class TChat : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TChat, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
};

// A contact a user keeps: 'A' active, 'D' removed.
class TChatUsuarioContacto : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TChatUsuarioContacto, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

void RegisterChatClasses();

}  // namespace tarvelo
