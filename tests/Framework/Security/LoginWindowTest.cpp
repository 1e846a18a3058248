// ctest-labels: data server ui
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "Framework/Core/ProgramVersion.h"
#include "Framework/Security/LoginWindow.h"
#include "SecurityFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Plays an operator at the login window: typing, clicking, pressing Enter or Esc, and reading what
// the window does in return. `Execute` runs the form modally and performs a test's steps inside
// its event loop, returning whether the login succeeded. The steps type through synthetic key
// events, and the results are read from the form, the shell's messages and the number of session
// rows. The steps must leave the window closed, or the helper records a failure and closes it
// itself.
class LoginWindow : public TSecurityTest {
protected:
    void SetUp() override {
        StartWithAdminPassword("clave-admin");
        AddUser("U1", "Pedro Peña", "peña", "Contraseña");
        AddUser("U3", "Inhabilitado", "inhab", "x1", false);
    }
    // Runs the window modally with `steps` played inside it, as an operator would.
    bool Execute(TfrmLogin& form, const std::function<void()>& steps) {
        // Queued before the modal loop starts and run inside it. The references it captures stay
        // valid because form.Execute() does not return until the window has closed.
        QTimer::singleShot(0, &form, [&] {
            // The window must be active before the steps run, since the focus checks and the
            // keyboard depend on it.
            QApplication::setActiveWindow(&form);
            form.activateWindow();
            (void)QTest::qWaitForWindowActive(&form);
            steps();
            if (form.isVisible()) {
                ADD_FAILURE() << "the login window is still open";
                form.reject();
            }
        });
        return form.Execute();
    }
    // Key presses with their text, one per character ('ñ' included).
    static void TypeText(QWidget* widget, const QString& text) {
        for (QChar c : text) {
            // A line edit inserts the event's text, not its key code, so an unknown key carrying
            // "ñ" types that letter whatever the keyboard layout.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }
    static void Type(TfrmLogin& form, const QString& code, const QString& password) {
        TypeText(form.edtUsuario, code);
        TypeText(form.edtPassword, password);
    }
    qint64 Sessions() { return db.Count("SELECT COUNT(*) FROM SESIONES_DE_USUARIOS"); }
};

TEST_F(LoginWindow, LooksAsTheLoginWindow) {
    TfrmLogin form(&db.Manager());
    EXPECT_EQ(form.windowTitle(), "Ingreso al Sistema");
    EXPECT_EQ(form.lblTitulo->text(), "Ingreso al Sistema");
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.edtUsuario->echoMode(), QLineEdit::Normal);
    // Enter in a field presses the default button, so it must be the one that logs in and not the
    // one that leaves.
    EXPECT_TRUE(form.btIngresar->isDefault());
    EXPECT_FALSE(form.btSalir->isDefault());
    EXPECT_EQ(form.btIngresar->text(), "Ingresar");
    EXPECT_EQ(form.btSalir->text(), "Salir");
    EXPECT_EQ(form.VersionLabel->text(), "Versión: " + ProgramVersion());
    EXPECT_EQ(form.VersionText(), ProgramVersion());
    EXPECT_FALSE(ProgramVersion().isEmpty());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
}

// The same cases as the login's rules, typed into the window and sent with Enter.
TEST_F(LoginWindow, TypedCasesLogInOrAreRefused) {
    struct TCase {
        QString code, password;
        bool logsIn;
    };
    const std::vector<TCase> cases = {
        {"a", "CLAVE-ADMIN", true}, {"PEÑA", "contraseña", true},
        {"inhab", "x1", false},     {"nadie", "x", false},
        {"A", "", false},           {"' OR '1'='1", "' OR '1'='1", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.code + " / " + c.password).toStdString());
        shell.Clear();
        TfrmLogin form(&db.Manager());
        const bool loggedIn = Execute(form, [&] {
            Type(form, c.code, c.password);
            QTest::keyClick(form.edtPassword, Qt::Key_Return);
            // A refusal leaves the window open, so the steps have to leave through "Salir". After
            // a success they do nothing, and the helper's visibility check proves that the window
            // closed by itself.
            if (!c.logsIn) {
                EXPECT_EQ(shell.Errors(), QStringList({kLoginRefusedMessage}));
                EXPECT_TRUE(form.isVisible());
                form.btSalir->click();
            }
        });
        EXPECT_EQ(loggedIn, c.logsIn);
    }
}

// Two refusals, each leaving both fields empty and the cursor in the code, then a
// success; three refusals close the window.
TEST_F(LoginWindow, RefusalsEmptyTheFieldsAndTheThirdEndsTheLogin) {
    TfrmLogin form(&db.Manager());
    const bool loggedIn = Execute(form, [&] {
        EXPECT_EQ(QApplication::focusWidget(), form.edtUsuario);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // Typing adds to what a field holds. If a refusal left "a" behind, the next attempt
            // would send "aa", so the later success also depends on the fields being emptied.
            Type(form, "a", "mala");
            QTest::mouseClick(form.btIngresar, Qt::LeftButton);
            EXPECT_TRUE(form.edtUsuario->text().isEmpty());
            EXPECT_TRUE(form.edtPassword->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), form.edtUsuario);
        }
        // Third attempt on the same form: two refusals have not used up the login.
        Type(form, "a", "clave-admin");
        QTest::mouseClick(form.btIngresar, Qt::LeftButton);
    });
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(Sessions(), 1);

    shell.Clear();
    TfrmLogin second(&db.Manager());
    // The steps never close the window, so the third refusal has to do it. If it did not, the
    // helper would record a failure.
    EXPECT_FALSE(Execute(second, [&] {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            Type(second, "a", "mala");
            QTest::mouseClick(second.btIngresar, Qt::LeftButton);
        }
    }));
    EXPECT_EQ(shell.Errors(), QStringList({kLoginRefusedMessage, kLoginRefusedMessage, kLoginExhaustedMessage}));
    EXPECT_EQ(second.Failures(), 3);
    // Still the one session opened through the first form; the three refusals added none.
    EXPECT_EQ(Sessions(), 1);
}

// "Salir" and Esc leave without a session, whatever was typed.
TEST_F(LoginWindow, LeavingOpensNoSession) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Salir");
        TfrmLogin form(&db.Manager());
        EXPECT_FALSE(Execute(form, [&] {
            // The pair is a valid one, so a session would open if leaving the window sent what was
            // typed.
            Type(form, "a", "clave-admin");
            if (escape)
                QTest::keyClick(form.edtPassword, Qt::Key_Escape);
            else
                QTest::mouseClick(form.btSalir, Qt::LeftButton);
        }));
    }
    EXPECT_EQ(Sessions(), 0);
    EXPECT_TRUE(db.Manager().SessionUuid.isEmpty());
    EXPECT_TRUE(shell.Errors().isEmpty());
}

}  // namespace
