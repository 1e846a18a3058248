// ctest-labels: data server ui
#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include "Framework/Security/ChangeUserPassword.h"
#include "Framework/Ui/ObjectWindows.h"
#include "SecurityFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Checks how the logged-in user changes the password, from validation through saving to the next
// login. Each test starts with Pedro logged in and a second user, Juana, whose hash must stay
// untouched. Most tests build the change object with `Change`, then call Validate and, where a
// write is wanted, SaveObject. Outcomes are read from the property messages, the shell's messages
// and the stored hashes. The last test drives the same object through the creation window.
class ChangeUserPassword : public TSecurityTest {
protected:
    void SetUp() override {
        StartWithAdminPassword("clave-admin");
        AddUser("U1", "Pedro", "p", "vieja");
        AddUser("U2", "Juana", "j", "clave-j");
        LoginAs("p", "vieja");
    }
    // Fills in the three texts as the form would, but neither validates nor saves, so a test can
    // inspect the object or alter the database between those steps.
    std::unique_ptr<TsoChangeUserPassword> Change(const QString& original, const QString& nueva,
                                                  const QString& verificacion) {
        auto change = SystemObjectFactory().Create<TsoChangeUserPassword>();
        change->WindowMode = wmNew;
        change->BasicProperty("ORIGINAL")->SetAsString(original);
        change->BasicProperty("NUEVA")->SetAsString(nueva);
        change->BasicProperty("VERIFICACION")->SetAsString(verificacion);
        return change;
    }
};

// Every check is made at once; a failed validation writes nothing.
TEST_F(ChangeUserPassword, ValidationReportsEveryProblem) {
    const QString before = StoredPassword("U1");
    struct TCase {
        QString original, nueva, verificacion;
        bool valid, wrongOriginal, mismatch;
    };
    // The original is accepted in either case, so "VIEJA" passes for "vieja". The new text and its
    // verification must agree exactly, so "Nueva" and "nueva" do not match. An empty new password
    // is invalid even though it equals its verification, and it raises neither of the two messages
    // checked below.
    const std::vector<TCase> cases = {
        {"vieja", "nueva", "nueva", true, false, false}, {"VIEJA", "nueva", "nueva", true, false, false},
        {"mala", "nueva", "nueva", false, true, false},  {"vieja", "una", "otra", false, false, true},
        {"mala", "una", "otra", false, true, true},      {"vieja", "Nueva", "nueva", false, false, true},
        {"", "nueva", "nueva", false, true, false},      {"vieja", "", "", false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.original + " / " + c.nueva + " / " + c.verificacion).toStdString());
        auto change = Change(c.original, c.nueva, c.verificacion);
        EXPECT_EQ(change->Validate(), c.valid);
        EXPECT_EQ(change->PropertyByName("ORIGINAL")->ErrorMessage(),
                  c.wrongOriginal ? kWrongPasswordMessage : QString());
        if (c.mismatch) {
            // On a mismatch both fields carry the message and both are emptied, so the user has to
            // type the new password twice again.
            for (const char* name : {"NUEVA", "VERIFICACION"}) {
                EXPECT_EQ(change->PropertyByName(name)->ErrorMessage(), kPasswordMismatchMessage);
                EXPECT_TRUE(change->BasicProperty(name)->GetAsString().isEmpty());
            }
        }
        EXPECT_EQ(StoredPassword("U1"), before);
    }
    EXPECT_TRUE(shell.Infos().isEmpty());
}

// A change rewrites only the logged-in user's hash, says so in two lines, and the
// next login needs the new password; the running session goes on.
TEST_F(ChangeUserPassword, SuccessRewritesOnlyTheOperatorsHash) {
    // Switched on before the change, so that the search for secrets below covers the statements
    // that the change itself sends.
    db.EnableSqlLog();
    const QString admin = StoredPassword("ADMIN"), juana = StoredPassword("U2");
    const QString session = db.Manager().SessionUuid;
    auto change = Change("vieja", "Nueva-Ñ", "Nueva-Ñ");
    ASSERT_TRUE(change->Validate());
    ASSERT_TRUE(change->SaveObject());
    EXPECT_EQ(shell.Infos(), QStringList({kPasswordChangedMessage}));
    EXPECT_EQ(kPasswordChangedMessage.count('\r'), 1);
    // Hashing ignores case: "Nueva-Ñ" was saved and "NUEVA-ñ" verifies, since both have the same
    // upper case.
    EXPECT_TRUE(VerifyPassword("NUEVA-ñ", StoredPassword("U1")));
    EXPECT_EQ(StoredPassword("ADMIN"), admin);
    EXPECT_EQ(StoredPassword("U2"), juana);
    EXPECT_EQ(db.Manager().SessionUuid, session);
    EXPECT_EQ(db.Scalar("SELECT ULTIMO_CAMBIO_SESION FROM USUARIOS WHERE UUID='U1'"), session);
    // the typed texts are gone from the object and never reached a log
    EXPECT_TRUE(change->BasicProperty("NUEVA")->IsNull());
    // The upper-case forms are searched too, because passwords are compared in upper case and that
    // text could leak just as the typed one could.
    for (const char* secret : {"vieja", "VIEJA", "Nueva-Ñ", "NUEVA-Ñ"})
        EXPECT_FALSE(db.AllLogText().contains(QString::fromUtf8(secret))) << secret;

    TUserLogin login(&db.Manager());
    // Attempt wipes the text it is given, so it needs a variable of its own. This one refusal
    // stays below the limit of three, so the same login object can still succeed afterwards.
    QString old = "vieja";
    EXPECT_EQ(login.Attempt("p", old), TLoginResult::Refused);
    QString fresh = "nueva-ñ";
    EXPECT_EQ(login.Attempt("p", fresh), TLoginResult::LoggedIn);
}

// A change that reaches no row is no success.
TEST_F(ChangeUserPassword, ChangeOfNoRowFails) {
    auto change = Change("vieja", "nueva", "nueva");
    ASSERT_TRUE(change->Validate());
    // The row goes after a successful validation and before the save, so the update finds no row
    // while everything checked earlier was right.
    db.Exec("DELETE FROM USUARIOS WHERE UUID='U1'");
    EXPECT_FALSE(change->SaveObject());
    EXPECT_TRUE(shell.Infos().isEmpty());
    // The failed save must not have emptied the password of the remaining users or added a row
    // without one.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM USUARIOS WHERE PASSWORD IS NULL"), 0);
}

// Through the creation window, as the menu entry opens it: the change is saved and told,
// the window closes, and no recovery copy ever holds the typed passwords.
TEST_F(ChangeUserPassword, TheWindowSavesWithoutARecoveryCopy) {
    // Application data is redirected to a folder that does not exist yet. A recovery copy would
    // have to create it, so its absence at the end proves that none was written.
    qputenv("XDG_DATA_HOME", QFile::encodeName(db.Folder() + "/datos"));
    auto* window = new TfrmCreateObject();
    TSystemObject* change = window->Open(TsoChangeUserPassword::StaticClass(), false, nullptr, -1, nullptr, 0);
    ASSERT_NE(change, nullptr);
    change->BasicProperty("ORIGINAL")->SetAsString("vieja");
    change->BasicProperty("NUEVA")->SetAsString("otra-clave");
    change->BasicProperty("VERIFICACION")->SetAsString("otra-clave");
    window->btSaveClick();
    QCoreApplication::sendPostedEvents();
    // No event loop runs in this test, so pending deletions are delivered by asking for their
    // event type. After this, neither `window` nor `change` may be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell.Infos(), QStringList({kPasswordChangedMessage}));
    EXPECT_TRUE(VerifyPassword("OTRA-CLAVE", StoredPassword("U1")));
    EXPECT_TRUE(DockedForms().isEmpty());
    EXPECT_FALSE(QDir(db.Folder() + "/datos").exists());
    // The environment belongs to the whole process, so leaving the variable set would redirect
    // later tests to this test's folder.
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
