/*
 * Describes the stored data of the one-to-one chat: messages between two users and the contacts a
 * user keeps. Both classes link to TUsuarios twice, once for each side. RegisterChatClasses makes
 * them known to the object factory.
 */
#include "Collaboration/Chat/Chat.h"

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/Users.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

void TChat::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Mensaje de Chat Individual");
    TableName = QStringLiteral("CHAT_INDIVIDUAL");
    DisplayFields = QString();
    ClassVersion = 2;
    const TSystemDataManager* manager = TSystemDataManager::Global();
    AddLinkedObjectProperty(QStringLiteral("ORIGINANTE"), TUsuarios::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("DESTINATARIO"), TUsuarios::StaticClass());
    // The sending time defaults to the data manager's clock. Without a manager, as when classes
    // are declared before one is set up, the local clock stands in.
    AddDateTimeProperty(QStringLiteral("FECHA_HORA_ENVIO"), manager ? manager->GetNow() : TClock::Now());
    // Gets no default, unlike the sending time, since a new message starts as Enviado and has not
    // been read.
    AddDateTimeProperty(QStringLiteral("FECHA_HORA_LECTURA"));
    AddStringProperty(QStringLiteral("MENSAJE"), 150);
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("ELD"),
                          {QStringLiteral("Enviado"), QStringLiteral("Leido"), QStringLiteral("Borrado")},
                          TValue(QStringLiteral("E")))
        ->Visible = false;
    // One index for each side, both followed by the sending time, so a user's sent or received
    // messages can be fetched in time order.
    AddIndex(QStringLiteral("ORIGINANTE,FECHA_HORA_ENVIO"), false);
    AddIndex(QStringLiteral("DESTINATARIO,FECHA_HORA_ENVIO"), false);
}

void TChat::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    if (storedVersion < 2)
        RegistrarTareaDePermiso(40, QStringLiteral("SYSTEM_CHAT"), 40, QStringLiteral("Chat del Sistema"));
}

void TChatUsuarioContacto::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Contacto de Chat un Usuario");
    TableName = QStringLiteral("CHAT_CONTACTO_USUARIO");
    DisplayFields = QString();
    ClassVersion = 1;
    // A contact has a direction, from USUARIO to CONTACTO; nothing here adds the opposite row.
    AddLinkedObjectProperty(QStringLiteral("USUARIO"), TUsuarios::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("CONTACTO"), TUsuarios::StaticClass());
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                          {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
}

namespace {
template <class T>
void RegisterOnce() {
    // Looks the class up by name first, so calling RegisterChatClasses again does not register it
    // twice.
    if (!FindSystemObjectClass(T::StaticClass().name)) RegisterSystemObjectClass<T>();
}
}  // namespace

void RegisterChatClasses() {
    RegisterOnce<TChat>();
    RegisterOnce<TChatUsuarioContacto>();
}

}  // namespace tarvelo
