/*
 * Builds a frameless, always-on-top dialog entirely in code: the product title, the version passed
 * in, the maker's brand widget and a rights line ending in the current year. The constructor does
 * all the work, including sizing and centring. After that the dialog only waits for a mouse press,
 * which ends it as accepted.
 */
#include "Shell/AboutWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "Framework/Ui/ProgramFont.h"
#include "Platform/Base/Clock.h"
#include "Shell/MainWindow.h"

namespace tarvelo {

TfrmMarca::TfrmMarca(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMarca"));
    auto* layout = new QVBoxLayout(this);
    auto* maker = new QLabel(QStringLiteral("Corvanel"), this);
    maker->setObjectName(QStringLiteral("lblMarca"));
    QFont f = ScaledFont(maker->font(), 1.5);
    f.setBold(true);
    maker->setFont(f);
    maker->setAlignment(Qt::AlignCenter);
    layout->addWidget(maker);
}

QString TFrmSplash::RightsText(int year) {
    return QStringLiteral("Corvanel. Todos los derechos reservados. ") + QString::number(year);
}

TFrmSplash::TFrmSplash(const QString& version, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog) {
    setObjectName(QStringLiteral("FrmSplash"));
    setWindowTitle(QStringLiteral("Acerca De"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    product_ = new QLabel(kProductTitle, this);
    product_->setObjectName(QStringLiteral("lblProducto"));
    QFont f = ScaledFont(product_->font(), 2);
    f.setBold(true);
    product_->setFont(f);
    product_->setAlignment(Qt::AlignCenter);
    layout->addWidget(product_);
    version_ = new QLabel(QStringLiteral("Versión ") + version, this);
    version_->setObjectName(QStringLiteral("lblVersion"));
    version_->setAlignment(Qt::AlignCenter);
    layout->addWidget(version_);
    layout->addWidget(new TfrmMarca(this));
    int year = 0, month = 0, day = 0;
    DecodeDate(TClock::Today(), year, month, day);
    rights_ = new QLabel(RightsText(year), this);
    rights_->setObjectName(QStringLiteral("lblDerechos"));
    rights_->setAlignment(Qt::AlignCenter);
    layout->addWidget(rights_);
    // The size must be final before centring, which reads rect(). With a screen centre of (960,
    // 540) and a 400 by 300 window, rect().center() is (199, 149), so the window moves to (761,
    // 391).
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmSplash::mousePressEvent(QMouseEvent* event) {
    // The first accept consumes the mouse event, the second closes the dialog with the Accepted
    // result.
    event->accept();
    accept();
}

}  // namespace tarvelo
