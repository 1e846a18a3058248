// ctest-labels: data server ui
#include <gtest/gtest.h>

#include <QBuffer>
#include <QLineEdit>
#include <QWidget>

#include "Framework/Core/ObjectLists.h"
#include "Framework/Security/ChangeUserPassword.h"
#include "Framework/Security/SystemRequest.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/SoControls.h"
#include "SecurityFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Exercises the user's window: what the password field does to the stored hash, which fields are
// hidden or locked and for whom, and that a typed password stays out of what is streamed. SetUp
// creates two users, and Shown loads one, sets the window mode and calls ShowData before the tests
// look up its controls. Passwords are put straight into the line edit; the user is then saved and
// the stored value read back from the table.
class UsersFrame : public TSecurityTest {
protected:
    void SetUp() override {
        StartWithAdminPassword("clave-admin");
        AddUser("U1", "Pedro", "p", "vieja");
        AddUser("U2", "Juana", "j", "clave-j");
    }
    // The mode goes in before ShowData so that the frame is built for it.
    std::unique_ptr<TUsuarios> Shown(const QString& uuid, quint8 mode = wmEdit) {
        auto user = SystemObjectFactory().Create<TUsuarios>(nullptr, uuid);
        user->WindowMode = mode;
        ShowData(*user);
        return user;
    }
    static QWidget* Control(TSystemObject& object, const QString& property) {
        return qobject_cast<QWidget*>(object.FindControl(property));
    }
    // The PASSWORD control wraps a line edit, so the test needs this inner widget to type. Null
    // means the control is missing or of another class.
    static QLineEdit* PasswordEdit(TSystemObject& object) {
        auto* field = qobject_cast<TsoNewPassword*>(object.FindControl("PASSWORD"));
        return field ? field->LineEdit() : nullptr;
    }
};

// The password field starts empty and never holds the stored hash; what is typed
// there becomes the new hash; an untouched or emptied field keeps the stored value.
TEST_F(UsersFrame, PasswordFieldReplacesOrKeepsTheStoredHash) {
    LoginAs("a", "clave-admin");
    // An argon2 hash has a random salt, so hashing the same password again gives a different text.
    // Comparing with this value therefore shows up even a needless new hash.
    const QString stored = StoredPassword("U1");
    struct TCase {
        QString name;
        QStringList typing;   // successive texts of the field
        QString newPassword;  // empty: the stored value stays byte for byte
    };
    // The typed password has capitals and is checked in small letters, Ñ included, because case
    // does not count.
    const std::vector<TCase> cases = {
        {"nada tecleado", {}, ""},
        {"tecleado y borrado", {"nue", ""}, ""},
        {"tecleada", {"Nueva-Ñ"}, "nueva-ñ"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The last case replaces the hash, so each case first puts the same one back, and does so
        // before the user is loaded.
        db.Exec("UPDATE USUARIOS SET PASSWORD=" + SqlQuoted(stored) + " WHERE UUID='U1'");
        auto user = Shown("U1");
        QLineEdit* edit = PasswordEdit(*user);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // Goes through all the line edits of the frame, not just the password's, so the hash
        // cannot turn up in some other field.
        for (QLineEdit* any : user->Frame()->findChildren<QLineEdit*>())
            EXPECT_FALSE(any->text().contains("$argon2id$"));
        // setText replaces the whole text, so the second case ends with an empty field that held
        // something in between. That must count as untouched, not as a new empty password.
        for (const QString& text : c.typing) edit->setText(text);
        // Another field changes in each case, so the save has something to write even when the
        // password is left alone, and the hash has to survive that save.
        user->BasicProperty("EMAIL")->SetAsString("pedro@example.com");
        ASSERT_TRUE(user->SaveObject());
        if (c.newPassword.isEmpty()) {
            EXPECT_EQ(StoredPassword("U1"), stored);
        } else {
            EXPECT_TRUE(VerifyPassword(c.newPassword, StoredPassword("U1")));
            EXPECT_FALSE(VerifyPassword("vieja", StoredPassword("U1")));
        }
        EXPECT_TRUE(edit->text() == (c.typing.isEmpty() ? QString() : c.typing.last())) << "the hash never shows";
    }
    // only the password typed: the user counts as changed
    auto user = Shown("U2");
    // Showing the window must not mark the user as changed by itself; otherwise the check after
    // typing would prove nothing.
    EXPECT_FALSE(user->IsModified());
    PasswordEdit(*user)->setText("otra");
    EXPECT_TRUE(user->IsModified());
    ASSERT_TRUE(user->SaveObject());
    EXPECT_TRUE(VerifyPassword("OTRA", StoredPassword("U2")));
}

// A new user left without a password cannot log in until he is given one.
TEST_F(UsersFrame, NewUserWithoutPasswordKeepsNone) {
    LoginAs("a", "clave-admin");
    auto user = SystemObjectFactory().Create<TUsuarios>();
    user->WindowMode = wmNew;
    ShowData(*user);
    user->BasicProperty("NOMBRE")->SetAsString("Nuevo");
    user->BasicProperty("CODIGO")->SetAsString("nuevo");
    ASSERT_TRUE(user->Validate());
    ASSERT_TRUE(user->SaveObject());
    // The column must stay NULL, not hold a hash of the empty text, which an empty password would
    // then match.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO='nuevo' AND PASSWORD IS NULL"), 1);
    TUserLogin login(&db.Manager());
    QString nothing;
    EXPECT_EQ(login.Attempt("nuevo", nothing), TLoginResult::Refused);
}

// The profile list shows to administrators only; the fingerprints and the idle
// seconds never; the administrator's switch and profiles are read-only.
TEST_F(UsersFrame, HiddenAndReadOnlyFields) {
    struct TCase {
        QString login, password, user;
        bool profilesShown, adminLocks;
    };
    // The two flags have different sources: profilesShown follows who is logged in, adminLocks
    // follows which user is shown. That is why the administrator sees the profiles of U1 unlocked
    // but his own locked.
    const std::vector<TCase> cases = {
        {"a", "clave-admin", "U1", true, false},
        {"a", "clave-admin", "ADMIN", true, true},
        {"j", "clave-j", "U1", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.login + " ve " + c.user).toStdString());
        LoginAs(c.login, c.password);
        auto user = Shown(c.user);
        EXPECT_EQ(!Control(*user, "PERFILES")->isHidden(), c.profilesShown);
        EXPECT_TRUE(Control(*user, "HUELLAS_DACTILARES")->isHidden());
        EXPECT_TRUE(Control(*user, "ACCESO_SEG_INACTIVIDAD")->isHidden());
        EXPECT_FALSE(Control(*user, "NOMBRE")->isHidden());
        EXPECT_EQ(user->PropertyByName("HABILITADO")->ReadOnly, c.adminLocks);
        EXPECT_EQ(user->PropertyByName("PERFILES")->ReadOnly, c.adminLocks);
        // The lock is checked on the control as well as on the property, to show that it has
        // reached the window.
        EXPECT_EQ(qobject_cast<TsoBoolean*>(Control(*user, "HABILITADO"))->GetReadOnly(), c.adminLocks);
    }
}

// No stream or recovery copy carries a typed password.
TEST_F(UsersFrame, NoStreamCarriesATypedPassword) {
    LoginAs("a", "clave-admin");
    auto user = Shown("U1");
    PasswordEdit(*user)->setText("Secreta-123");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    user->SaveToStream(buffer, true, true);
    EXPECT_FALSE(buffer.data().contains("Secreta-123"));
    // Passwords are hashed in upper case, so a copy could also appear in that form. Raising the
    // bytes to upper case finds it in whatever case it was written.
    EXPECT_FALSE(buffer.data().toUpper().contains("SECRETA-123"));
    struct TCase {
        TSystemObjectPtr object;
        bool snapshot;
    };
    // The user and the password change keep recovery snapshots off, while the profile and the
    // request keep them on. A class that takes a typed password belongs with the first two.
    std::vector<TCase> cases;
    cases.push_back({SystemObjectFactory().CreateObject(TUsuarios::StaticClass()), false});
    cases.push_back({SystemObjectFactory().CreateObject(TsoChangeUserPassword::StaticClass()), false});
    cases.push_back({SystemObjectFactory().CreateObject(TPerfilesDeUsuarios::StaticClass()), true});
    cases.push_back({SystemObjectFactory().CreateObject(TSolicitudDeSistema::StaticClass()), true});
    for (const TCase& c : cases)
        EXPECT_EQ(c.object->WriteRecoverySnapshot, c.snapshot) << c.object->ClassName().toStdString();
}

}  // namespace
