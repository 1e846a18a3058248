/*
 * Builds a small modal dialog of fixed size that shows one TAuditInfo in two groups, system data
 * above and workstation data below. The constructor lays everything out by fixed coordinates and
 * leaves the values empty. Show then copies the texts in; it does not open the dialog, which the
 * caller does separately.
 */
#include "Framework/Security/AuditWindow.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

namespace tarvelo {

namespace {

// Adds one caption and value row to a group and returns the value label, which the group owns. The
// caption ends at x 130 and the value runs from 136 to 432, inside the group's width of 440. Rows
// start 24 apart and are 19 high, so the third, at 68, ends at 87 of 92.
QLabel* Field(QWidget* group, const QString& caption, int top) {
    auto* label = new QLabel(caption, group);
    label->setGeometry(10, top, 120, 19);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new QLabel(group);
    value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    value->setGeometry(136, top, 296, 19);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setBuddy(value);
    return value;
}

}  // namespace

TfrmAuditoria::TfrmAuditoria(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAuditoria"));
    setWindowTitle(QStringLiteral("Auditoria: Ultima modificación del registro"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(476, 202);
    auto* system = new QGroupBox(QStringLiteral("Información del Sistema"), this);
    system->setGeometry(8, 4, 440, 92);
    edtFecha = Field(system, QStringLiteral("Fecha/Hora:"), 20);
    edtUsuario = Field(system, QStringLiteral("Usuario:"), 44);
    edtVersion = Field(system, QStringLiteral("Versión del Sistema:"), 68);
    auto* computer = new QGroupBox(QStringLiteral("Información sobre el Equipo"), this);
    computer->setGeometry(8, 102, 440, 92);
    edtComputadora = Field(computer, QStringLiteral("Computadora:"), 20);
    edtDominio = Field(computer, QStringLiteral("Dominio/Workgroup:"), 44);
    edtUsuarioSistema = Field(computer, QStringLiteral("Usuario:"), 68);
    btCerrar = new QToolButton(this);
    btCerrar->setObjectName(QStringLiteral("btCerrar"));
    btCerrar->setText(QStringLiteral("X"));
    btCerrar->setToolTip(QStringLiteral("Cerrar (Esc)"));
    btCerrar->setGeometry(452, 8, 20, 20);
    // The button and both Enter keys accept the dialog, while Esc goes through QDialog's own
    // handling and rejects it.
    connect(btCerrar, &QToolButton::clicked, this, &QDialog::accept);
    // the one button is default and cancel: Enter and Esc close the window
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    connect(enter, &QShortcut::activated, this, &QDialog::accept);
    auto* keypadEnter = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    connect(keypadEnter, &QShortcut::activated, this, &QDialog::accept);
    // Centres on the area left free by the taskbar. With 1920 by 1040 available from the origin,
    // the centres are (959, 519) and (237, 100), so the window moves to (722, 419).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmAuditoria::Show(const TAuditInfo& info) {
    edtFecha->setText(info.dateTime);
    edtUsuario->setText(info.userName);
    edtVersion->setText(info.version);
    edtComputadora->setText(info.computer);
    edtDominio->setText(info.domain);
    edtUsuarioSistema->setText(info.osUser);
}

}  // namespace tarvelo
