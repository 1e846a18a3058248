// ctest-labels: data server
// Stored e-mails sent through the settings row to a server written in the test on
// 127.0.0.1: what the server is told in each security mode, the message as Python's
// parser reads it, the failures, what is refused before connecting, the protected
// password, the resend, the test mailing and the mail link.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "Collaboration/Email/Email.h"
#include "Collaboration/Email/EmailClasses.h"
#include "Collaboration/Email/EmailActions.h"
#include "Collaboration/Email/EmailSending.h"
#include "Collaboration/Email/MailPassword.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Model/Personal.h"
#include "support/MailParser.h"
#include "support/SmtpTestServer.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Sends stored e-mails to an SMTP server running inside the test and compares what the server
// heard, what the tables hold and which boxes were shown. The usual path is a script that sets up
// the server, SaveConfig writing the settings row with its port, SaveEmail storing an e-mail, and
// Send loading it again and running the action. WaitIdle has to come before the server's records
// are read. The settings row is shared state, so several loops delete it after each case. The last
// test leaves the server out and records the mail links that the program opens.
const QString kUser = QStringLiteral("liquidaciones@example.com");
// The accented letter and the blank make the login and the sealing depend on a consistent text
// encoding.
const QString kPassword = QStringLiteral("Clave-ñ 42");
const QString kOrigen = QStringLiteral("origen@example.com");

const QString& CertificateFolder() {
    // The statics are initialised in this order on the first call, so the certificates are made
    // once per process and the folder lasts until the process ends.
    static QTemporaryDir dir;
    static const bool made = MakeTestCertificates(dir.path());
    // This runs on every call, so each test that asks for a certificate fails if making them
    // failed, not just the first.
    EXPECT_TRUE(made);
    static const QString path = dir.path();
    return path;
}
QString Cert(const char* name) { return QDir(CertificateFolder()).filePath(QString::fromLatin1(name)); }

// Only the header is PDF; the rest are pseudo-random bytes, so any byte value can turn up in an
// attachment. The same size and seed give the same file. A size below the header's 9 bytes returns
// the header alone.
QByteArray SomePdf(int size, int seed) {
    QByteArray bytes = QByteArrayLiteral("%PDF-1.4\n");
    QRandomGenerator random(static_cast<quint32>(seed));
    while (bytes.size() < size) bytes += static_cast<char>(random.bounded(256));
    return bytes;
}

// Gives the letter kept in the settings row's security field: S for TLS from the first byte, T for
// STARTTLS, N for none.
QChar SecurityCode(TSmtpSecurity s) {
    return s == TSmtpSecurity::Tls ? QChar('S') : s == TSmtpSecurity::StartTls ? QChar('T') : QChar('N');
}

// At most one of the two TLS flags is set, and with no security both stay false. The login and the
// certificate are the same in each mode.
TSmtpScript Script(TSmtpSecurity security) {
    TSmtpScript s;
    s.user = kUser;
    s.password = kPassword;
    s.offerStartTls = security == TSmtpSecurity::StartTls;
    s.tlsFirst = security == TSmtpSecurity::Tls;
    s.certificateFile = Cert("server.pem");
    s.keyFile = Cert("server.key");
    return s;
}

// The commands with EHLO's and HELO's argument left out.
QStringList Commands(const TSmtpTestServer& server) {
    // The argument is the name the client gives itself, which depends on the computer, so only the
    // four-letter verb is kept for comparison.
    QStringList commands = server.Commands();
    for (QString& c : commands)
        if (c.startsWith(QStringLiteral("EHLO ")) || c.startsWith(QStringLiteral("HELO "))) c = c.left(4);
    return commands;
}

struct TRecipient {
    QString name;
    QString address;
    // D is a "to" recipient, C a copy and O a blind copy. An empty kind is treated as D, and an
    // unknown one such as X gets no message.
    QString tipo;
};

class EmailSending : public TDatabaseTest {
protected:
    void SetUp() override {
        RegisterCalculationOnce();
        RegisterEmailClasses();
        // The settings are written before the structure check. The authority file belongs to the
        // same set of test certificates as the one the server presents.
        db.WriteSettings({QStringLiteral("MAILKEYFILE=") + KeyFile(), QStringLiteral("MAILCAFILE=") + Cert("ca.pem")});
        RunStructureCheck();
        db.Manager().OperatorUuid = QStringLiteral("ADMIN");
    }
    QString KeyFile() const { return QDir(db.Folder()).filePath(QStringLiteral("mail.key")); }

    // The settings row, saved as the window saves it.
    void SaveConfig(const TSmtpTestServer& server, TSmtpSecurity security,
                    const std::function<void(TEmailConfig&)>& more = {}) {
        auto config = TEmailConfig::Load();
        // The port is known only once the server exists, so the server must be constructed before
        // its settings are saved.
        config->GetServidor()->SetAsString(QStringLiteral("127.0.0.1:") + QString::number(server.Port()));
        config->GetUsuario()->SetAsString(kUser);
        config->SetNewPassword(kPassword);
        config->GetSeguridad()->SetAsString(QString(SecurityCode(security)));
        // The comma would split an unquoted name into two senders and the accents need encoding,
        // so this name tests how the From header is written.
        config->GetNombre()->SetAsString(QStringLiteral("Pérez, José"));
        config->GetEmailOrigen()->SetAsString(kOrigen);
        // The callback runs last and can override any value above, but the result must still pass
        // Validate. A bad port or an empty sender does pass, and is refused only when sending.
        if (more) more(*config);
        // ASSERT leaves this helper but not the calling test, which then goes on without a saved
        // row.
        ASSERT_TRUE(config->Validate());
        ASSERT_TRUE(config->SaveObject()) << db.Manager().LastError().toStdString();
    }

    QString SaveEmail(const QString& subject, const std::vector<TRecipient>& recipients,
                      const std::vector<std::pair<QString, QByteArray>>& files = {},
                      const std::function<void(TEmail&)>& more = {}) {
        auto email = SystemObjectFactory().Create<TEmail>();
        email->GetAsunto()->SetAsString(subject);
        email->GetCuerpo()->SetAsString(QStringLiteral("Hola"));
        // The e-mail's own sender differs from the settings on purpose: the message must go out
        // with the name and address of the settings row.
        email->GetRemitenteNombre()->SetAsString(QStringLiteral("Otro Remitente"));
        email->GetRemitenteEmail()->SetAsString(QStringLiteral("otro@example.com"));
        for (const TRecipient& r : recipients) {
            auto* item = static_cast<TEmailDestinatario*>(email->GetDestinatarios()->AddNew());
            item->GetNombre()->SetAsString(r.name);
            item->GetEmailAddress()->SetAsString(r.address);
            item->GetTipo()->SetAsString(r.tipo);
        }
        for (const auto& [name, bytes] : files) {
            auto* item = static_cast<TEmailAdjunto*>(email->GetAdjuntos()->AddNew());
            item->GetNombre()->SetAsString(name);
            item->GetArchivo()->SetContent(bytes);
        }
        // The recipients and files are already in place here, so a callback can change a recipient
        // by its index.
        if (more) more(*email);
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(email->SaveObject()) << db.Manager().LastError().toStdString();
        return email->Uuid;
    }

    // Builds a new object from the database row, so a test sees what was stored and not what is
    // still in memory.
    std::unique_ptr<TEmail> Load(const QString& uuid) { return SystemObjectFactory().Create<TEmail>(nullptr, uuid); }

    // Runs the send action on a fresh copy, as the list window does.
    int Send(const QString& uuid) {
        auto email = Load(uuid);
        TCaEmailEnviar action;
        // The result is 1 both after a delivery and when there was no "to" recipient to send to; a
        // failed step throws instead. The stored state tells the first two apart.
        return action.Execute(email.get());
    }
    QString Estado(const QString& uuid) {
        // The state is A for an e-mail not yet sent and S once it has gone out.
        return db.Scalar(QStringLiteral("SELECT ESTADO FROM EMAILS WHERE UUID='") + uuid + QChar('\''));
    }
};

// One recipient of each kind, in the order in which the server must be told about them. Tests that
// change a recipient by index rely on this order.
const std::vector<TRecipient> kThree = {
    {QStringLiteral("Ana"), QStringLiteral("ana@example.com"), QStringLiteral("D")},
    {QStringLiteral("Luis"), QStringLiteral("luis@example.com"), QStringLiteral("C")},
    {QStringLiteral("Oculta"), QStringLiteral("oculta@example.com"), QStringLiteral("O")}};

TEST_F(EmailSending, EachSecurityModeLogsInSendsEveryRecipientInOrderAndStoresTheState) {
    struct Case {
        TSmtpSecurity security;
        QStringList greeting;
    };
    // After STARTTLS the client has to greet again, because what the server announced before
    // encryption no longer counts. With TLS from the start, or none, one greeting is enough.
    const Case cases[] = {{TSmtpSecurity::None, {"EHLO"}},
                          {TSmtpSecurity::StartTls, {"EHLO", "STARTTLS", "EHLO"}},
                          {TSmtpSecurity::Tls, {"EHLO"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(SecurityCode(c.security)).toStdString());
        TSmtpTestServer server(Script(c.security));
        SaveConfig(server, c.security);
        // A quarter of a day is 06:00, which is the time of the last attempt expected further
        // down.
        TFixedClock clock(EncodeDate(2026, 3, 14) + 0.25);
        const QString uuid =
            SaveEmail(QStringLiteral("Recibo"), kThree, {{QStringLiteral("recibo.pdf"), SomePdf(100 * 1024, 1)}});
        shell.Clear();
        EXPECT_EQ(Send(uuid), 1);
        // The server may still be handling QUIT when the action returns; reading its commands
        // earlier could miss the end of the session.
        server.WaitIdle();
        const QStringList commands = Commands(server);
        // The two entries after the greeting are the login command and the server's verdict on the
        // credentials. So 5 entries are compared with STARTTLS and 3 in the other modes.
        EXPECT_EQ(
            commands.mid(0, c.greeting.size() + 2),
            (c.greeting + QStringList{"AUTH CRAM-MD5", "<credenciales CRAM-MD5 usuario=" + kUser + " correctas>"}));
        QStringList rest = commands.mid(c.greeting.size() + 2);
        ASSERT_FALSE(rest.isEmpty());
        // Only the beginning is compared, since parameters may follow the address in this command.
        EXPECT_TRUE(rest[0].startsWith(QStringLiteral("MAIL FROM:<") + kOrigen + QChar('>'))) << rest[0].toStdString();
        rest.removeFirst();
        // Three recipients, DATA and QUIT make at least five entries. The check also guards the
        // access to the last one.
        ASSERT_GE(rest.size(), 5);
        EXPECT_EQ(rest.mid(0, 4), (QStringList{"RCPT TO:<ana@example.com>", "RCPT TO:<luis@example.com>",
                                               "RCPT TO:<oculta@example.com>", "DATA"}));
        EXPECT_EQ(rest.last(), QStringLiteral("QUIT"));
        EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("Se envío el mail solicitado.")});
        EXPECT_EQ(Estado(uuid), QStringLiteral("S"));
        // The expected time is produced by the database as well, so both sides come back in the
        // same text format.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT HORA_ULTIMO_INTENTO FROM EMAILS WHERE UUID='") + uuid + QChar('\'')),
                  db.Scalar(QStringLiteral("SELECT CAST('2026-03-14 06:00:00' AS TIMESTAMP) FROM RDB$DATABASE")));
        // The next case has a server of its own on another port, so it starts again without a
        // settings row.
        db.Exec(QStringLiteral("DELETE FROM CONFIGURACION_EMAIL"));
    }
}

TEST_F(EmailSending, TheMessageReadsBackAsStoredWithTheSettingsSender) {
    // SMTP allows 998 characters in a line, so this one cannot travel as it is and must still come
    // back whole.
    const QString longLine(1000, QChar('z'));
    const QByteArray pdf = SomePdf(100 * 1024, 2);
    const QByteArray sheet = SomePdf(3000, 3);
    struct Case {
        const char* name;
        bool lectura;
        QString contenido;
        std::vector<std::pair<QString, QByteArray>> files;
    };
    // The file names carry accents, a semicolon and quotes, which all have a meaning or need
    // encoding inside a header parameter.
    const Case cases[] = {
        {"plain, no files", false, QStringLiteral("text/plain"), {}},
        {"html, read receipt", true, QStringLiteral("text/html"), {}},
        {"files",
         true,
         QStringLiteral("text/plain"),
         {{QStringLiteral("recibo ñandú.pdf"), pdf}, {QStringLiteral("planilla; marzo \"2\".xlsx"), sheet}}},
    };
    // A line holding just a dot ends the message in SMTP unless it is escaped, so losing the text
    // after it would show up here. The body has no line end of its own, which matters for the
    // comparison below.
    const QString body = QStringLiteral("Señor Núñez:\r\n.\r\n") + longLine + QStringLiteral("\r\nSaludos");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSmtpTestServer server(Script(TSmtpSecurity::None));
        // The read receipt is a setting of the row, not of the e-mail, so each case saves the row
        // with its own value.
        SaveConfig(server, TSmtpSecurity::None,
                   [&](TEmailConfig& config) { config.GetLectura()->SetAsBoolean(c.lectura); });
        const QString uuid =
            SaveEmail(QStringLiteral("Recibo de marzo: año 2026, señor"),
                      {{QStringLiteral("Pérez, José"), QStringLiteral("jose@example.com"), QStringLiteral("D")},
                       {QStringLiteral("Sin Tipo"), QStringLiteral("sintipo@example.com"), QString()},
                       {QStringLiteral("Copia Ñ"), QStringLiteral("copia@example.com"), QStringLiteral("C")},
                       {QStringLiteral("Oculta"), QStringLiteral("oculta@example.com"), QStringLiteral("O")},
                       {QStringLiteral("Rara"), QStringLiteral("rara@example.com"), QStringLiteral("X")}},
                      c.files, [&](TEmail& e) {
                          // These replace the body and add the content type after SaveEmail has
                          // filled in its defaults.
                          e.GetContenido()->SetAsString(c.contenido);
                          e.GetCuerpo()->SetAsString(body);
                      });
        Send(uuid);
        server.WaitIdle();
        // Must hold before the first message is taken from the list.
        ASSERT_EQ(server.Messages().size(), 1);
        const TSmtpReceived received = server.Messages()[0];
        // the unknown kind is left out; the blind copy is told to the server only
        EXPECT_EQ(received.recipients,
                  (QStringList{"jose@example.com", "sintipo@example.com", "copia@example.com", "oculta@example.com"}));
        // An independent parser decodes the headers and the body, so the checks compare texts and
        // do not depend on the encoding the sender chose.
        const QJsonObject p = ParseMailWithPython(received.data);
        ASSERT_FALSE(p.contains(QStringLiteral("error"))) << p.value(QStringLiteral("error")).toString().toStdString();
        // The name with the comma must come back as one person, paired with the address of the
        // settings and not that of the e-mail.
        EXPECT_EQ(p.value(QStringLiteral("from")).toArray(), (QJsonArray{QStringLiteral("Pérez, José"), kOrigen}));
        EXPECT_EQ(p.value(QStringLiteral("subject")).toString(), QStringLiteral("Recibo de marzo: año 2026, señor"));
        EXPECT_EQ(p.value(QStringLiteral("to")).toArray(),
                  (QJsonArray{QJsonArray{QStringLiteral("Pérez, José"), QStringLiteral("jose@example.com")},
                              QJsonArray{QStringLiteral("Sin Tipo"), QStringLiteral("sintipo@example.com")}}));
        EXPECT_EQ(p.value(QStringLiteral("cc")).toArray(),
                  (QJsonArray{QJsonArray{QStringLiteral("Copia Ñ"), QStringLiteral("copia@example.com")}}));
        QStringList headers;
        for (const QJsonValue& h : p.value(QStringLiteral("headers")).toArray()) headers << h.toString().toLower();
        EXPECT_FALSE(headers.contains(QStringLiteral("bcc")));
        // The raw data is searched as well, because an address could slip into some other header
        // than Bcc.
        EXPECT_FALSE(QString::fromUtf8(received.data).contains(QStringLiteral("oculta@example.com")));
        EXPECT_FALSE(QString::fromUtf8(received.data).contains(QStringLiteral("rara@example.com")));
        EXPECT_EQ(headers.contains(QStringLiteral("disposition-notification-to")), c.lectura);
        if (c.lectura) {
            // The receipt is requested for the sender of the settings row.
            EXPECT_EQ(p.value(QStringLiteral("dnt")).toString(), kOrigen);
        }
        QString expectedBody = body;
        expectedBody.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The parser reports line ends as a single line feed, and the message ends with one that
        // the stored body lacks: "Saludos" comes back as "Saludos" plus a line feed.
        expectedBody += QChar('\n');
        if (c.files.empty()) {
            EXPECT_EQ(p.value(QStringLiteral("type")).toString(), c.contenido);
            EXPECT_EQ(p.value(QStringLiteral("body")).toString(), expectedBody);
        } else {
            EXPECT_EQ(p.value(QStringLiteral("type")).toString(), QStringLiteral("multipart/mixed"));
            const QJsonArray parts = p.value(QStringLiteral("parts")).toArray();
            // The body is the first part and the two files follow in the order they were added,
            // hence the offset of one in the loop.
            ASSERT_EQ(parts.size(), 3);
            EXPECT_EQ(parts[0].toObject().value(QStringLiteral("type")).toString(), c.contenido);
            EXPECT_EQ(parts[0].toObject().value(QStringLiteral("text")).toString(), expectedBody);
            for (int i = 0; i < 2; ++i) {
                const QJsonObject part = parts[i + 1].toObject();
                EXPECT_EQ(part.value(QStringLiteral("filename")).toString(), c.files[i].first);
                // Comparing inside EXPECT_TRUE keeps 100 KB of binary content out of the output
                // when the check fails.
                EXPECT_TRUE(QByteArray::fromHex(part.value(QStringLiteral("hex")).toString().toLatin1()) ==
                            c.files[i].second);
            }
        }
        db.Exec(QStringLiteral("DELETE FROM CONFIGURACION_EMAIL"));
    }
}

TEST_F(EmailSending, WithoutAToRecipientNothingIsSentAndTheBoxSaysSo) {
    TSmtpTestServer server(Script(TSmtpSecurity::None));
    SaveConfig(server, TSmtpSecurity::None);
    // A copy and a blind copy alone are not enough: at least one "to" recipient is needed.
    const QString uuid =
        SaveEmail(QStringLiteral("Sin destinatario"),
                  {{QStringLiteral("Luis"), QStringLiteral("luis@example.com"), QStringLiteral("C")},
                   {QStringLiteral("Oculta"), QStringLiteral("oculta@example.com"), QStringLiteral("O")}});
    shell.Clear();
    EXPECT_EQ(Send(uuid), 1);
    server.WaitIdle();
    // The client connects and logs in, but gives no sender or recipient: after the login the
    // server hears just NOOP and QUIT.
    EXPECT_EQ(Commands(server),
              (QStringList{"EHLO", "AUTH CRAM-MD5", "<credenciales CRAM-MD5 usuario=" + kUser + " correctas>", "NOOP",
                           "QUIT"}));
    EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("Error al enviar el mail solicitado.")});
    // No error is raised in this case, so the box and the unchanged state are what tells the
    // operator that nothing went out.
    EXPECT_EQ(Estado(uuid), QStringLiteral("A"));
}

TEST_F(EmailSending, AFailedStepRaisesItsTextShowsNoBoxAndKeepsTheState) {
    struct Case {
        TSmtpSecurity security;
        std::function<void(TSmtpScript&)> script;
        // The text must begin with the step that failed and contain the server's reply code, for
        // example 550 for a refused recipient.
        QString start;
        QString contains;
    };
    const Case cases[] = {
        {TSmtpSecurity::None,
         [](TSmtpScript& s) {
             // The second recipient is the one refused. The first has already been accepted by
             // then, and still no message may be delivered to anyone.
             s.rcptReplies[QStringLiteral("luis@example.com")] = QStringLiteral("550 5.1.1 No such user");
         },
         QStringLiteral("SMTP ERROR: MailTo:Permanent Failure-"), QStringLiteral("/RC:550/")},
        {TSmtpSecurity::StartTls,
         [](TSmtpScript& s) { s.startTlsReply = QStringLiteral("454 4.7.0 TLS not available"); },
         QStringLiteral("SMTP ERROR: StartTLS:"), QStringLiteral("/RC:454/")},
    };
    for (const Case& c : cases) {
        TSmtpScript script = Script(c.security);
        // The script has to be changed before the server is built from it.
        c.script(script);
        TSmtpTestServer server(script);
        SaveConfig(server, c.security);
        const QString uuid = SaveEmail(QStringLiteral("Falla"), kThree);
        shell.Clear();
        try {
            Send(uuid);
            // Reached only when Send does not throw; without it a send that succeeds would pass
            // this test unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.startsWith(c.start)) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral(")")) && text.contains(c.contains)) << text.toStdString();
        }
        EXPECT_TRUE(shell.Infos().isEmpty());
        EXPECT_EQ(Estado(uuid), QStringLiteral("A"));
        // The time of the attempt is stored even though it failed, while the state stays as it
        // was.
        EXPECT_FALSE(
            db.Scalar(QStringLiteral("SELECT HORA_ULTIMO_INTENTO FROM EMAILS WHERE UUID='") + uuid + QChar('\''))
                .isEmpty());
        server.WaitIdle();
        EXPECT_TRUE(server.Messages().isEmpty());
        db.Exec(QStringLiteral("DELETE FROM CONFIGURACION_EMAIL"));
    }
}

TEST_F(EmailSending, WhatCannotBeSentSafelyIsRefusedBeforeConnecting) {
    // One server serves all the cases, so a single connection count at the end covers every
    // refusal.
    TSmtpTestServer server(Script(TSmtpSecurity::None));
    struct Case {
        const char* name;
        std::function<void(TEmailConfig&)> config;
        std::function<void(TEmail&)> email;
        const char* message;  // the error contains it
    };
    // The index follows kThree: 0 is the "to" recipient, 1 the copy and 2 the blind copy.
    auto recipient = [](TEmail& e, int i) {
        return static_cast<TEmailDestinatario*>(e.GetDestinatarios()->GetItem(i));
    };
    const Case cases[] = {
        {"subject with a line break",
         {},
         [](TEmail& e) { e.GetAsunto()->SetAsString(QStringLiteral("Hola\r\nBcc: x@y.zz")); },
         "El asunto"},
        {"content type with a line break",
         {},
         [](TEmail& e) { e.GetContenido()->SetAsString(QStringLiteral("text/plain\r\nX-A: b")); },
         "El tipo de contenido"},
        {"name with a line break",
         {},
         [&](TEmail& e) { recipient(e, 0)->GetNombre()->SetAsString(QStringLiteral("Ana\nX")); },
         "El nombre del destinatario"},
        {"address with a command",
         {},
         [&](TEmail& e) {
             // Written into the command as it stands, this text would close the first address and
             // add a second recipient command on a new line.
             recipient(e, 0)->GetEmailAddress()->SetAsString(QStringLiteral("a@b.cc>\r\nRCPT TO:<otro@x.yy"));
         },
         "no es una dirección de email válida"},
        {"address with a blank",
         {},
         [&](TEmail& e) { recipient(e, 1)->GetEmailAddress()->SetAsString(QStringLiteral("luis @example.com")); },
         "no es una dirección de email válida"},
        {"address with a comma",
         {},
         [&](TEmail& e) { recipient(e, 2)->GetEmailAddress()->SetAsString(QStringLiteral("a@b.cc,c@d.ee")); },
         "no es una dirección de email válida"},
        {"address that is none",
         {},
         [&](TEmail& e) { recipient(e, 0)->GetEmailAddress()->SetAsString(QStringLiteral("ana")); },
         "no es una dirección de email válida"},
        {"empty sender", [](TEmailConfig& c) { c.GetEmailOrigen()->SetAsString(QString()); }, {}, "El email de origen"},
        {"port that is no number",
         [](TEmailConfig& c) { c.GetServidor()->SetAsString(QStringLiteral("127.0.0.1:abc")); },
         {},
         "\"abc\" no es un número de puerto válido."},
        {"port out of range",
         [](TEmailConfig& c) { c.GetServidor()->SetAsString(QStringLiteral("127.0.0.1:70000")); },
         {},
         "entre 1 y 65535"},
        {"host with an at sign",
         [](TEmailConfig& c) { c.GetServidor()->SetAsString(QStringLiteral("yo@127.0.0.1:25")); },
         {},
         "no es un nombre de servidor válido"},
        // without security the password would cross the network in clear
        {"no security to another computer",
         [&](TEmailConfig& c) {
             // The address comes from a block reserved for documentation, so it stands for another
             // computer without naming a real one.
             c.GetServidor()->SetAsString(QStringLiteral("192.0.2.10:") + QString::number(server.Port()));
         },
         {},
         "La seguridad \"Ninguna\" envía la contraseña y los mensajes sin cifrar: sólo se admite con un servidor de correo "
         "en esta computadora."},
        {"no security to a named server",
         [](TEmailConfig& c) { c.GetServidor()->SetAsString(QStringLiteral("smtp.example.com")); },
         {},
         "Elija STARTTLS o SSL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row itself is saved without complaint in these cases; the refusal is expected from
        // the send.
        SaveConfig(server, TSmtpSecurity::None, c.config);
        const QString uuid = SaveEmail(QStringLiteral("Asunto"), kThree, {}, [&](TEmail& e) {
            // The cases about the settings leave this callback empty, and calling an empty
            // std::function would throw.
            if (c.email) c.email(e);
        });
        try {
            Send(uuid);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
        }
        EXPECT_EQ(Estado(uuid), QStringLiteral("A"));
        db.Exec(QStringLiteral("DELETE FROM CONFIGURACION_EMAIL"));
    }
    // without a settings row
    const QString uuid = SaveEmail(QStringLiteral("Asunto"), kThree);
    // The last case has just deleted the row, so the send finds no settings at all.
    EXPECT_THROW(Send(uuid), std::runtime_error);
    server.WaitIdle();
    // The count covers all the cases above as well as the send without a row: none got as far as
    // opening a connection.
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(EmailSending, ThePasswordIsStoredSealedAndOnlyRecoveredForItsServerAndUser) {
    TSmtpTestServer server(Script(TSmtpSecurity::None));
    // Debugging is switched on so that the log has text to search for the password further down.
    db.WriteSettings(
        {QStringLiteral("MAILKEYFILE=") + KeyFile(), QStringLiteral("DEBUGGING=T"), QStringLiteral("SQLDEBUGGING=T")});
    TAppEnvironment::Instance().Reset();
    SaveConfig(server, TSmtpSecurity::None);
    const QString stored = db.Scalar(QStringLiteral("SELECT CONTRASENIA FROM CONFIGURACION_EMAIL"));
    EXPECT_TRUE(IsSealedMailPassword(stored));
    EXPECT_FALSE(stored.contains(kPassword));
    // Masks the four permissions of group and others; an empty result means that none of them is
    // granted on the new key file.
    EXPECT_EQ(QFile(KeyFile()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QString uuid = SaveEmail(QStringLiteral("Asunto"), kThree);
    EXPECT_EQ(Send(uuid), 1);
    server.WaitIdle();
    EXPECT_TRUE(server.Commands().contains(QStringLiteral("<credenciales CRAM-MD5 usuario=") + kUser +
                                           QStringLiteral(" correctas>")));

    // the edit left empty keeps the stored password
    {
        auto config = TEmailConfig::Load();
        // Only the title changes and no new password is given, so the sealed text must stay the
        // same character for character.
        config->GetTitulo()->SetAsString(QStringLiteral("Prueba"));
        ASSERT_TRUE(config->Validate());
        ASSERT_TRUE(config->SaveObject());
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CONTRASENIA FROM CONFIGURACION_EMAIL")), stored);
    }
    // in the window, another server or user needs the password typed again
    {
        auto config = TEmailConfig::Load();
        // This change stays in memory: the block ends without saving, so the stored row keeps its
        // server for the cases below.
        config->GetServidor()->SetAsString(QStringLiteral("127.0.0.2:25"));
        shell.Clear();
        EXPECT_FALSE(config->Validate());
        EXPECT_EQ(shell.Errors().size(), 1);
        // Typing the password again is what makes the same object valid; nothing else has changed
        // since the refusal.
        config->SetNewPassword(kPassword);
        EXPECT_TRUE(config->Validate());
    }
    const QString all = db.AllLogText();
    // Base64 is the form the password takes in a LOGIN authentication, so it is searched for along
    // with the clear text.
    for (const QString& secret : {kPassword, QString::fromLatin1(kPassword.toUtf8().toBase64())})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    // An empty log would pass the search above without proving anything.
    EXPECT_FALSE(db.AllLogText().isEmpty());

    // what makes it unrecoverable: nothing reaches the server, the error names the file
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* message;
    };
    // The key is kept in memory so that each case can put the file back after the previous one
    // removed or replaced it.
    const QByteArray key = ReadFileBytes(KeyFile());
    const Case cases[] = {
        {"server changed by SQL",
         [&] {
             // Only a blank is added after the port. The text still names the same server, but it
             // is no longer the one the password was sealed for.
             db.Exec(QStringLiteral("UPDATE CONFIGURACION_EMAIL SET SERVIDOR='127.0.0.1:") +
                     QString::number(server.Port()) + QStringLiteral(" '"));
         },
         "ingrésela nuevamente"},
        {"user changed by SQL",
         [&] { db.Exec(QStringLiteral("UPDATE CONFIGURACION_EMAIL SET USUARIO='otro@example.com'")); },
         "ingrésela nuevamente"},
        {"key missing", [&] { QFile::remove(KeyFile()); }, "No se encuentra el archivo"},
        {"key wrong",
         [&] {
             QFile::remove(KeyFile());
             QFile f(KeyFile());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
             // Thirty-two equal bytes in Base64 take the place of the key. The file is there and
             // has the right permissions, so the error asks for the password again and does not
             // report a missing file.
             f.write(QByteArray(32, 'k').toBase64() + '\n');
         },
         "ingrésela nuevamente"},
        {"key readable by the group",
         [&] {
             // The content stays correct; read permission for the group is enough to have the key
             // refused.
             QFile::setPermissions(KeyFile(),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
         },
         "legible solo por su dueño"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row, key file and permissions are all restored before each case, so that its error comes
        // from its own change and not from the one before. Writing by SQL puts back the sealed
        // text without sealing again.
        db.Exec(QStringLiteral("UPDATE CONFIGURACION_EMAIL SET CONTRASENIA='") + stored +
                QStringLiteral("', SERVIDOR='127.0.0.1:") + QString::number(server.Port()) +
                QStringLiteral("', USUARIO='") + kUser + QChar('\''));
        QFile::remove(KeyFile());
        ASSERT_TRUE(WriteFileBytes(KeyFile(), key));
        // The rewritten file gets default permissions, which could let the group read it and make
        // every case fail like the last one.
        QFile::setPermissions(KeyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        c.spoil();
        // The successful send above has already connected once, so the count is compared with its
        // value before the attempt and not with zero.
        const int before = server.Connections();
        try {
            Send(uuid);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.message))) << e.what();
            // The three cases about the key file must also name its path, so the operator knows
            // which file to look at.
            if (QString::fromLatin1(c.name).startsWith(QStringLiteral("key"))) {
                EXPECT_TRUE(text.contains(KeyFile())) << e.what();
            }
        }
        EXPECT_EQ(server.Connections(), before);
    }
}

TEST_F(EmailSending, APasswordKeptInClearStillLogsInAndIsSealedAtTheNextSave) {
    TSmtpTestServer server(Script(TSmtpSecurity::None));
    // The row is inserted by SQL because saving through the object would seal the password; here
    // it is stored as typed.
    db.Exec(QStringLiteral("INSERT INTO CONFIGURACION_EMAIL (UUID, SERVIDOR, USUARIO, CONTRASENIA, SEGURIDAD, NOMBRE, "
                           "EMAIL_ORIGEN, ESTADO) VALUES ('DEFAULT', '127.0.0.1:") +
            QString::number(server.Port()) + QStringLiteral("', '") + kUser + QStringLiteral("', '") + kPassword +
            QStringLiteral("', 'N', 'RRHH', '") + kOrigen + QStringLiteral("', 'A')"));
    EXPECT_EQ(Send(SaveEmail(QStringLiteral("Asunto"), kThree)), 1);
    server.WaitIdle();
    EXPECT_TRUE(server.Commands().contains(QStringLiteral("<credenciales CRAM-MD5 usuario=") + kUser +
                                           QStringLiteral(" correctas>")));
    // No new password is given: loading, validating and saving the row must be enough to seal the
    // one it holds.
    auto config = TEmailConfig::Load();
    ASSERT_TRUE(config->Validate());
    ASSERT_TRUE(config->SaveObject());
    EXPECT_TRUE(IsSealedMailPassword(db.Scalar(QStringLiteral("SELECT CONTRASENIA FROM CONFIGURACION_EMAIL"))));
    // A second send proves that the sealed value still opens to the same password.
    EXPECT_EQ(Send(SaveEmail(QStringLiteral("Otra"), kThree)), 1);
    server.WaitIdle();
    EXPECT_EQ(server.Messages().size(), 2);
}

TEST_F(EmailSending, AResendStoresACopyThatIsSentAndLeavesTheSourceAsItWas) {
    TSmtpTestServer server(Script(TSmtpSecurity::None));
    SaveConfig(server, TSmtpSecurity::None);
    const QByteArray pdf = SomePdf(5000, 4);
    struct Case {
        const char* subject;
        const char* copied;
    };
    // The prefix is added only when the subject does not contain it yet, at whatever position: the
    // third case has it in the middle and is copied unchanged.
    for (const Case& c : {Case{"Hola", "REENVIO: Hola"}, Case{"REENVIO: Hola", "REENVIO: Hola"},
                          Case{"Fwd REENVIO: x", "Fwd REENVIO: x"}}) {
        SCOPED_TRACE(c.subject);
        const QString uuid = SaveEmail(QString::fromLatin1(c.subject), kThree, {{QStringLiteral("a.pdf"), pdf}});
        const qint64 before = db.Count(QStringLiteral("SELECT COUNT(*) FROM EMAILS"));
        auto source = Load(uuid);
        TCaEmailReenviar action;
        // The operator declines first: the action returns 0 and the number of e-mails must not
        // change. The same loaded source is then used for the accepted run.
        shell.confirmAnswer = false;
        EXPECT_EQ(action.Execute(source.get()), 0);
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EMAILS")), before);
        shell.confirmAnswer = true;
        shell.Clear();
        EXPECT_EQ(action.Execute(source.get()), 1);
        EXPECT_EQ(shell.Confirms(),
                  QStringList{QStringLiteral("¿Está seguro de querer reenviar el Email seleccionado?")});
        EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("Se reenvío el mail solicitado.")});
        // The table holds just the source and its copy at this point, so excluding the source's
        // key finds the copy. The key is trimmed because the column may pad it with blanks.
        auto copy =
            Load(db.Scalar(QStringLiteral("SELECT UUID FROM EMAILS WHERE UUID<>'") + uuid + QChar('\'')).trimmed());
        // A key without a row would give a new, empty object, so this confirms that the copy was
        // stored.
        ASSERT_FALSE(copy->IsNew);
        EXPECT_NE(copy->Uuid, uuid);
        EXPECT_EQ(copy->GetAsunto()->GetAsString(), QString::fromLatin1(c.copied));
        EXPECT_EQ(Estado(copy->Uuid), QStringLiteral("S"));
        // Sending the copy must not mark the source as sent.
        EXPECT_EQ(Estado(uuid), QStringLiteral("A"));
        EXPECT_EQ(Load(uuid)->GetAsunto()->GetAsString(), QString::fromLatin1(c.subject));
        ASSERT_EQ(copy->GetDestinatarios()->GetCount(), 3);
        // the recipients' table keeps no order of its own: the lists are compared as sets
        QStringList copied, expected, sourceKeys;
        for (int i = 0; i < 3; ++i) {
            auto* item = static_cast<TEmailDestinatario*>(copy->GetDestinatarios()->GetItem(i));
            copied << item->GetNombre()->GetAsString() + QChar('|') + item->GetEmailAddress()->GetAsString() +
                          QChar('|') + item->GetTipo()->GetAsString() + QChar('|');
            expected << kThree[i].name + QChar('|') + kThree[i].address + QChar('|') + kThree[i].tipo + QChar('|');
            // Collects the keys of the source's recipients; the copy's recipients must have keys
            // of their own, or the rows of the two e-mails would collide.
            sourceKeys << static_cast<TSystemObject*>(source->GetDestinatarios()->GetItem(i))->Uuid;
        }
        copied.sort();
        expected.sort();
        EXPECT_EQ(copied, expected);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(sourceKeys.contains(copy->GetDestinatarios()->GetItem(i)->Uuid));
        ASSERT_EQ(copy->GetAdjuntos()->GetCount(), 1);
        EXPECT_TRUE(static_cast<TEmailAdjunto*>(copy->GetAdjuntos()->GetItem(0))->GetArchivo()->GetStream() == pdf);
        // The recipients and files go before the e-mails they belong to. The tables must be empty
        // for the next case, where the copy is found by excluding a single key.
        db.Exec(QStringLiteral("DELETE FROM EMAILS_DESTINATARIOS"));
        db.Exec(QStringLiteral("DELETE FROM EMAILS_ADJUNTOS"));
        db.Exec(QStringLiteral("DELETE FROM EMAILS"));
    }
}

TEST_F(EmailSending, TheTestMailingSendsOneOrTwoMessagesOverOneConnection) {
    struct Case {
        const char* resumen;
        int messages;
    };
    // The summary address adds a message only if it is filled in and differs from the sender's:
    // empty gives 1, the same address 1 and another address 2.
    for (const Case& c : {Case{"", 1}, Case{"origen@example.com", 1}, Case{"resumen@example.com", 2}}) {
        SCOPED_TRACE(c.resumen);
        TSmtpTestServer server(Script(TSmtpSecurity::None));
        SaveConfig(server, TSmtpSecurity::None, [&](TEmailConfig& config) {
            config.GetEmailResumen()->SetAsString(QString::fromLatin1(c.resumen));
            // The title becomes the subject of the test message and the note is appended to its
            // body.
            config.GetTitulo()->SetAsString(QStringLiteral("Prueba"));
            config.GetNota()->SetAsString(QStringLiteral("<b>nota</b>"));
        });
        auto config = TEmailConfig::Load();
        shell.Clear();
        TCaEmailPrueba action;
        // The result is 0 although the messages were sent, unlike the send action, which returns
        // 1.
        EXPECT_EQ(action.Execute(config.get()), 0);
        server.WaitIdle();
        EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("Email de prueba enviado")});
        // Both messages must share one session, so the count stays 1 even when two are sent.
        EXPECT_EQ(server.Connections(), 1);
        const QList<TSmtpReceived> messages = server.Messages();
        ASSERT_EQ(messages.size(), c.messages);
        EXPECT_EQ(messages[0].recipients, QStringList{kOrigen});
        if (c.messages == 2) {
            EXPECT_EQ(messages[1].recipients, QStringList{QStringLiteral("resumen@example.com")});
        }
        const QJsonObject p = ParseMailWithPython(messages[0].data);
        EXPECT_EQ(p.value(QStringLiteral("type")).toString(), QStringLiteral("text/html"));
        EXPECT_EQ(p.value(QStringLiteral("subject")).toString(), QStringLiteral("Prueba"));
        // The note goes into the HTML body as it is, with its tags unescaped.
        EXPECT_EQ(p.value(QStringLiteral("body")).toString(), QStringLiteral("Mensaje de prueba\n<b>nota</b>\n"));
        db.Exec(QStringLiteral("DELETE FROM CONFIGURACION_EMAIL"));
    }
}

// Records the links the program opens.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList urls;
public slots:
    // The slot is found by its name when the handler is registered, so renaming it breaks the
    // recording. Full encoding keeps an escaped character visible in the recorded text.
    void open(const QUrl& url) { urls << url.toString(QUrl::FullyEncoded); }
};

TEST_F(EmailSending, TheMailLinkOpensTheEmployeesAddress) {
    db.Exec(
        QStringLiteral("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, ESTADO, EMAIL) VALUES ('P1', '1', 'Ana', 'A', "
                       "'ana@example.com')"));
    db.Exec(QStringLiteral(
        "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, ESTADO, EMAIL) VALUES ('P2', '2', 'Sin', 'A', NULL)"));
    db.Exec(
        QStringLiteral("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, ESTADO, EMAIL) VALUES ('P3', '3', 'Raro', 'A', "
                       "'x@y.zz?attach=/etc/passwd&cc=z@w.qq')"));
    // A receipt has no address itself and reaches it through its employee; the second receipt has
    // no employee and must still open an empty link.
    db.Exec(QStringLiteral("INSERT INTO LIQ_RECIBOS (UUID, PERSONAL, ESTADO) VALUES ('R1', 'P1', 'A')"));
    db.Exec(QStringLiteral("INSERT INTO LIQ_RECIBOS (UUID, PERSONAL, ESTADO) VALUES ('R2', NULL, 'A')"));
    TUrlRecorder recorder;
    // The recorder takes over the mail links, so no mail program is started while the test runs.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    struct Case {
        const char* className;
        const char* key;
        const char* url;
    };
    // In the third employee's address the question mark must come out as %3F. What follows it then
    // stays part of the address and does not become parameters of the link.
    const Case cases[] = {
        {"TPersonal", "P1", "mailto:ana@example.com"},
        {"TPersonal", "P2", "mailto:"},
        {"TPersonal", "P3", "mailto:x@y.zz%3Fattach=/etc/passwd&cc=z@w.qq"},
        {"TReciboSueldo", "R1", "mailto:ana@example.com"},
        {"TReciboSueldo", "R2", "mailto:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case expects exactly one link, so those of the previous case are dropped.
        recorder.urls.clear();
        auto object = SystemObjectFactory().CreateObject(*FindSystemObjectClass(QString::fromLatin1(c.className)),
                                                         nullptr, QString::fromLatin1(c.key));
        ASSERT_FALSE(object->IsNew);
        // the action the class declares by name
        TSystemObjectContextualAction* action = nullptr;
        // The action's position in the list is not fixed here; it is recognised by its type.
        for (int i = 0; i < object->ContextualActionCount(); ++i)
            if (dynamic_cast<TCaEnviarEmail*>(object->GetContextualAction(i))) action = object->GetContextualAction(i);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Caption, QStringLiteral("Enviar Email"));
        EXPECT_EQ(action->ShortCaption, QStringLiteral("Mail"));
        EXPECT_EQ(action->Execute(object.get()), 0);
        EXPECT_EQ(recorder.urls, QStringList{QString::fromLatin1(c.url)});
    }
    // The handler is registered for the whole process, so it is removed before later tests open
    // links.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

}  // namespace

#include "EmailSendingTest.moc"
