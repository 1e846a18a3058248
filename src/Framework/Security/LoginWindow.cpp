/*
 * Shows the login dialog and turns the outcome of each attempt into closing it or asking again.
 * The Ingresar button passes the typed texts to login_, which does the checking, shows the
 * messages and counts the refusals. Acceptance makes Execute return true; Salir, Esc and the last
 * refusal all reject, so it returns false. The count lives in login_ and carries on if the same
 * window is executed again.
 */
#include "Framework/Security/LoginWindow.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

#include "Framework/Core/ProgramVersion.h"
#include "Framework/Security/PasswordHash.h"
#include "Framework/Ui/SoControls.h"

namespace tarvelo {

TfrmLogin::TfrmLogin(TSystemDataManager* manager, QWidget* parent) : QDialog(parent), login_(manager) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Ingreso al Sistema"));
    // a small tool window with its system menu only
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(430, 200);

    auto* side = new QFrame(this);
    side->setObjectName(QStringLiteral("pnlLateral"));
    side->setGeometry(0, 0, 140, 200);
    // A plain child widget does not paint its own background, so without this the dark palette
    // colour would not show.
    side->setAutoFillBackground(true);
    QPalette palette = side->palette();
    palette.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x5F));
    // The labels created inside the panel inherit this white text, which they need to be readable
    // on the dark blue.
    palette.setColor(QPalette::WindowText, Qt::white);
    side->setPalette(palette);
    auto* product = new QLabel(QStringLiteral("Tarvelo"), side);
    QFont productFont = product->font();
    productFont.setPointSize(18);
    productFont.setBold(true);
    product->setFont(productFont);
    product->setAlignment(Qt::AlignCenter);
    product->setGeometry(0, 50, 140, 40);
    VersionLabel = new QLabel(QStringLiteral("Versión: ") + VersionText(), side);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    VersionLabel->setAlignment(Qt::AlignCenter);
    VersionLabel->setGeometry(0, 170, 140, 20);

    lblTitulo = new QLabel(QStringLiteral("Ingreso al Sistema"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont titleFont = lblTitulo->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    lblTitulo->setFont(titleFont);
    lblTitulo->setGeometry(156, 12, 260, 28);

    auto* userLabel = new QLabel(QStringLiteral("&Usuario:"), this);
    userLabel->setGeometry(156, 56, 80, 21);
    edtUsuario = new QLineEdit(this);
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtUsuario->setGeometry(240, 56, 176, 23);
    // The buddy makes the "&" in the caption work: Alt+U moves the focus to the user field, and
    // Alt+C below does the same for the password.
    userLabel->setBuddy(edtUsuario);

    auto* passwordLabel = new QLabel(QStringLiteral("&Contraseña:"), this);
    passwordLabel->setGeometry(156, 88, 80, 21);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyle(PasswordStyle());
    edtPassword->setGeometry(240, 88, 176, 23);
    passwordLabel->setBuddy(edtPassword);

    btIngresar = new QPushButton(QStringLiteral("Ingresar"), this);
    btIngresar->setObjectName(QStringLiteral("btIngresar"));
    btIngresar->setGeometry(240, 140, 84, 28);
    // As the default button, it is clicked when Enter is pressed in either text field.
    btIngresar->setDefault(true);
    btIngresar->setAutoDefault(true);
    btSalir = new QPushButton(QStringLiteral("Salir"), this);
    btSalir->setObjectName(QStringLiteral("btSalir"));
    btSalir->setGeometry(332, 140, 84, 28);
    // Without auto-default, Salir does not become the default button when it gets the focus, so
    // Enter does not close the window from there; Space or a click does.
    btSalir->setAutoDefault(false);
    connect(btIngresar, &QPushButton::clicked, this, &TfrmLogin::btIngresarClick);
    connect(btSalir, &QPushButton::clicked, this, &TfrmLogin::btSalirClick);
    setTabOrder(edtUsuario, edtPassword);
    setTabOrder(edtPassword, btIngresar);
    setTabOrder(btIngresar, btSalir);
}

QString TfrmLogin::VersionText() const { return ProgramVersion(); }

bool TfrmLogin::Execute() { return exec() == QDialog::Accepted; }

// Runs at each showing, so the window is centred and the user field focused again every time. With
// 1920 by 1040 available from the origin, it moves to (745, 420).
void TfrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    edtUsuario->setFocus(Qt::OtherFocusReason);
}

void TfrmLogin::btIngresarClick() {
    const QString code = edtUsuario->text();
    QString password = edtPassword->text();
    // The field is emptied before the attempt, so the masked text is gone while a message box is
    // open and must be retyped after any failure.
    edtPassword->clear();
    switch (login_.Attempt(code, password)) {
        case TLoginResult::LoggedIn: accept(); return;
        case TLoginResult::Exhausted: reject(); return;
        case TLoginResult::Refused:
            // A refusal does not tell which part was wrong, so both are entered again. After
            // Failed the code stays, since it was never judged, and just the password is asked
            // for.
            edtUsuario->clear();
            edtUsuario->setFocus(Qt::OtherFocusReason);
            return;
        case TLoginResult::Failed: edtPassword->setFocus(Qt::OtherFocusReason); return;
    }
}

void TfrmLogin::btSalirClick() { reject(); }

}  // namespace tarvelo
