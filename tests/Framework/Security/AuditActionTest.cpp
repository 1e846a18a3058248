// ctest-labels: data server ui
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "Framework/Core/ContextualActions.h"
#include "Framework/Core/Workstation.h"
#include "Framework/Security/AuditAction.h"
#include "Framework/Security/AuditWindow.h"
#include "SecurityFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Checks the action that tells who last changed a row, and the window that displays the answer.
// The fixture replaces the audit presenter with a lambda that collects the reported data in
// `shown`, so the action can be tested without opening a window. The action tests save a profile
// in Pedro's session, load it again by UUID and execute the action. What it finds lands in
// `shown`, and when there is nothing to tell, a message lands in the recording shell instead. The
// window test fills the form directly, without the action.
class AuditAction : public TSecurityTest {
protected:
    void SetUp() override {
        StartWithAdminPassword("clave-admin");
        AddUser("U1", "Pedro", "p", "clave-p");
        shown.clear();
        SetAuditPresenter([this](const TAuditInfo& info) { shown.push_back(info); });
    }
    // The presenter lambda captures this fixture and is registered outside it, so it is replaced
    // by an empty one before the fixture dies. Otherwise a later call would reach a destroyed
    // object.
    void TearDown() override { SetAuditPresenter({}); }
    // A profile saved by Pedro's session at version 9.8.
    void SaveProfileAsPedro() {
        // Set before the login, because the version shown by the audit is the one the session was
        // opened with.
        db.Manager().VersionText = "9.8";
        LoginAs("p", "clave-p");
        auto profile = SystemObjectFactory().Create<TPerfilesDeUsuarios>();
        profile->Uuid = "P9";
        profile->BasicProperty("NOMBRE")->SetAsString("Consultas");
        ASSERT_TRUE(profile->SaveObject());
    }
    std::vector<TAuditInfo> shown;
};

TEST_F(AuditAction, ActionIsOfferedInBrowseViewAndEditWindows) {
    TCaAuditarObjeto action;
    EXPECT_EQ(action.Caption, "Auditar Registro");
    EXPECT_EQ(action.ShortCaption, "Auditar");
    EXPECT_EQ(action.Modes, 11);
    EXPECT_FALSE(action.OfferedIn(amCreate));
    EXPECT_EQ(action.Number, 7);
    // The lookup returns a creator, which the second pair of parentheses calls. The cast then
    // proves that the name leads to this action class.
    auto byName = ActionClassByName("TCaAuditarObjeto")();
    EXPECT_NE(dynamic_cast<TCaAuditarObjeto*>(byName.get()), nullptr);
}

// Who changed a row: date and time, user, workstation, domain, system user, version.
TEST_F(AuditAction, ShowsTheLastChangeOfTheRow) {
    SaveProfileAsPedro();
    auto profile = SystemObjectFactory().Create<TPerfilesDeUsuarios>(nullptr, "P9");
    TCaAuditarObjeto action;
    EXPECT_EQ(action.Execute(profile.get()), 0);
    ASSERT_EQ(shown.size(), 1u);
    const TAuditInfo& info = shown.front();
    // The time depends on the run, so only its shape is checked: "01/02/2024 10:11:12" would
    // match, a date without a time would not.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$").match(info.dateTime).hasMatch())
        << info.dateTime.toStdString();
    EXPECT_EQ(info.userName, "Pedro");
    EXPECT_EQ(info.computer, LocalComputerName());
    EXPECT_EQ(info.domain, LocalDomainName());
    EXPECT_EQ(info.osUser, OsUserName());
    EXPECT_EQ(info.version, "9.8");
    EXPECT_TRUE(shell.Infos().isEmpty());

    // the session's user removed for good: everything but his name
    db.Exec("DELETE FROM USUARIOS_PERFILES WHERE UUID_USUARIO='U1'");
    db.Exec("DELETE FROM USUARIOS WHERE UUID='U1'");
    // The same action runs on the same loaded profile, so the missing name below shows that the
    // user is looked up again at each execution and not remembered from the first.
    EXPECT_EQ(action.Execute(profile.get()), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown.back().userName.isEmpty());
    EXPECT_EQ(shown.back().computer, LocalComputerName());
    EXPECT_EQ(shown.back().version, "9.8");
}

// A row never saved in a recorded session, or whose session is gone, has nothing to tell.
TEST_F(AuditAction, RowsWithoutASessionSaySo) {
    SaveProfileAsPedro();
    db.Exec("UPDATE PERFILES_DE_USUARIOS SET ULTIMO_CAMBIO_SESION=NULL WHERE UUID='ADMINS'");
    // P9 was saved under Pedro's session, whose row goes here, so its audit has no session left to
    // read.
    db.Exec("DELETE FROM SESIONES_DE_USUARIOS");
    TCaAuditarObjeto action;
    for (const char* uuid : {"ADMINS", "P9"}) {
        SCOPED_TRACE(uuid);
        // Without this, the second pass would find the first pass's message as well and the
        // one-message comparison would fail.
        shell.Clear();
        auto profile = SystemObjectFactory().Create<TPerfilesDeUsuarios>(nullptr, uuid);
        EXPECT_EQ(action.Execute(profile.get()), 0);
        EXPECT_EQ(shell.Infos(), QStringList({kNoAuditMessage}));
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(AuditAction, WindowShowsTheFieldsAndClosesWithEsc) {
    TfrmAuditoria window;
    EXPECT_EQ(window.windowTitle(), "Auditoria: Ultima modificación del registro");
    EXPECT_EQ(window.size(), QSize(476, 202));
    EXPECT_EQ(window.btCerrar->toolTip(), "Cerrar (Esc)");
    // The values follow the member order: date, user, computer, domain, system user, version.
    // "Pedro" and "pedro" differ in case, so swapping the two user fields would be noticed.
    window.Show({"01/02/2024 10:11:12", "Pedro", "PC-1", "OFICINA", "pedro", "9.8"});
    EXPECT_EQ(window.edtFecha->text(), "01/02/2024 10:11:12");
    EXPECT_EQ(window.edtUsuario->text(), "Pedro");
    EXPECT_EQ(window.edtVersion->text(), "9.8");
    EXPECT_EQ(window.edtComputadora->text(), "PC-1");
    EXPECT_EQ(window.edtDominio->text(), "OFICINA");
    EXPECT_EQ(window.edtUsuarioSistema->text(), "pedro");
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // exec() blocks, so the key press is queued first and runs once the modal loop has
        // started. If the key fails to close the window, reject() ends the loop and the test fails
        // instead of hanging.
        QTimer::singleShot(0, &window, [&] {
            QApplication::setActiveWindow(&window);
            QTest::keyClick(&window, key);
            if (window.isVisible()) {
                ADD_FAILURE() << "still open after key " << key;
                window.reject();
            }
        });
        window.exec();
    }
}

}  // namespace
