// ctest-labels: ui
// The e-mail frames as an operator meets them: their captions, the attachment's file
// dialog, the body shown as HTML only for "text/html", and the settings window that
// inserts the row "DEFAULT" and then updates it, its password never shown.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Collaboration/Email/Email.h"
#include "Collaboration/Email/EmailClasses.h"
#include "Collaboration/Email/EmailFrames.h"
#include "Collaboration/Email/MailPassword.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/SoMemo.h"
#include "Framework/Ui/SoProperty.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Builds the e-mail objects' frames and the settings window on the fixture's database, then checks
// what the operator sees and what reaches the tables. SetUp registers the calculation, the e-mail
// classes and their frames before the structure check, so a test can ask the object factory for an
// object and its frame. Two tests only read widgets, and a third clicks the attachment button
// while a queued timer answers the modal dialog. The last one saves the settings window twice and
// reads the row back by SQL, its second round depending on the row left by the first.
class EmailFrames : public TDatabaseTest {
protected:
    void SetUp() override {
        RegisterCalculationOnce();
        RegisterEmailClasses();
        RegisterEmailFrames();
        // The mail key lives in the database folder and is named before any password is saved; the
        // settings test seals one with it.
        db.WriteSettings({QStringLiteral("MAILKEYFILE=") + QDir(db.Folder()).filePath(QStringLiteral("mail.key"))});
        RunStructureCheck();
        db.Manager().OperatorUuid = QStringLiteral("ADMIN");
    }
};

// objectName=caption of every bound control and list of a frame, in creation order.
QStringList Captions(QWidget* frame) {
    QStringList captions;
    // The search is recursive and lists a parent before its children. The expected lists are
    // compared element by element, so moving a control in a frame changes the result even if its
    // caption stays.
    for (QObject* child : frame->findChildren<QObject*>()) {
        // The recursive search can return other buttons too, so a push button counts only if its
        // name starts with "edt". The attachment's file button gives "edtARCHIVO=Archivo" this
        // way.
        if (auto* c = qobject_cast<TsoProperty*>(child))
            captions << c->objectName() + QChar('=') + c->Caption();
        else if (auto* l = qobject_cast<TjvObjectList*>(child))
            captions << l->objectName() + QChar('=') + l->Caption();
        else if (auto* b = qobject_cast<QPushButton*>(child); b && b->objectName().startsWith(QStringLiteral("edt")))
            captions << b->objectName() + QChar('=') + b->text();
    }
    return captions;
}

TEST_F(EmailFrames, EachFrameCarriesItsCaptions) {
    struct Case {
        const TSystemObjectClass* cls;
        QStringList captions;
        QStringList texts;  // headings
    };
    const Case cases[] = {
        {&TEmail::StaticClass(),
         {"edtHORA_SOLICITUD_ENVIO=Solicitud de Envío:", "edtESTADO=Estado:", "edtHORA_ULTIMO_INTENTO=Ultimo intento:",
          "edtENVIADO_POR=Enviado por:", "edtASUNTO=Asunto:", "edtREMITENTE_NOMBRE=Remitente:", "edtREMITENTE_EMAIL=",
          "edtDESTINATARIOS=Destinatarios", "edtADJUNTOS=Adjuntos", "edtCUERPO=Cuerpo:"},
         {}},
        {&TEmailDestinatario::StaticClass(), {"edtNOMBRE=&Nombre:", "edtEMAIL_ADDRESS=&Email:", "edtTIPO=&Tipo:"}, {}},
        {&TEmailAdjunto::StaticClass(), {"edtNOMBRE=&Nombre:", "edtARCHIVO=Archivo"}, {}},
        {&TEmailConfig::StaticClass(),
         {"edtSERVIDOR=&Servidor de Correo:", "edtUSUARIO=&Usuario/Perfil:", "edtCONTRASENIA=&Contraseña:",
          "edtSEGURIDAD=&Seguridad:", "edtTITULO=&Título:", "edtNOMBRE=&Nombre:", "edtEMAIL_ORIGEN=&Email de Origen:",
          "edtEMAIL_RESUMEN=&Email de Resumen:", "edtNOTA=&Nota:", "edtLECTURA=Solicitar confirmación de lectura"},
         {"Configuración para la conexion con el servidor de mail", "Configuración predeterminada para los mailings"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name.toStdString());
        auto object = SystemObjectFactory().CreateObject(*c.cls);
        auto* frame = qobject_cast<QWidget*>(object->GetFrame());
        // Captions dereferences the frame, so a null one has to end the test here.
        ASSERT_NE(frame, nullptr);
        ShowData(*object);
        EXPECT_EQ(Captions(frame), c.captions);
        // Captions does not collect plain labels, so each heading is looked for among all labels
        // of the frame; one match anywhere is enough.
        for (const QString& text : c.texts) {
            bool found = false;
            for (QLabel* label : frame->findChildren<QLabel*>()) found = found || label->text() == text;
            EXPECT_TRUE(found) << text.toStdString();
        }
    }
}

TEST_F(EmailFrames, TheAttachmentButtonLoadsTheChosenFileAndCancelChangesNothing) {
    const QString path = QDir(db.Folder()).filePath(QStringLiteral("recibo de sueldo ñ.pdf"));
    ASSERT_TRUE(WriteFileBytes(path, QByteArrayLiteral("%PDF-1.4 contenido")));
    auto attachment = SystemObjectFactory().Create<TEmailAdjunto>();
    // The attachment starts with a name and content of its own, so that cancelling has something
    // to preserve.
    attachment->GetNombre()->SetAsString(QStringLiteral("antes.txt"));
    attachment->GetArchivo()->SetContent(QByteArrayLiteral("antes"));
    auto* frame = qobject_cast<QWidget*>(attachment->GetFrame());
    ShowData(*attachment);
    auto* button = frame->findChild<QPushButton*>(QStringLiteral("edtARCHIVO"));
    ASSERT_NE(button, nullptr);
    struct Case {
        bool accept;
        const char* name;
        QByteArray content;
    };
    // Cancel runs first, because it expects the starting values and the accepted case overwrites
    // them.
    for (const Case& c :
         {Case{false, "antes.txt", "antes"}, Case{true, "recibo de sueldo ñ.pdf", "%PDF-1.4 contenido"}}) {
        SCOPED_TRACE(c.accept);
        QString title, filter;
        // The click does not return until the dialog closes, so the answer has to be queued
        // beforehand. The timer fires inside the dialog's event loop, when the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // This ASSERT leaves only the lambda. The title and filter then stay empty, and the
            // comparisons after the click fail too.
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            filter = dialog->nameFilters().join(QChar(';'));
            if (c.accept) {
                dialog->selectFile(path);
                // QFileDialog makes accept protected, so it is called by name through the
                // meta-object; reject is public and needs no such detour.
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
        button->click();
        EXPECT_EQ(title, QStringLiteral("Seleccione el archivo a adjuntar"));
        EXPECT_EQ(filter, QStringLiteral("Todos los Archivos (*)"));
        // Only the file's own name is stored, without its folder; the blank and the "ñ" must
        // survive.
        EXPECT_EQ(attachment->GetNombre()->GetAsString(), QString::fromUtf8(c.name));
        EXPECT_EQ(attachment->GetArchivo()->GetStream(), c.content);
    }
}

TEST_F(EmailFrames, TheBodyIsViewedAsHtmlOnlyForExactlyTextHtml) {
    struct Case {
        const char* contenido;
        TsoMemoMode mode;
    };
    // The comparison is exact: a difference in case or an added charset parameter is enough to
    // open the memo in text mode.
    for (const Case& c : {Case{"text/html", memHTML}, Case{"Text/HTML", memText}, Case{"text/plain", memText},
                          Case{"text/html; charset=UTF-8", memText}}) {
        SCOPED_TRACE(c.contenido);
        auto email = SystemObjectFactory().Create<TEmail>();
        // The content type has to be set before BeforeView runs, since the memo's mode is read
        // right after it.
        email->GetContenido()->SetAsString(QString::fromLatin1(c.contenido));
        email->GetCuerpo()->SetAsString(QStringLiteral("<b>Hola</b>"));
        bool allow = true;
        email->BeforeView(allow);
        EXPECT_TRUE(allow);
        auto* memo = qobject_cast<QWidget*>(email->Frame())->findChild<TsoMemo*>(QStringLiteral("edtCUERPO"));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->EditMode(), c.mode);
    }
}

TEST_F(EmailFrames, TheSettingsWindowInsertsDefaultThenUpdatesItAndNeverShowsThePassword) {
    // The rounds build on each other: round 0 finds no row and inserts it, round 1 opens that row
    // and updates it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* window = new TfrmUpdateObject();
        ASSERT_TRUE(window->Open(TEmailConfig::StaticClass(), kEmailConfigKey, 0));
        TSystemObject* object = window->Object();
        // Opening a key that has no row yet gives a new object instead of a failure.
        EXPECT_EQ(object->IsNew, round == 0);
        auto* password = object->Frame()->findChild<TsoNewPassword*>(QStringLiteral("edtCONTRASENIA"));
        ASSERT_NE(password, nullptr);
        // In round 1 a password is already stored, and the edit must still be empty.
        EXPECT_TRUE(password->LineEdit()->text().isEmpty());
        EXPECT_EQ(password->LineEdit()->echoMode(), QLineEdit::Password);
        object->BasicProperty(QStringLiteral("SERVIDOR"))->SetAsString(QStringLiteral("smtp.example.com:587"));
        object->BasicProperty(QStringLiteral("USUARIO"))->SetAsString(QStringLiteral("yo@example.com"));
        object->BasicProperty(QStringLiteral("TITULO"))
            ->SetAsString(QStringLiteral("Vuelta ") + QString::number(round));
        // Round 1 leaves the edit empty. That the stored value still opens to the same password
        // afterwards shows that an empty edit keeps it.
        if (round == 0) QTest::keyClicks(password->LineEdit(), QStringLiteral("secreta"));
        // Forgetting the earlier statements right before the save makes the count of one refer to
        // this save alone.
        db.ForgetStatements();
        window->btSaveClick();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
        EXPECT_EQ(db.StatementsStartingWith(round == 0 ? QStringLiteral("INSERT INTO CONFIGURACION_EMAIL")
                                                       : QStringLiteral("UPDATE CONFIGURACION_EMAIL"))
                      .size(),
                  1);
        // Comparing the whole column also proves that there is a single row; after round 1 it
        // reads "DEFAULT:Vuelta 1".
        EXPECT_EQ(db.Column(QStringLiteral("SELECT TRIM(UUID) || ':' || TITULO FROM CONFIGURACION_EMAIL")),
                  QStringList{QStringLiteral("DEFAULT:Vuelta ") + QString::number(round)});
        const QString stored = db.Scalar(QStringLiteral("SELECT CONTRASENIA FROM CONFIGURACION_EMAIL"));
        EXPECT_TRUE(IsSealedMailPassword(stored));
        QString clear, error;
        // Opening takes the server and user as they were saved, because the sealed text is bound
        // to both.
        EXPECT_TRUE(OpenMailPassword(stored, QStringLiteral("smtp.example.com:587"), QStringLiteral("yo@example.com"),
                                     clear, error))
            << error.toStdString();
        EXPECT_EQ(clear, QStringLiteral("secreta"));
        // The clear password must not appear in a write statement either, whatever the column ends
        // up holding.
        for (const QString& sql : db.Writes()) EXPECT_FALSE(sql.contains(QStringLiteral("secreta")));
        shell.Clear();
    }
    // required: the server, the user and a password
    auto config = SystemObjectFactory().Create<TEmailConfig>();
    // This object is created without a key, so the row saved above does not fill its fields.
    EXPECT_FALSE(config->Validate());
    EXPECT_EQ(RequiredText(*config), QStringLiteral("SERVIDOR USUARIO CONTRASENIA"));
}

}  // namespace
