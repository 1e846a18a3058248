/*
 * Draws a link-like label and turns a full left click on it into a call of the shared opener. A
 * press saves the font colour and shows the active one; the release restores it and, inside the
 * label, goes through Click and Target to Opener. The context menu leads to Copy instead.
 */
#include "Framework/Ui/UrlLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

namespace tarvelo {

TUrlLabel::TUrlLabel(QWidget* parent) : QLabel(parent), activeColor_(0x80, 0x00, 0x80) {
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    SetFontColor(Qt::blue);
    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Copy"), this, &TUrlLabel::Copy);
}

std::function<void(const QString&)>& TUrlLabel::Opener() {
    // One function serves every label; it is returned by reference, so assigning to Opener()
    // changes what all of them do.
    static std::function<void(const QString&)> opener = [](const QString& target) {
        // A bare address or a mail address opens as the desktop would open a link.
        QUrl url = QUrl::fromUserInput(target);
        // An "@" without a colon marks a mail address: "ana@example" becomes "mailto:ana@example",
        // while a target that already has a scheme keeps it.
        if (target.contains(QChar('@')) && !target.contains(QChar(':'))) url = QUrl(QStringLiteral("mailto:") + target);
        QDesktopServices::openUrl(url);
    };
    return opener;
}

QColor TUrlLabel::FontColor() const { return palette().color(QPalette::WindowText); }

void TUrlLabel::SetFontColor(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

QString TUrlLabel::Target() const {
    const QString url = url_.trimmed();
    return url.isEmpty() ? text().trimmed() : url;
}

void TUrlLabel::Click() {
    const QString target = Target();
    if (!target.isEmpty() && Opener()) Opener()(target);
}

void TUrlLabel::Copy() {
    // Takes the caption as it stands, untrimmed, even when a click would open a different URL.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text());
}

void TUrlLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Must be read before the active colour is set, or the release would restore the active
        // colour.
        savedColour_ = FontColor();
        pressed_ = true;
        SetFontColor(activeColor_);
    }
    QLabel::mousePressEvent(event);
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        SetFontColor(savedColour_);
        // Letting go outside the label cancels the click; the colour is already back by then.
        if (rect().contains(event->position().toPoint())) Click();
    }
    QLabel::mouseReleaseEvent(event);
}

void TUrlLabel::contextMenuEvent(QContextMenuEvent* event) { popup_->popup(event->globalPos()); }

}  // namespace tarvelo
