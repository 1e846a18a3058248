/*
 * Edits a text of '|' separated segments as plain lines in a small modal dialog. SetText splits
 * the text through MemoLines and shows it, and GetText splits what is shown and joins it again
 * through MemoText. Edit wraps both around exec() and writes to the caller's string only on
 * accept, so a cancel leaves it untouched.
 */
#include "Vouchers/Designer/EditorComprobanteMemo.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Vouchers/Designer/DesignerInspector.h"

namespace tarvelo {

TEditorComprobanteMemo::TEditorComprobanteMemo(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edición de texto"));
    // With CustomizeWindowHint Qt adds none of its default title bar items, so the window asks for
    // a title but for no close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    memo_->setFont(font);
    // A long segment stays on one visible line, so each line break the operator sees is a real one
    // and becomes a segment boundary.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memo_, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    panel->setFixedHeight(32);
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(4, 3, 4, 3);
    buttons->addStretch(1);
    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), panel);
    aceptar_->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar_->setFixedSize(84, 25);
    aceptar_->setAutoDefault(false);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), panel);
    cancelar_->setObjectName(QStringLiteral("BtnCancelar"));
    cancelar_->setFixedSize(84, 25);
    cancelar_->setAutoDefault(false);
    buttons->addWidget(aceptar_);
    buttons->addWidget(cancelar_);
    layout->addWidget(panel);
    connect(aceptar_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(455, 224);
    // Needs the fixed size set just above: rect().center() is then (227, 111), and subtracting it
    // from the screen's center gives the top left corner.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TEditorComprobanteMemo::SetText(const QString& Text) {
    memo_->clear();
    memo_->setPlainText(MemoLines(Text).join(u'\n'));
}

QString TEditorComprobanteMemo::GetText() const {
    const QString shown = memo_->toPlainText();
    // an empty memo holds no line at all
    if (shown.isEmpty()) return QString();
    // The split keeps empty parts, so a blank line between two others survives as an empty entry:
    // "a", "", "b" are three lines.
    return MemoText(shown.split(u'\n'));
}

bool TEditorComprobanteMemo::Edit(QWidget* parent, QString& Text) {
    TEditorComprobanteMemo editor(parent);
    editor.SetText(Text);
    if (editor.exec() != QDialog::Accepted) return false;
    Text = editor.GetText();
    return true;
}

}  // namespace tarvelo
