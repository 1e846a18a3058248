/*
 * Builds the small fixed-size window of an export, with a caption label above a progress bar, and
 * moves that bar on. The widgets are public members, so whoever runs the export sets the text and
 * the range directly and calls StepIt.
 */
#include "Platform/Report/ExportProgress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace tarvelo {

TFPrgrs::TFPrgrs(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FPrgrs"));
    setWindowTitle(QStringLiteral("Exportando..."));
    setFixedSize(265, 84);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(0, 0, 265, 84);
    Accion = new QLabel(QStringLiteral("Página..."), Panel1);
    Accion->setObjectName(QStringLiteral("Accion"));
    Accion->setGeometry(16, 14, 233, 17);
    PB = new QProgressBar(Panel1);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setGeometry(16, 42, 233, 20);
    PB->setTextVisible(false);
    // With no primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Stops at the maximum: with a range up to 10, a step from 9 gives 10 and further steps stay
// there.
void TFPrgrs::StepIt() { PB->setValue(std::min(PB->value() + 1, PB->maximum())); }

}  // namespace tarvelo
