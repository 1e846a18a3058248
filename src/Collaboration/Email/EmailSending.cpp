/*
 * Turns a stored e-mail, or the test mailing of the settings, into a MIME message and hands it to
 * an SMTP session. Both senders keep the same order: fill the TMailMessage while checking the
 * texts bound for headers and commands, read the server settings, then open the session, send and
 * close. A refused value throws std::runtime_error with a Spanish text. The clear password sits in
 * the call's TSmtpServer, and a TPasswordWipe clears it when the call ends, by return or by
 * exception.
 */
#include "Collaboration/Email/EmailSending.h"

#include <QDateTime>
#include <stdexcept>

#include "Collaboration/Email/Email.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/Validation.h"
#include "Framework/Security/PasswordHash.h"
#include "Platform/Mail/MimeMessage.h"

namespace tarvelo {

const QString kMailCaFileClause = QStringLiteral("MAILCAFILE");
const QString kMailTlsVerifyClause = QStringLiteral("MAILTLSVERIFY");

namespace {

[[noreturn]] void Refuse(const QString& text) { throw std::runtime_error(text.toStdString()); }

bool HasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

// A text that goes into a header or a command: no line breaks or other controls.
void CheckText(const QString& text, const QString& what) {
    // A line break would end the header early and turn the rest of the text into another header
    // line. An empty text passes.
    if (HasControlCharacter(text))
        Refuse(what +
               QStringLiteral(" contiene saltos de línea u otros caracteres de control: corríjalo antes de enviar."));
}

// An address that goes into the commands: the program's check, no blanks or separators.
void CheckAddress(const QString& address, const QString& what) {
    static const QString kRefused = QStringLiteral(" <>,;\"\t");
    // Only this copy is trimmed and nothing is handed back, so callers must trim the address they
    // send; those below do it with Trimmed().
    const QString a = address.trimmed();
    // the program's own address check, on a property of its own
    TBasicProperty checked(nullptr);
    checked.Kind = pkString;
    checked.SetAsString(a);
    bool ok = !a.isEmpty() && !HasControlCharacter(a);
    EmailValidator(&checked, ok);
    // Outer blanks are gone by now, so this refuses inner ones, along with the separators that
    // could make one address read as several. The loop only clears ok and cannot rescue an address
    // refused earlier.
    for (QChar c : kRefused)
        if (a.contains(c)) ok = false;
    if (!ok) Refuse(what + QStringLiteral(" \"") + a + QStringLiteral("\" no es una dirección de email válida."));
}

QString Trimmed(const TBasicProperty* p) { return p->GetAsString().trimmed(); }

}  // namespace

void ReadMailServer(const QString& servidor, QChar seguridad, QString& host, int& port) {
    // A port in the text wins over the one implied by seguridad: "host:2525" gives 2525 even with
    // 'S'. "host:" is refused, because an empty text is no number. An empty host, or a port such
    // as 70000, passes here and is refused by MailServerOf.
    const qsizetype colon = servidor.indexOf(QChar(':'));
    if (colon < 0) {
        host = servidor.trimmed();
        // 465 speaks TLS from the first byte; STARTTLS is offered on 587
        port = seguridad == QChar('S') ? 465 : seguridad == QChar('T') ? 587 : 25;
        return;
    }
    host = servidor.left(colon).trimmed();
    const QString text = servidor.mid(colon + 1).trimmed();
    bool ok = false;
    port = text.toInt(&ok);
    if (!ok) Refuse(QStringLiteral("\"") + text + QStringLiteral("\" no es un número de puerto válido."));
}

TSmtpServer MailServerOf(const TEmailConfig& config) {
    TSmtpServer server;
    const QChar security = config.GetSeguridad()->GetAsChar();
    ReadMailServer(config.GetServidor()->GetAsString(), security, server.host, server.port);
    if (server.host.isEmpty())
        Refuse(QStringLiteral("Falta el servidor de correo en la Configuración de Envío de Mails."));
    if (server.port < 1 || server.port > 65535)
        Refuse(QStringLiteral("El puerto del servidor de mail debe estar entre 1 y 65535."));
    server.security = security == QChar('S')   ? TSmtpSecurity::Tls
                      : security == QChar('T') ? TSmtpSecurity::StartTls
                                               : TSmtpSecurity::None;
    server.user = config.GetUsuario()->GetAsString();
    QString error;
    // From here on the result carries the clear password, so whoever calls this has to wipe it, as
    // both senders do with TPasswordWipe.
    if (!config.RecoverPassword(server.password, error)) Refuse(error);
    server.caFile = ReadSetting(kMailCaFileClause);
    // Only "F" or "f" turns the certificate check off; an empty or any other setting leaves it on.
    server.verify = ReadSetting(kMailTlsVerifyClause).compare(QStringLiteral("F"), Qt::CaseInsensitive) != 0;
    if (!server.verify && server.security != TSmtpSecurity::None)
        DebugLog(QStringLiteral("Atención: el certificado del servidor de mail no se verifica (") +
                     kMailTlsVerifyClause + QStringLiteral("=F)."),
                 true);
    return server;
}

namespace {

// The settings' sender, checked.
TMailAddress SenderOf(const TEmailConfig& config) {
    TMailAddress from{config.GetNombre()->GetAsString().trimmed(), Trimmed(config.GetEmailOrigen())};
    CheckText(from.name, QStringLiteral("El nombre del remitente"));
    CheckAddress(from.address, QStringLiteral("El email de origen"));
    return from;
}

QByteArray Write(const TMailMessage& message) {
    // Date and message ID are asked for on each call, so the second test message is written anew
    // and does not reuse the first one's bytes.
    return WriteMimeMessage(message, QDateTime::currentDateTime(), NewMessageId(message.from.address));
}

// Wipes the password at the end of the scope, also when a send throws. It keeps a reference, so
// the server must be declared before it.
class TPasswordWipe {
public:
    explicit TPasswordWipe(TSmtpServer& server) : server_(server) {}
    ~TPasswordWipe() { WipeText(server_.password); }

private:
    TSmtpServer& server_;
};

}  // namespace

bool EnviarEmailPorSmtp(TEmail& email) {
    const std::unique_ptr<TEmailConfig> config = TEmailConfig::Load();
    if (!config || config->IsNew)
        Refuse(QStringLiteral("Falta la Configuración de Envío de Mails (Archivo > Configuración)."));

    // everything that goes into the commands and headers is checked before connecting
    TMailMessage message;
    // The sender comes from the settings; no sender is read from the e-mail itself.
    message.from = SenderOf(*config);
    if (config->GetLectura()->GetAsBoolean()) message.readReceiptTo = message.from.address;
    message.subject = email.GetAsunto()->GetAsString();
    CheckText(message.subject, QStringLiteral("El asunto"));
    message.contentType = email.GetContenido()->GetAsString().trimmed();
    CheckText(message.contentType, QStringLiteral("El tipo de contenido"));
    // The body is not checked like the subject, since line breaks are normal in it.
    message.body = email.GetCuerpo()->GetAsString();
    QStringList recipients;
    TEmbededListProperty* list = email.GetDestinatarios();
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* r = static_cast<TEmailDestinatario*>(list->GetItem(i));
        const QString tipo = r->GetTipo()->GetAsString().trimmed();
        TMailAddress address{r->GetNombre()->GetAsString().trimmed(), Trimmed(r->GetEmailAddress())};
        // Stays null for "O": such a recipient gets the message but appears in neither address
        // header. With a as "D", b as "C" and c as "O", to holds a, cc holds b and recipients
        // holds a, b and c. An unknown kind is skipped before its address is checked, so a bad
        // address there does not stop the sending.
        QList<TMailAddress>* target = nullptr;
        if (tipo.isEmpty() || tipo == QLatin1String("D"))
            target = &message.to;
        else if (tipo == QLatin1String("C"))
            target = &message.cc;
        else if (tipo != QLatin1String("O"))
            continue;  // a kind of recipient this program does not know
        CheckText(address.name, QStringLiteral("El nombre del destinatario"));
        CheckAddress(address.address, QStringLiteral("El destinatario ") + address.name);
        if (target) target->append(address);
        recipients << address.address;
    }
    TEmbededListProperty* files = email.GetAdjuntos();
    for (int i = 0; i < files->GetCount(); ++i) {
        auto* a = static_cast<TEmailAdjunto*>(files->GetItem(i));
        TMailFile file{a->GetNombre()->GetAsString().trimmed(), a->GetArchivo()->GetStream()};
        CheckText(file.fileName, QStringLiteral("El nombre del archivo adjunto"));
        message.files.append(file);
    }

    TSmtpServer server = MailServerOf(*config);
    // Declared before the session, so it is destroyed after it: the password is wiped only when
    // the session is gone.
    TPasswordWipe wipe(server);
    TSmtpSession session(server);
    // Only To counts: with nothing but "C" or "O" recipients the list is filled, yet no message
    // goes out and the answer is false.
    if (message.to.isEmpty()) {
        // nothing to send: the server is still logged in and out
        session.Login();
        session.Close();
        return false;
    }
    session.Send(message.from.address, recipients, Write(message));
    session.Close();
    return true;
}

int EnviarPruebaDeMailing(TEmailConfig& config) {
    TMailMessage message;
    message.from = SenderOf(config);
    if (config.GetLectura()->GetAsBoolean()) message.readReceiptTo = message.from.address;
    message.subject = config.GetTitulo()->GetAsString();
    CheckText(message.subject, QStringLiteral("El título"));
    message.contentType = QStringLiteral("text/html");
    message.body = QStringLiteral("Mensaje de prueba\r\n") + config.GetNota()->GetAsString();
    const QString resumen = Trimmed(config.GetEmailResumen());
    const bool second =
        !resumen.isEmpty() && config.GetEmailOrigen()->GetAsString() != config.GetEmailResumen()->GetAsString();
    // Checked before connecting, so that a bad summary address stops the test before the first
    // message has gone out.
    if (second) CheckAddress(resumen, QStringLiteral("El email de resumen"));

    TSmtpServer server = MailServerOf(config);
    TPasswordWipe wipe(server);
    TSmtpSession session(server);
    message.to = {TMailAddress{QString(), message.from.address}};
    session.Send(message.from.address, {message.from.address}, Write(message));
    int sent = 1;
    if (second) {
        // Replaces the first recipient, so each message names only its own. If this second send
        // throws, the first message has already gone and no count is returned.
        message.to = {TMailAddress{QString(), resumen}};
        session.Send(message.from.address, {resumen}, Write(message));
        ++sent;
    }
    session.Close();
    return sent;
}

}  // namespace tarvelo
