// The SMTP client against a server written here, scripted per case, on 127.0.0.1:
// what it says in each security mode, how it authenticates, the errors it composes,
// what it refuses before connecting, and the certificate checks.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Platform/Mail/SmtpClient.h"
#include "support/SmtpTestServer.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

const QString kUser = QStringLiteral("liquidaciones@example.com");
// The "ñ" and the spaces make the login depend on client and server encoding the password alike.
const QString kPassword = QStringLiteral("Contraseña secreta 123");

// The certificates, made once for this executable.
const QString& CertificateFolder() {
    // Made on the first call and shared by the tests that follow; the folder is removed when the
    // program ends. The check on the result runs at each call, so every test that needs a
    // certificate fails if they could not be made, not just the first.
    static QTemporaryDir dir;
    static const bool made = MakeTestCertificates(dir.path());
    EXPECT_TRUE(made) << "openssl could not make the test certificates";
    static const QString path = dir.path();
    return path;
}
// Only builds the path: whether the file exists is not checked here.
QString Cert(const char* name) { return QDir(CertificateFolder()).filePath(QString::fromLatin1(name)); }

// The server's side of a security mode: StartTls offers the upgrade, Tls encrypts from the first
// byte, None does neither. Tests change the returned script before they build the server from it.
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

// The client's side, matching Script: same user, password and mode. The port is read from the
// running server, so that has to be built first. An empty caFile means the system's authorities.
TSmtpServer Server(const TSmtpTestServer& server, TSmtpSecurity security, const QString& caFile = Cert("ca.pem")) {
    TSmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.Port();
    s.security = security;
    s.user = kUser;
    s.password = kPassword;
    s.caFile = caFile;
    return s;
}

// Five lines, two of which begin with a dot. SMTP ends a message at a line holding a single dot,
// so the client has to double leading dots and the server has to take them off again. Without that
// the message would end after "Hola".
const QByteArray kData = QByteArrayLiteral("Subject: prueba\r\n\r\nHola\r\n.\r\n..dos\r\n");

// The commands with the EHLO argument left out (libcurl's own name).
QStringList Commands(const TSmtpTestServer& server) {
    QStringList commands = server.Commands();
    for (QString& c : commands)
        if (c.startsWith(QStringLiteral("EHLO ")) || c.startsWith(QStringLiteral("HELO "))) c = c.left(4);
    return commands;
}

// What the test server is expected to record in place of the client's answer to AUTH: the
// mechanism, the user and that the credentials were right, but not the password itself.
QString Credentials(const QString& mechanism) {
    return QStringLiteral("<credenciales ") + mechanism + QStringLiteral(" usuario=") + kUser +
           QStringLiteral(" correctas>");
}

TEST(SmtpClient, EachSecurityModeSaysWhatTheServerExpects) {
    struct Case {
        TSmtpSecurity security;
        QStringList greeting;  // before the authentication
    };
    // After STARTTLS the client has to greet again, because what the server announced before the
    // encryption no longer counts. With Tls the encryption comes before any command, so the
    // dialogue reads the same as without security.
    const Case cases[] = {
        {TSmtpSecurity::None, {"EHLO"}},
        {TSmtpSecurity::StartTls, {"EHLO", "STARTTLS", "EHLO"}},
        {TSmtpSecurity::Tls, {"EHLO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.security));
        TSmtpTestServer server(Script(c.security));
        {
            // The session lives in its own block: nothing calls Close, so it is the end of the
            // block that sends the QUIT expected below. The server outlives it, and its records
            // are read only once WaitIdle has returned.
            TSmtpSession session(Server(server, c.security));
            session.Send(
                QStringLiteral("origen@example.com"),
                {QStringLiteral("a@example.com"), QStringLiteral("c@example.com"), QStringLiteral("o@example.com")},
                kData);
        }
        server.WaitIdle();
        // Each recipient gets its own RCPT, in the order given to Send. The message shows as its
        // number of lines, the five of kData.
        const QStringList expected = c.greeting + QStringList{"AUTH CRAM-MD5",
                                                              Credentials("CRAM-MD5"),
                                                              "MAIL FROM:<origen@example.com>",
                                                              "RCPT TO:<a@example.com>",
                                                              "RCPT TO:<c@example.com>",
                                                              "RCPT TO:<o@example.com>",
                                                              "DATA",
                                                              "<5 líneas>",
                                                              "QUIT"};
        EXPECT_EQ(Commands(server), expected);
        // Stops the test here if there is no message, since the next lines take the first one by
        // index.
        ASSERT_EQ(server.Messages().size(), 1);
        EXPECT_EQ(server.Messages()[0].data, QByteArrayLiteral("Subject: prueba\r\n\r\nHola\r\n.\r\n..dos\r\n"));
        EXPECT_EQ(server.Messages()[0].recipients.size(), 3);
    }
}

TEST(SmtpClient, AuthenticatesAsTheServerOffers) {
    struct Case {
        const char* offered;
        bool refuseEhlo;
        QStringList commands;
    };
    // The second case offers PLAIN before LOGIN and still expects LOGIN: the choice follows the
    // client's preference, not the order of the server's list.
    const Case cases[] = {
        {"CRAM-MD5 LOGIN PLAIN", false, {"EHLO", "AUTH CRAM-MD5", Credentials("CRAM-MD5")}},
        {"PLAIN LOGIN", false, {"EHLO", "AUTH LOGIN", Credentials("LOGIN")}},
        {"LOGIN", false, {"EHLO", "AUTH LOGIN", Credentials("LOGIN")}},
        // HELO after a refused EHLO: no extensions, so nothing to authenticate with
        {"CRAM-MD5", true, {"EHLO", "HELO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        TSmtpScript script = Script(TSmtpSecurity::None);
        script.authMechanisms = QString::fromLatin1(c.offered);
        script.refuseEhlo = c.refuseEhlo;
        TSmtpTestServer server(script);
        {
            TSmtpSession session(Server(server, TSmtpSecurity::None));
            // Logging in without sending a message still ends with a NOOP, which is why one is
            // expected in each case. In the HELO case no authentication takes place and Login must
            // still return without an error.
            session.Login();
        }
        server.WaitIdle();
        const QStringList expected = c.commands + QStringList{"NOOP", "QUIT"};
        EXPECT_EQ(Commands(server), expected);
    }
}

TEST(SmtpClient, AFailedStepRaisesItsComposedTextAndSendsNothingMore) {
    struct Case {
        const char* name;
        TSmtpSecurity security;
        // Changes the script that Script made for the mode, before the server is built from it.
        std::function<void(TSmtpScript&)> script;
        // What the client uses; the server goes on expecting kPassword.
        QString password;
        const char* step;
        QString start;  // the text begins so
        QStringList contains;
        // Whether the server has recorded a message by the end, which is not the same as having
        // accepted it.
        bool mailSent;
    };
    // The texts are composed from the server's reply. For "550 5.1.1 ..." the whole reply follows
    // RS and the code 550 follows RC; the three digits of 5.1.1 end the text as
    // "/EC1:5/EC2:1/EC31", the last without a colon. The first digit also picks the opening words:
    // 5 gives "Permanent Failure", 4 gives "Persistent Transient Failure". What stands between RC
    // and EC1 is not compared, so start and contains are checked apart.
    const Case cases[] = {
        {"unknown recipient",
         TSmtpSecurity::None,
         [](TSmtpScript& s) {
             // Only the second recipient is refused. The first is accepted, yet the whole Send
             // must fail and no message may go out to either.
             s.rcptReplies[QStringLiteral("b@example.com")] =
                 QStringLiteral("550 5.1.1 <b@example.com>: Recipient address rejected");
         },
         kPassword,
         "MailTo",
         "SMTP ERROR: MailTo:Permanent Failure-Bad destination mailbox address(RS:550 5.1.1 <b@example.com>: Recipient "
         "address rejected/RC:550/",
         {"/EC1:5/EC2:1/EC31)"},
         false},
        {"STARTTLS refused",
         TSmtpSecurity::StartTls,
         [](TSmtpScript& s) { s.startTlsReply = QStringLiteral("454 4.7.0 TLS not available"); },
         kPassword,
         "StartTLS",
         "SMTP ERROR: StartTLS:Persistent Transient Failure-Other or undefined security status(RS:454 4.7.0 TLS not available/RC:454/",
         {"/EC1:4/EC2:7/EC30)"},
         false},
        {"STARTTLS not offered",
         TSmtpSecurity::StartTls,
         [](TSmtpScript& s) { s.offerStartTls = false; },
         kPassword,
         "StartTLS",
         "SMTP ERROR: StartTLS:",
         {},
         false},
        {"wrong password",
         TSmtpSecurity::None,
         [](TSmtpScript&) {},
         QStringLiteral("otra"),
         "Login",
         "SMTP ERROR: Login:Permanent Failure-Authentication credentials invalid(RS:535 5.7.8 Authentication credentials invalid/RC:535/",
         {"/EC1:5/EC2:7/EC38)"},
         false},
        {"sender refused",
         TSmtpSecurity::None,
         [](TSmtpScript& s) { s.mailReply = QStringLiteral("553 5.1.8 Sender address rejected"); },
         kPassword,
         "MailFrom",
         "SMTP ERROR: MailFrom:Permanent Failure-Bad sender's system address(RS:553 5.1.8 Sender address rejected/RC:553/",
         {},
         false},
        {"message refused",
         TSmtpSecurity::None,
         [](TSmtpScript& s) { s.dataEndReply = QStringLiteral("554 5.6.0 Message rejected"); },
         kPassword,
         "MailData",
         "SMTP ERROR: MailData:Permanent Failure-Other or undefined media error(RS:554 5.6.0 Message rejected/RC:554/",
         {},
         true},
    };
    // The session is built inside the try block, so it is already gone, and its connection with
    // it, when the server's records are read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSmtpScript script = Script(c.security);
        c.script(script);
        TSmtpTestServer server(script);
        TSmtpServer settings = Server(server, c.security);
        settings.password = c.password;
        try {
            TSmtpSession session(settings);
            session.Send(QStringLiteral("origen@example.com"),
                         {QStringLiteral("a@example.com"), QStringLiteral("b@example.com")}, kData);
            // Reached only when Send returns normally. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const TSmtpError& e) {
            EXPECT_EQ(e.Step(), QString::fromLatin1(c.step));
            EXPECT_TRUE(e.Text().startsWith(c.start)) << e.Text().toStdString();
            for (const QString& part : c.contains) EXPECT_TRUE(e.Text().contains(part)) << e.Text().toStdString();
            // The text quotes replies and connection details, so it is searched for the password
            // both as it is and in base64, the form in which AUTH LOGIN sends it.
            EXPECT_FALSE(e.Text().contains(kPassword));
            EXPECT_FALSE(e.Text().contains(QString::fromLatin1(kPassword.toUtf8().toBase64())));
        }
        server.WaitIdle();
        // A refusal after the data comes when the server already holds the whole message, so
        // "message refused" counts one and the other cases none.
        EXPECT_EQ(server.Messages().size(), c.mailSent ? 1 : 0);
        const QString step = QString::fromLatin1(c.step);
        // A login or an encryption that failed must stop the dialogue before the sender is named.
        if (step == QLatin1String("Login") || step == QLatin1String("StartTLS")) {
            EXPECT_FALSE(server.Commands().join('\n').contains(QStringLiteral("MAIL FROM")));
        }
    }
}

TEST(SmtpClient, AConnectionThatFailsNamesTheSocketError) {
    int port = 0;
    {
        // Started only to obtain a free port. At the end of the block the server is gone, so
        // nothing listens there and the connection is refused.
        TSmtpTestServer closed(Script(TSmtpSecurity::None));
        port = closed.Port();
    }
    TSmtpServer settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    try {
        TSmtpSession session(settings);
        session.Login();
        ADD_FAILURE() << "no error";
    } catch (const TSmtpError& e) {
        EXPECT_EQ(e.Step(), QStringLiteral("Login"));
        // No server answered, so the reply after RS is empty and the code after RC is 0. The step
        // is Login because connecting is part of it.
        EXPECT_TRUE(e.Text().startsWith(QStringLiteral("SMTP ERROR: Login:(RS:/RC:0/LED:"))) << e.Text().toStdString();
        // 111 is the number Linux gives a refused connection, so this check holds on that system
        // only.
        EXPECT_TRUE(e.Text().contains(QStringLiteral("/LEC:111/"))) << e.Text().toStdString();
    }
}

TEST(SmtpClient, AFailedQuitAfterTheMessageRaisesNothing) {
    TSmtpScript script = Script(TSmtpSecurity::None);
    // The refusal comes after the message has been accepted, so raising it would report as failed
    // a mail that was delivered.
    script.quitReply = QStringLiteral("554 5.0.0 no");
    TSmtpTestServer server(script);
    {
        TSmtpSession session(Server(server, TSmtpSecurity::None));
        session.Send(QStringLiteral("origen@example.com"), {QStringLiteral("a@example.com")}, kData);
        // Called explicitly so that an error from closing would leave it as an exception and fail
        // the test, instead of being left to the destructor.
        session.Close();
    }
    server.WaitIdle();
    EXPECT_EQ(server.Messages().size(), 1);
}

TEST(SmtpClient, TwoMessagesGoOverOneConnection) {
    TSmtpTestServer server(Script(TSmtpSecurity::None));
    {
        TSmtpSession session(Server(server, TSmtpSecurity::None));
        session.Send(QStringLiteral("origen@example.com"), {QStringLiteral("a@example.com")}, kData);
        // The second Send must reuse the login and connection of the first: the server counts one
        // connection for two messages.
        session.Send(QStringLiteral("origen@example.com"), {QStringLiteral("resumen@example.com")}, kData);
    }
    server.WaitIdle();
    EXPECT_EQ(server.Connections(), 1);
    ASSERT_EQ(server.Messages().size(), 2);
    // The recipient of the first message must not be carried over into the second.
    EXPECT_EQ(server.Messages()[1].recipients, QStringList{QStringLiteral("resumen@example.com")});
}

TEST(SmtpClient, AHostOrPortThatIsNoneIsRefusedBeforeConnecting) {
    TSmtpTestServer server(Script(TSmtpSecurity::None));
    struct Case {
        const char* host;
        int port;
    };
    // Each bad host comes with an ordinary port and each bad port with a good host, so every case
    // has a single reason to be refused. The ports lie just outside the valid range of 1 to 65535,
    // plus a negative one. The hosts hold characters that would change the meaning of an address
    // or a command, and one is empty.
    const Case cases[] = {{"otro@127.0.0.1", 25},    {"127.0.0.1/x", 25}, {"127.0.0.1 x", 25},  {"", 25},
                          {"127.0.0.1\r\nRCPT", 25}, {"127.0.0.1", 0},    {"127.0.0.1", 65536}, {"127.0.0.1", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        TSmtpServer settings = Server(server, TSmtpSecurity::None);
        settings.host = QString::fromLatin1(c.host);
        settings.port = c.port;
        // Building the session and logging in are both inside, so the refusal may come from
        // either.
        EXPECT_THROW(
            {
                TSmtpSession session(settings);
                session.Login();
            },
            std::runtime_error);
    }
    server.WaitIdle();
    // An exception alone could also come from a failed connection; the count shows that this
    // server was never reached.
    EXPECT_EQ(server.Connections(), 0);
}

// Without security the password crosses the wire in clear: only to this computer.
TEST(SmtpClient, NoSecurityIsRefusedToAnotherComputer) {
    TSmtpTestServer server(Script(TSmtpSecurity::None));
    // A private-network address is refused like a public one: being near is not enough, the server
    // has to be on this computer.
    for (const char* host : {"192.0.2.10", "smtp.example.com", "10.0.0.1"}) {
        SCOPED_TRACE(host);
        TSmtpServer settings = Server(server, TSmtpSecurity::None);
        settings.host = QString::fromLatin1(host);
        try {
            TSmtpSession session(settings);
            session.Login();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The whole text is compared, so an error from trying to connect would not pass for
            // the refusal.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral(
                          "La seguridad \"Ninguna\" envía la contraseña y los mensajes sin cifrar: sólo se admite "
                          "con un servidor de correo en esta computadora. Elija STARTTLS o SSL en la Configuración "
                          "de Envío de Mails."));
        }
    }
    // the same settings to this computer log in
    {
        TSmtpSession session(Server(server, TSmtpSecurity::None));
        session.Login();
    }
    server.WaitIdle();
    // Only the login to this computer may be counted; the refused hosts leave no connection here.
    EXPECT_EQ(server.Connections(), 1);
}

TEST(SmtpClient, TlsIsRefusedWithoutTheCertificatesCaAndAcceptedWithIt) {
    struct Case {
        TSmtpSecurity security;
        const char* ca;  // empty: the system's
        bool accepted;
    };
    // Both encrypted modes go through the same three steps: the system's authorities, which do not
    // know the test one, then a different authority, then the one that accepts the server's
    // certificate.
    const Case cases[] = {
        {TSmtpSecurity::Tls, "", false},
        {TSmtpSecurity::Tls, "other-ca.pem", false},
        {TSmtpSecurity::Tls, "ca.pem", true},
        {TSmtpSecurity::StartTls, "", false},
        {TSmtpSecurity::StartTls, "other-ca.pem", false},
        {TSmtpSecurity::StartTls, "ca.pem", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.security)) + c.ca);
        TSmtpTestServer server(Script(c.security));
        // An empty name becomes an empty path, not the path of the certificate folder.
        const QString ca = *c.ca ? Cert(c.ca) : QString();
        bool failed = false;
        try {
            TSmtpSession session(Server(server, c.security, ca));
            session.Send(QStringLiteral("origen@example.com"), {QStringLiteral("a@example.com")}, kData);
        } catch (const TSmtpError& e) {
            failed = true;
            // With Tls the certificate is checked while connecting, which counts as part of Login.
            // With StartTls the connection already stands, and the failure belongs to the upgrade.
            EXPECT_EQ(e.Step(),
                      c.security == TSmtpSecurity::Tls ? QStringLiteral("Login") : QStringLiteral("StartTLS"));
        }
        server.WaitIdle();
        EXPECT_EQ(failed, !c.accepted);
        // A refused certificate has to end the dialogue before any AUTH, so the credentials are
        // not sent to a server that could not prove who it is.
        EXPECT_EQ(server.Commands().join('\n').contains(QStringLiteral("AUTH")), c.accepted);
        EXPECT_EQ(server.Messages().size(), c.accepted ? 1 : 0);
    }
    // switched off, the check lets the same server through
    TSmtpTestServer server(Script(TSmtpSecurity::Tls));
    // The same settings as the first case above, which is refused, so the only difference is the
    // switch on the next line.
    TSmtpServer settings = Server(server, TSmtpSecurity::Tls, QString());
    settings.verify = false;
    {
        TSmtpSession session(settings);
        session.Send(QStringLiteral("origen@example.com"), {QStringLiteral("a@example.com")}, kData);
    }
    server.WaitIdle();
    EXPECT_EQ(server.Messages().size(), 1);
}

}  // namespace
