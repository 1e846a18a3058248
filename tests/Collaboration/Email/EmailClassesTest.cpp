// ctest-labels: data server
// The e-mail classes against the tables a start makes of them, what an operator meets
// of their declarations, and a message with recipients and a file stored and read back.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "Collaboration/Email/Email.h"
#include "Collaboration/Email/EmailClasses.h"
#include "Collaboration/Email/EmailActions.h"
#include "Collaboration/Email/EmailSending.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Goes after a class's own columns in the expected text, hence the leading comma and space. A
// change to these three shared columns changes the expectation for all four tables at once.
const QString kTail =
    QStringLiteral(", ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME");

// Registration comes before the check, because the check builds tables from the classes registered
// by then. Tests that need a second start call RunStructureCheck alone, since the classes stay
// registered in the process.
void RunEmailStructureCheck() {
    RegisterCalculationOnce();
    RegisterEmailClasses();
    RunStructureCheck();
}

// Class names are stored in capitals, so "TEmailConfig" is looked up as TEMAILCONFIG. The name is
// joined straight into the SQL and must not hold a quote; the tests pass only literal class names.
QString Version(TTestDatabase& db, const char* className) {
    return db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") +
                     QString::fromLatin1(className).toUpper() + QChar('\''));
}

// Returns exactly size bytes when size is at least the 9 of the header; a smaller size still gives
// the whole header. Only the header resembles a PDF: the rest is there to carry every kind of
// byte, zeros included.
QByteArray SomePdf(int size) {
    QByteArray bytes = QByteArrayLiteral("%PDF-1.4\n");
    // The fixed seed gives the same bytes on every run, so a failing comparison can be repeated.
    QRandomGenerator random(7);
    while (bytes.size() < size) bytes += static_cast<char>(random.bounded(256));
    return bytes;
}

// Gives these tests their suite name and the db and shell members of TDatabaseTest. The tests that
// touch tables call RunEmailStructureCheck themselves, as nothing is added to the fixture here.
class EmailClasses : public TDatabaseTest {};

// Compares the columns, recorded version and indexes after a first start, then starts again to see
// that the task row is not inserted twice.
TEST_F(EmailClasses, AStartMakesTheFourTablesAndTheTaskOnce) {
    RunEmailStructureCheck();
    struct Case {
        const char* className;
        const char* table;
        const char* version;
        const char* columns;
    };
    // Columns are listed in table order, since the comparison is on the whole text: a moved column
    // fails just like a missing one. When a class's declaration changes, its version and its
    // columns here change together.
    const Case cases[] = {
        {"TEmail", "EMAILS", "8",
         "HORA_SOLICITUD_ENVIO DM_DATETIME, HORA_ULTIMO_INTENTO DM_DATETIME, ENVIADO_POR DM_UUID, ASUNTO DM_VARCHAR_0150, "
         "CONTENIDO DM_DESCRIPTION, CUERPO DM_MEMO, ESTADO DM_CHAR, REMITENTE_NOMBRE DM_VARCHAR_0100, "
         "REMITENTE_EMAIL DM_VARCHAR_0100"},
        {"TEmailDestinatario", "EMAILS_DESTINATARIOS", "2",
         "NOMBRE DM_VARCHAR_0100, EMAIL_ADDRESS DM_VARCHAR_2000, TIPO DM_CHAR, EMAIL_UUID DM_UUID, ESTADO DM_CHAR"},
        {"TEmailAdjunto", "EMAILS_ADJUNTOS", "3",
         "NOMBRE DM_DESCRIPTION, DISPOSICION DM_DESCRIPTION, ARCHIVO DM_BINARY, EMAIL_UUID DM_UUID, ESTADO DM_CHAR"},
        {"TEmailConfig", "CONFIGURACION_EMAIL", "2",
         "SERVIDOR DM_VARCHAR_0100, USUARIO DM_VARCHAR_0100, CONTRASENIA DM_VARCHAR_2000, SEGURIDAD DM_CHAR, "
         "TITULO DM_VARCHAR_0100, NOMBRE DM_VARCHAR_0100, EMAIL_ORIGEN DM_VARCHAR_0100, EMAIL_RESUMEN DM_VARCHAR_0100, "
         "NOTA DM_MEMO, LECTURA DM_LOGIC, ESTADO DM_CHAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // The key column comes first in each table, then the class's own columns, then the shared
        // tail.
        EXPECT_EQ(ColumnsText(db, QString::fromLatin1(c.table)),
                  QStringLiteral("UUID DM_UUID, ") + QString::fromLatin1(c.columns) + kTail);
        EXPECT_EQ(Version(db, c.className), QString::fromLatin1(c.version));
    }
    // Recipients and attachments are found through the message they belong to, so both child
    // tables need an index on EMAIL_UUID.
    for (const char* table : {"EMAILS_DESTINATARIOS", "EMAILS_ADJUNTOS"})
        EXPECT_TRUE(IndexesText(db, QString::fromLatin1(table)).contains(QStringLiteral(" AEMAIL_UUID"))) << table;
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();

    // The second check runs on a new connection, as a later start would. The query result is
    // compared as a whole list, so a duplicate task row would give two entries and fail.
    db.Reconnect();
    RunStructureCheck();
    EXPECT_EQ(db.Column(QStringLiteral("SELECT TRIM(UUID) || ':' || NOMBRE || ':' || ORDEN || ':' || IDENTIFICADOR "
                                       "FROM TAREAS WHERE IDENTIFICADOR=606")),
              QStringList{QStringLiteral("EMAIL_CONSULTA:Consulta de Emails:606:606")});
}

// Builds the settings table in its narrow form, with one row in it, and lets the structure check
// bring it up to date.
TEST_F(EmailClasses, AnOlderSettingsTableWidensItsPasswordColumnAndKeepsTheRow) {
    RunEmailStructureCheck();
    // the table as the first version made it
    db.Exec(QStringLiteral("DROP TABLE CONFIGURACION_EMAIL"));
    // Apart from the width of CONTRASENIA, 100 here against 2000 in the current declaration, the
    // columns match those the check makes today. Any difference found afterwards therefore comes
    // from that one change.
    db.Exec(QStringLiteral(
        "CREATE TABLE CONFIGURACION_EMAIL (UUID DM_UUID NOT NULL, SERVIDOR DM_VARCHAR_0100, USUARIO DM_VARCHAR_0100, "
        "CONTRASENIA DM_VARCHAR_0100, SEGURIDAD DM_CHAR, TITULO DM_VARCHAR_0100, NOMBRE DM_VARCHAR_0100, "
        "EMAIL_ORIGEN DM_VARCHAR_0100, EMAIL_RESUMEN DM_VARCHAR_0100, NOTA DM_MEMO, LECTURA DM_LOGIC, ESTADO DM_CHAR, "
        "ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME, "
        "CONSTRAINT PK_CONFIGURACION_EMAIL PRIMARY KEY (UUID))"));
    db.Exec(
        QStringLiteral("INSERT INTO CONFIGURACION_EMAIL (UUID, SERVIDOR, USUARIO, CONTRASENIA, ESTADO) VALUES "
                       "('DEFAULT', 'smtp.example.com', 'yo', 'secreta', 'A')"));
    // The first check has already recorded version 2, so the record is put back to 1 to agree with
    // the narrow table. Without this the table would be old while its record claimed to be
    // current.
    db.Exec(QStringLiteral("UPDATE REGISTERED_CLASSES SET CURRENT_VERSION=1 WHERE CLASSNAME='TEMAILCONFIG'"));
    db.Reconnect();
    RunStructureCheck();
    EXPECT_TRUE(
        ColumnsText(db, QStringLiteral("CONFIGURACION_EMAIL")).contains(QStringLiteral("CONTRASENIA DM_VARCHAR_2000")));
    EXPECT_EQ(Version(db, "TEmailConfig"), QStringLiteral("2"));
    // Dropping and remaking the table would also pass the column and version checks, but would
    // lose the row. Reading the password back shows that the data survived the widening.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CONTRASENIA FROM CONFIGURACION_EMAIL")), QStringLiteral("secreta"));
}

// "NAME=value" of every scalar property, as DefaultsText writes them, with the times
// and keys that change between runs left out.
TEST_F(EmailClasses, DeclarationsAsTheOperatorMeetsThem) {
    RunEmailStructureCheck();
    db.Manager().OperatorUuid = QStringLiteral("ADMIN");
    // A TDateTime counts days, so adding 0.5 to the date gives noon. That is the 14/03/2026
    // 12:00:00 expected as the request time of a new message, and the clock has to be fixed before
    // the message is created.
    const TDateTime now = EncodeDate(2026, 3, 14) + 0.5;
    TFixedClock clock(now);
    auto email = SystemObjectFactory().Create<TEmail>();
    auto recipient = SystemObjectFactory().Create<TEmailDestinatario>();
    auto file = SystemObjectFactory().Create<TEmailAdjunto>();
    auto config = SystemObjectFactory().Create<TEmailConfig>();
    // The object pointers are borrowed from the four owners above, which must outlive the table of
    // cases.
    struct Case {
        TSystemObject* object;
        const char* caption;
        const char* display;
        const char* defaults;
        const char* required;
        const char* hidden;
        const char* codes;
        const char* searches;
        const char* actions;
    };
    // Codes read as PROPERTY:code caption, with commas between codes and a semicolon between
    // properties. Searches read as PROPERTY/number, and action captions are joined with a bar in
    // the order the object gives them.
    const Case cases[] = {
        {email.get(), "Email", "HORA_SOLICITUD_ENVIO;ASUNTO",
         "HORA_SOLICITUD_ENVIO=14/03/2026 12:00:00 HORA_ULTIMO_INTENTO=NULL ASUNTO=NULL CONTENIDO=text/plain CUERPO=NULL "
         "ESTADO=A REMITENTE_NOMBRE=NULL REMITENTE_EMAIL=NULL",
         "", "", "ESTADO:A Pendiente de envío,D Borrado,C Cancelado,S Enviado", "ASUNTO/1 ASUNTO/2",
         "Enviar Email|Reenviar Email"},
        {recipient.get(), "Destinatario de Email", "NOMBRE", "NOMBRE=NULL EMAIL_ADDRESS=NULL TIPO=D ESTADO=A", "",
         "EMAIL_UUID ESTADO", "TIPO:D Destinatario,C Con copia,O Con copia oculta;ESTADO:A Activo,D Borrado",
         "NOMBRE/1 NOMBRE/2", ""},
        {file.get(), "Archivo Adjunto a Email", "NOMBRE", "NOMBRE=NULL DISPOSICION=NULL ESTADO=A", "",
         "DISPOSICION ARCHIVO EMAIL_UUID ESTADO", "ESTADO:A Activo,D Borrado", "NOMBRE/1 NOMBRE/2", ""},
        {config.get(), "Configuración de Envíos de Mails", "SERVIDOR",
         "SERVIDOR=NULL USUARIO=NULL CONTRASENIA=NULL SEGURIDAD=N TITULO=NULL NOMBRE=NULL EMAIL_ORIGEN=NULL "
         "EMAIL_RESUMEN=NULL NOTA=NULL LECTURA=F ESTADO=A",
         "SERVIDOR USUARIO CONTRASENIA", "ESTADO", "SEGURIDAD:N Ninguna,T STARTTLS,S SSL", "USUARIO/1 USUARIO/2",
         "Prueba de configuración del mailing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.object->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(c.object->DisplayFields, QString::fromLatin1(c.display));
        QString defaults = DefaultsText(*c.object);
        EXPECT_EQ(defaults, QString::fromUtf8(c.defaults));
        EXPECT_EQ(RequiredText(*c.object), QString::fromLatin1(c.required));
        EXPECT_EQ(HiddenText(*c.object), QString::fromLatin1(c.hidden));
        EXPECT_EQ(CodeSetsText(*c.object), QString::fromUtf8(c.codes));
        EXPECT_EQ(SearchText(*c.object), QString::fromLatin1(c.searches));
        QStringList actions;
        for (int i = 0; i < c.object->ContextualActionCount(); ++i) {
            TSystemObjectContextualAction* a = c.object->GetContextualAction(i);
            // The cast gives null for any action that is not a TMissingContextualAction, so each
            // action offered has to be of some other class and not merely carry the right caption.
            EXPECT_EQ(dynamic_cast<TMissingContextualAction*>(a), nullptr);
            actions << a->Caption;
        }
        EXPECT_EQ(actions.join(QChar('|')), QString::fromUtf8(c.actions));
    }
    // The sender is a link to another object, not a scalar, so it doesn't appear in the defaults
    // text and is checked here. It comes from the OperatorUuid set before the message was created.
    EXPECT_EQ(email->GetEnviadoPor()->GetLinkedUuid(), QStringLiteral("ADMIN"));
    EXPECT_EQ(email->HelpContext, 1040);
    EXPECT_FALSE(email->CanChangeFilter);

    // the list opens on one filter, pending messages ticked
    ASSERT_EQ(email->Filters().Count(), 1);
    TSystemObjectFilter* filter = email->Filters().GetCurrentFilter();
    EXPECT_EQ(filter->Caption, QStringLiteral("Filtro compuesto"));
    // Each parameter becomes caption/operator, with /ticked added when it starts checked:
    // "Estado:/0/ticked" against "Asunto:/7". The order matters too, because the recipient test
    // picks its parameter by index.
    QStringList params;
    for (int i = 0; i < filter->ParamCount(); ++i)
        params << filter->GetParam(i)->GetCaption(0) + QChar('/') +
                      QString::number(filter->GetParam(i)->GetOperator(0)) +
                      (filter->GetParam(i)->InitiallyChecked ? QStringLiteral("/ticked") : QString());
    EXPECT_EQ(params.join(QChar(' ')), QStringLiteral("Estado:/0/ticked Asunto:/7 Destinatario:/0 Fecha de Envío:/11"));
    // The ticked state parameter is preset to A, the code shown as "Pendiente de envío", so the
    // list opens on messages still waiting to go out.
    EXPECT_EQ(static_cast<TBasicProperty*>(filter->GetParam(0)->GetProperty(0))->GetAsString(), QStringLiteral("A"));
}

// Runs the condition written by the filter against real rows, instead of comparing its text.
TEST_F(EmailClasses, TheRecipientFilterFindsMessagesByARecipientsName) {
    RunEmailStructureCheck();
    db.Exec(QStringLiteral("INSERT INTO EMAILS (UUID, ASUNTO, ESTADO) VALUES ('E1', 'Uno', 'A')"));
    db.Exec(QStringLiteral("INSERT INTO EMAILS (UUID, ASUNTO, ESTADO) VALUES ('E2', 'Dos', 'A')"));
    db.Exec(QStringLiteral(
        "INSERT INTO EMAILS_DESTINATARIOS (UUID, NOMBRE, EMAIL_UUID, ESTADO) VALUES ('D1', 'Pérez', 'E1', 'A')"));
    db.Exec(QStringLiteral(
        "INSERT INTO EMAILS_DESTINATARIOS (UUID, NOMBRE, EMAIL_UUID, ESTADO) VALUES ('D2', 'Gómez', 'E2', 'D')"));
    auto email = SystemObjectFactory().Create<TEmail>();
    // Index 2 is the "Destinatario:" parameter, third in the order the declarations test expects.
    // It isn't ticked at first, so AlwaysApplied is set to have its condition written.
    TSystemObjectFilterParam* param = email->Filters().GetCurrentFilter()->GetParam(2);
    param->AlwaysApplied = true;
    struct Case {
        const char* name;
        const char* found;
    };
    // "pérez" finds E1, stored as "Pérez", so case is ignored. "Gómez" finds nothing because that
    // recipient's state is D, deleted, although its message E2 is active. The last value contains
    // a quote and must be matched as an ordinary name, which nobody has.
    for (const Case& c : {Case{"pérez", "E1"}, Case{"Gómez", ""}, Case{"Nadie", ""}, Case{"x' OR 1=1 --", ""}}) {
        SCOPED_TRACE(c.name);
        static_cast<TBasicProperty*>(param->GetProperty(0))->SetAsString(QString::fromUtf8(c.name));
        // The condition names the message table as SELF, which this plain query doesn't define, so
        // it is changed to the alias E. It follows "WHERE 1=1" directly and so has to bring its
        // own AND.
        QString where = param->GetWhere();
        where.replace(QStringLiteral("SELF."), QStringLiteral("E."));
        EXPECT_EQ(db.Column(QStringLiteral("SELECT TRIM(E.UUID) FROM EMAILS E WHERE 1=1") + where).join(QChar(',')),
                  QString::fromLatin1(c.found));
    }
}

// Fills a message with its children, saves it through one SaveObject call on the message, then
// reads everything back through a new object.
TEST_F(EmailClasses, AnEmailWithRecipientsAndAPdfReloadsEqual) {
    RunEmailStructureCheck();
    const QByteArray pdf = SomePdf(100 * 1024);
    auto email = SystemObjectFactory().Create<TEmail>();
    // The texts carry accents, a comma, CRLF line ends and a last line holding a single dot. All
    // of these must be stored as typed; any escaping needed for sending has no place in the saved
    // row.
    email->GetAsunto()->SetAsString(QStringLiteral("Recibo de sueldo de marzo, año 2026"));
    email->GetCuerpo()->SetAsString(QStringLiteral("Hola José,\r\nadjunto el recibo.\r\n."));
    email->GetRemitenteNombre()->SetAsString(QStringLiteral("Pérez, José"));
    struct Recipient {
        const char* name;
        const char* address;
        const char* tipo;
    };
    // One recipient of each kind: direct, copy and hidden copy. They are compared by position
    // after loading, so the list has to come back in the order it was added.
    const Recipient recipients[] = {{"Ana Núñez", "ana@example.com", "D"},
                                    {"Luis", "luis@example.com", "C"},
                                    {"Oculto", "oculto@example.com", "O"}};
    for (const Recipient& r : recipients) {
        auto* item = static_cast<TEmailDestinatario*>(email->GetDestinatarios()->AddNew());
        item->GetNombre()->SetAsString(QString::fromUtf8(r.name));
        item->GetEmailAddress()->SetAsString(QString::fromLatin1(r.address));
        item->GetTipo()->SetAsString(QString::fromLatin1(r.tipo));
    }
    // The file name has 56 characters, 6 more than the name column holds, so the load also goes
    // through the shortening checked at the end.
    const QString path =
        QDir(db.Folder()).filePath(QStringLiteral("recibo_de_sueldo_marzo_2026_del_empleado_numero_1234.pdf"));
    ASSERT_TRUE(WriteFileBytes(path, pdf));
    auto* file = static_cast<TEmailAdjunto*>(email->GetAdjuntos()->AddNew());
    QString error;
    ASSERT_TRUE(file->LoadFile(path, error)) << error.toStdString();
    ASSERT_TRUE(email->SaveObject()) << db.Manager().LastError().toStdString();

    // A second object is loaded by key, so the values compared come from the database and not from
    // the memory of the one just saved. IsNew must be false, or the key found no row.
    auto loaded = SystemObjectFactory().Create<TEmail>(nullptr, email->Uuid);
    ASSERT_FALSE(loaded->IsNew);
    // CONTENIDO, ESTADO and HORA_SOLICITUD_ENVIO are never set in this test, so for them the
    // comparison shows that defaults are stored as well.
    for (const char* name : {"ASUNTO", "CUERPO", "REMITENTE_NOMBRE", "CONTENIDO", "ESTADO", "HORA_SOLICITUD_ENVIO"})
        EXPECT_EQ(loaded->BasicProperty(QString::fromLatin1(name))->GetAsString(),
                  email->BasicProperty(QString::fromLatin1(name))->GetAsString())
            << name;
    ASSERT_EQ(loaded->GetDestinatarios()->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* item = static_cast<TEmailDestinatario*>(loaded->GetDestinatarios()->GetItem(i));
        EXPECT_EQ(item->GetNombre()->GetAsString(), QString::fromUtf8(recipients[i].name));
        EXPECT_EQ(item->GetEmailAddress()->GetAsString(), QString::fromLatin1(recipients[i].address));
        EXPECT_EQ(item->GetTipo()->GetAsString(), QString::fromLatin1(recipients[i].tipo));
    }
    ASSERT_EQ(loaded->GetAdjuntos()->GetCount(), 1);
    auto* back = static_cast<TEmailAdjunto*>(loaded->GetAdjuntos()->GetItem(0));
    // Comparing inside EXPECT_TRUE keeps 100 KB of binary out of the output when the contents
    // differ.
    EXPECT_TRUE(back->GetArchivo()->GetStream() == pdf);
    // the bare name, cut to the column keeping its extension
    EXPECT_EQ(back->GetNombre()->GetAsString(), QStringLiteral("recibo_de_sueldo_marzo_2026_del_empleado_numer.pdf"));
}

TEST_F(EmailClasses, AnAttachmentKeepsItsBareNameCutToTheColumnWithItsExtension) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The limit is 50 characters, extension included. Sixty digits plus ".xlsx" keep 45 digits and
    // the 5 of the extension; 53 digits with no extension are cut to the first 50. Shorter names
    // pass unchanged, with accents, spaces and semicolons kept.
    const Case cases[] = {
        {"/home/juan/recibo.pdf", "recibo.pdf"},
        {"/tmp/ñandú; copia.pdf", "ñandú; copia.pdf"},
        {"/a/123456789012345678901234567890123456789012345678901234567890.xlsx",
         "123456789012345678901234567890123456789012345.xlsx"},
        {"/a/12345678901234567890123456789012345678901234567890123",
         "12345678901234567890123456789012345678901234567890"},
        {"/a/sin_extension", "sin_extension"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttachmentName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST(EmailServer, HostAndPortFollowTheSecurityUnlessTheServerNamesAPort) {
    struct Case {
        const char* servidor;
        char seguridad;
        const char* host;
        int port;
    };
    // Without a port in the server text, N gives 25, T gives 587 and S gives 465. A port written
    // after the colon wins over the security, as in the S case with ":025", which is read as
    // decimal 25 despite the leading zero.
    const Case cases[] = {
        {"smtp.example.com", 'N', "smtp.example.com", 25},
        {"smtp.example.com", 'T', "smtp.example.com", 587},
        {"smtp.example.com", 'S', "smtp.example.com", 465},
        {"smtp.example.com:587", 'T', "smtp.example.com", 587},
        {"smtp.example.com:2525", 'N', "smtp.example.com", 2525},
        {"smtp.example.com:025", 'S', "smtp.example.com", 25},
        {"10.0.0.1:465", 'S', "10.0.0.1", 465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.servidor);
        // Host and port start afresh for each case, so a value left by the previous one can't make
        // a check pass.
        QString host;
        int port = 0;
        ReadMailServer(QString::fromLatin1(c.servidor), QChar(c.seguridad), host, port);
        EXPECT_EQ(host, QString::fromLatin1(c.host));
        EXPECT_EQ(port, c.port);
    }
    QString host;
    int port = 0;
    // Letters, nothing at all, or a second colon after the host must raise an error. Falling back
    // to the default port would hide a mistyped setting.
    for (const char* bad : {"smtp.example.com:abc", "smtp.example.com:", "smtp.example.com:25:26"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ReadMailServer(QString::fromLatin1(bad), QChar('N'), host, port), std::runtime_error);
    }
}

TEST(EmailActions, CaptionsWindowsAndNames) {
    RegisterEmailClasses();
    struct Case {
        const char* name;
        const char* caption;
        const char* shortCaption;
        int modes;
    };
    // Modes are bit flags, joined here for the actions offered in all four windows. The later
    // comparison is exact, so a mode too many fails as well as one too few.
    const int all = amBrowse | amView | amCreate | amUpdate;
    // TCaEmailEnviar and TCaEnviarEmail are separate classes with the same caption; only the short
    // caption tells them apart here. Resending is limited to browsing and viewing, so it isn't
    // offered while a message is being created or changed.
    const Case cases[] = {
        {"TCaEmailEnviar", "Enviar Email", "Enviar", all},
        {"TCaEmailReenviar", "Reenviar Email", "Reenviar", amBrowse | amView},
        {"TCaEmailPrueba", "Prueba de configuración del mailing", "Reenviar", all},
        {"TCaEnviarEmail", "Enviar Email", "Mail", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup below returns a maker that is called at once, so an unregistered name has to
        // stop the test first.
        ASSERT_TRUE(IsActionClassRegistered(QString::fromLatin1(c.name)));
        auto action = ActionClassByName(QString::fromLatin1(c.name))();
        EXPECT_EQ(action->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(action->ShortCaption, QString::fromUtf8(c.shortCaption));
        EXPECT_EQ(action->Modes, c.modes);
    }
}

}  // namespace
