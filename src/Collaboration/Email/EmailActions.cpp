/*
 * Carries out the e-mail commands: sending a message, resending it as a new copy, trying out the
 * mail settings, and opening the user's mail program for a person's address. Sending and resending
 * share Attempt, which notes the time, sends by SMTP and has the e-mail store the result.
 * Resending saves its copy first, so that the result has a row to go to. RegisterEmailActions
 * makes the classes available under the names by which TEmail and TEmailConfig ask for them.
 */
#include "Collaboration/Email/EmailActions.h"

#include <QDesktopServices>
#include <QUrl>

#include "Collaboration/Email/Email.h"
#include "Collaboration/Email/EmailSending.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

namespace {

// The modes are bit flags joined with |. Resending uses only browse and view, so it is not offered
// while a message is being created or edited.
constexpr int kEveryWindow = amBrowse | amView | amCreate | amUpdate;

// One attempt of `email`: its time, the sending, and what is stored of it.
bool Attempt(TEmail& email) {
    // Set before sending, because StoreAttempt reads it from the object even when the sending
    // throws.
    email.GetHoraUltimoIntento()->SetAsDateTime(TClock::Now());
    bool sent = false;
    try {
        sent = EnviarEmailPorSmtp(email);
    } catch (...) {
        // A sending that throws still counts as an attempt: its time is stored, ESTADO stays as it
        // was, and the exception goes on to the caller.
        email.StoreAttempt(false);
        throw;
    }
    // Must come before StoreAttempt, which takes the current ESTADO as its old value; set
    // afterwards, it would remain an unsaved change.
    if (sent) email.GetEstado()->SetAsString(QStringLiteral("S"));
    email.StoreAttempt(sent);
    return sent;
}

}  // namespace

TCaEmailEnviar::TCaEmailEnviar() {
    Caption = QStringLiteral("Enviar Email");
    ShortCaption = QStringLiteral("Enviar");
    Modes = kEveryWindow;
}

// Returns 0 only when the object is not an e-mail; an attempt that failed without an exception is
// reported to the user and still returns 1.
int TCaEmailEnviar::Execute(TSystemObject* object) {
    auto* email = dynamic_cast<TEmail*>(object);
    if (!email) return 0;
    if (Attempt(*email))
        InfoMessage(QStringLiteral("Se envío el mail solicitado."));
    else
        InfoMessage(QStringLiteral("Error al enviar el mail solicitado."));
    return 1;
}

TCaEmailReenviar::TCaEmailReenviar() {
    Caption = QStringLiteral("Reenviar Email");
    ShortCaption = QStringLiteral("Reenviar");
    Modes = amBrowse | amView;
}

// The source message is only read. Its request time and sending user are not copied: the new
// object gets its own from TEmail's defaults.
int TCaEmailReenviar::Execute(TSystemObject* object) {
    auto* source = dynamic_cast<TEmail*>(object);
    if (!source) return 0;
    if (!ConfirmMessage(QStringLiteral("¿Está seguro de querer reenviar el Email seleccionado?"), true)) return 0;
    std::unique_ptr<TEmail> copy = SystemObjectFactory().Create<TEmail>();
    const QString subject = source->GetAsunto()->GetAsString();
    // The mark is added once: "Factura" becomes "REENVIO: Factura", and resending that copy keeps
    // the subject unchanged.
    copy->GetAsunto()->SetAsString(
        subject.contains(QStringLiteral("REENVIO:")) ? subject : QStringLiteral("REENVIO: ") + subject);
    copy->GetCuerpo()->SetValue(source->GetCuerpo()->GetValue());
    copy->GetRemitenteEmail()->SetValue(source->GetRemitenteEmail()->GetValue());
    copy->GetRemitenteNombre()->SetValue(source->GetRemitenteNombre()->GetValue());
    copy->GetContenido()->SetValue(source->GetContenido()->GetValue());
    // the copy's lists start empty, without reading the database
    copy->GetDestinatarios()->SetLoaded(true);
    TEmbededListProperty* recipients = source->GetDestinatarios();
    for (int i = 0; i < recipients->GetCount(); ++i) {
        // The unchecked casts hold because TEmail declares this list with TEmailDestinatario as
        // its item class; the attachments below rely on TEmailAdjunto in the same way.
        auto* from = static_cast<TEmailDestinatario*>(recipients->GetItem(i));
        auto* to = static_cast<TEmailDestinatario*>(copy->GetDestinatarios()->AddNew());
        to->GetTipo()->SetValue(from->GetTipo()->GetValue());
        to->GetEmailAddress()->SetValue(from->GetEmailAddress()->GetValue());
        to->GetNombre()->SetValue(from->GetNombre()->GetValue());
    }
    copy->GetAdjuntos()->SetLoaded(true);
    TEmbededListProperty* files = source->GetAdjuntos();
    for (int i = 0; i < files->GetCount(); ++i) {
        auto* from = static_cast<TEmailAdjunto*>(files->GetItem(i));
        auto* to = static_cast<TEmailAdjunto*>(copy->GetAdjuntos()->AddNew());
        to->GetNombre()->SetValue(from->GetNombre()->GetValue());
        to->GetDisposicion()->SetValue(from->GetDisposicion()->GetValue());
        // The content is copied along with the name, so the copy's attachment does not depend on
        // the source's row.
        to->GetArchivo()->SetContent(from->GetArchivo()->GetStream());
    }
    // Pending until Attempt succeeds, so a copy whose sending fails stays stored as not sent.
    copy->GetEstado()->SetAsString(QStringLiteral("A"));
    // a copy that is not stored is not sent
    if (!copy->SaveObject()) {
        // The manager may be absent; the message then goes without the database's own error text.
        TSystemDataManager* manager = TSystemDataManager::Global();
        throw TPersistenceError(QStringLiteral("No se pudo guardar la copia del mail a reenviar.") +
                                (manager ? QStringLiteral("\r") + manager->LastError() : QString()));
    }
    // The copy has its row by now, which StoreAttempt needs for its UPDATE to find something to
    // change.
    if (Attempt(*copy))
        InfoMessage(QStringLiteral("Se reenvío el mail solicitado."));
    else
        InfoMessage(QStringLiteral("Error al reenviar el mail solicitado."));
    return 1;
}

TCaEmailPrueba::TCaEmailPrueba() {
    Caption = QStringLiteral("Prueba de configuración del mailing");
    ShortCaption = QStringLiteral("Reenviar");
    Modes = kEveryWindow;
}

int TCaEmailPrueba::Execute(TSystemObject* object) {
    auto* config = dynamic_cast<TEmailConfig*>(object);
    if (!config) return 0;
    // The settings are passed as the object holds them, without reloading the row. A result of
    // zero or less shows no message here.
    if (EnviarPruebaDeMailing(*config) > 0) InfoMessage(QStringLiteral("Email de prueba enviado"));
    return 0;
}

TCaEnviarEmail::TCaEnviarEmail() {
    Caption = QStringLiteral("Enviar Email");
    ShortCaption = QStringLiteral("Mail");
    Modes = kEveryWindow;
}

// Gives an empty text, not an error, for a null object, a blank link or an object without an EMAIL
// property.
QString MailLinkAddress(TSystemObject* object) {
    if (!object) return QString();
    // a slip names its employee by its PERSONAL link
    if (auto* personal = dynamic_cast<TLinkedObjectProperty*>(FindProperty(object, QStringLiteral("PERSONAL")))) {
        // When PERSONAL exists it decides alone: a blank link ends with no address, even if the
        // object has an EMAIL of its own. The employee goes through this same function.
        TSystemObject* employee = personal->GetLinkedUuid().trimmed().isEmpty() ? nullptr : personal->GetLinkedObject();
        return employee ? MailLinkAddress(employee) : QString();
    }
    auto* email = dynamic_cast<TBasicProperty*>(FindProperty(object, QStringLiteral("EMAIL")));
    return email ? email->GetAsString().trimmed() : QString();
}

int TCaEnviarEmail::Execute(TSystemObject* object) {
    // the address is the link's path: '?' or '&' in it add no headers or files
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the text literally, percent signs included: "%41" stays those three
    // characters and does not become "A".
    url.setPath(MailLinkAddress(object), QUrl::DecodedMode);
    // An empty address is not stopped: the link is opened without a recipient.
    QDesktopServices::openUrl(url);
    return 0;
}

// May be called repeatedly: the flag lets only the first call register the classes.
void RegisterEmailActions() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterActionClassByName(QStringLiteral("TCaEmailEnviar"), ActionClass<TCaEmailEnviar>());
    RegisterActionClassByName(QStringLiteral("TCaEmailReenviar"), ActionClass<TCaEmailReenviar>());
    RegisterActionClassByName(QStringLiteral("TCaEmailPrueba"), ActionClass<TCaEmailPrueba>());
    RegisterActionClassByName(QStringLiteral("TCaEnviarEmail"), ActionClass<TCaEnviarEmail>());
}

}  // namespace tarvelo
