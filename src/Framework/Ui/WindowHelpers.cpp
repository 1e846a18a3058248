/*
 * Carries out the window chores that the edit frames share. Placement works on the outer frame:
 * the margins are taken from a window already shown and subtracted from the wanted rectangle to
 * get the client size. Focus requests are posted as a message and answered later by
 * FocusPostedControl, which looks the widget up again. The progress functions work as a pair:
 * AddProgressWidgets gives the label and bar the object names by which ShowProgressInWindow finds
 * them.
 */
#include "Framework/Ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/NormalGeometry.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

QMargins WindowFrameMargins() {
    // The active window is the first choice; when it shows no frame, the first framed top-level
    // window serves as the model.
    QWidget* shown = QApplication::activeWindow();
    const auto framed = [](const QWidget* w) {
        // A frame geometry equal to the client geometry means nothing has been put around the
        // window, so it has no margins to offer.
        return w && w->isWindow() && w->isVisible() && !(w->windowFlags() & Qt::FramelessWindowHint) &&
               w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && w->frameGeometry() != w->geometry();
    };
    if (!framed(shown)) {
        shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (framed(w)) {
                shown = w;
                break;
            }
    }
    return FrameMarginsOf(shown);
}

namespace {

QRect WorkArea(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// move() places a window's frame, setGeometry() its client: the frame goes to `frame`'s
// corner and the client takes what the frame leaves.
void PlaceByFrame(QWidget* window, const QRect& frame) {
    const QMargins margins = WindowFrameMargins();
    // A 1000 x 700 frame with margins of 8 left, right and bottom and 30 on top gives a 984 x 662
    // client. The lower limit of 1 keeps the size valid when the frame is smaller than its
    // margins.
    window->resize(std::max(1, frame.width() - margins.left() - margins.right()),
                   std::max(1, frame.height() - margins.top() - margins.bottom()));
    window->move(frame.topLeft());
}

}  // namespace

void PlaceFormInWorkArea(QWidget* form) {
    if (!form) return;
    const QRect area = WorkArea(form);
    if (area.isEmpty()) return;
    form->setWindowState(Qt::WindowNoState);
    // In a work area of 1920 x 1040 at 0,0 the frame is 1885 x 1005 at 15,15, which leaves 20 free
    // at the right and at the bottom.
    PlaceByFrame(form, QRect(area.left() + 15, area.top() + 15, area.width() - 35, area.height() - 35));
}

void MaximizeInWorkArea(QWidget* window) {
    if (!window) return;
    // its normal frame is only known once it is restored, and then fitted
    KeepRestoredWindowsInWorkArea();
    const QRect area = WorkArea(window);
    if (area.isEmpty()) return;
    // A window already on the screen keeps its own normal place; only one not yet shown is given
    // the work area.
    if (!window->isVisible()) PlaceByFrame(window, area);
    // Only the minimised and full-screen flags are dropped; other state flags, such as the active
    // one, are kept.
    window->setWindowState((window->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) |
                           Qt::WindowMaximized);
}

void FocusControlLater(QObject* control) {
    // The address is that of the QObject, and FocusPostedControl must compare with the same kind
    // of pointer.
    Shell().PostObjectMessage(WM_SYSTEM_FOCUS_CONTROL, reinterpret_cast<qintptr>(control), control);
}

bool FocusPostedControl(qintptr control) {
    // The message carries a bare pointer: only a widget that still exists is touched.
    QWidget* target = nullptr;
    // The number is compared with live widgets and not turned back into a pointer, so a control
    // deleted while the message waited simply finds no match. The cast to QObject gives the same
    // address that was posted.
    for (QWidget* w : QApplication::allWidgets())
        if (reinterpret_cast<qintptr>(static_cast<QObject*>(w)) == control) target = w;
    if (!target) return false;
    for (QWidget* w = target; w; w = w->parentWidget())
        if (!w->isVisible() || !w->isEnabled()) return false;
    if (auto* so = qobject_cast<TsoProperty*>(target))
        so->SetFocus();
    else
        target->setFocus(Qt::OtherFocusReason);
    return true;
}

void RevealControl(QObject* control) {
    // A QTabWidget holds its pages in an inner QStackedWidget, so a page is recognised by its
    // parent being the stack and its grandparent the tab widget. With nested tabs the inner page
    // is selected first, then the outer one.
    for (QObject* o = control; o; o = o->parent()) {
        auto* page = qobject_cast<QWidget*>(o);
        auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
    }
}

namespace {

void LockChildren(QWidget* container) {
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        // Property controls and object lists take the lock as a whole; `continue` keeps the walk
        // out of their inner widgets.
        if (auto* so = qobject_cast<TsoProperty*>(w)) {
            so->SetReadOnly(true);
            so->SetTabStop(false);
            continue;
        }
        if (auto* list = qobject_cast<TjvObjectList*>(w)) {
            list->SetReadOnly(true);
            continue;
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setReadOnly(true);
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            s->setReadOnly(true);
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            t->setReadOnly(true);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            p->setReadOnly(true);
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // These have no read-only state that would stop a choice, so they are disabled.
            w->setEnabled(false);
        } else {
            // Any other widget is treated as a container and searched for controls; it is not
            // changed itself.
            LockChildren(w);
        }
    }
}

}  // namespace

void MakeReadOnly(QWidget* container) {
    if (container) LockChildren(container);
}

bool SaveObjectOrTell(TSystemObject& object) {
    if (object.SaveObject()) return true;
    // Read right after the failed save; without a manager the message goes out with no reason.
    TSystemDataManager* manager = TSystemDataManager::Global();
    const QString why = manager ? manager->LastError() : QString();
    const QString caption = object.Caption.isEmpty() ? object.ClassName() : object.Caption;
    ErrorMessage(QStringLiteral("No se pudo guardar ") + caption + QChar('.') +
                 (why.isEmpty() ? QString() : QChar('\r') + why));
    return false;
}

void AddProgressWidgets(QWidget* owner, QBoxLayout* layout, int labelStretch, QLabel*& label, QProgressBar*& bar) {
    label = new QLabel(owner);
    label->setObjectName(QStringLiteral("lbStatus"));
    label->hide();
    bar = new QProgressBar(owner);
    bar->setObjectName(QStringLiteral("pbStatus"));
    bar->setRange(0, 100);
    bar->hide();
    layout->addWidget(label, labelStretch);
    layout->addWidget(bar);
}

void ShowProgressInWindow(QObject* frame, const QString& message, int percent, const QString& programTitle) {
    auto* widget = qobject_cast<QWidget*>(frame);
    // A frame without both a parent and a grandparent widget is not hosted yet, and then not even
    // the title changes.
    if (!widget || !widget->parentWidget() || !widget->parentWidget()->parentWidget()) return;
    // At 45 the title reads "(45%) " and the program title; at 0 or 100 it is the plain title.
    // This is done before the bar is looked for, so it also works in a window without one.
    QGuiApplication::setApplicationDisplayName(
        percent >= 1 && percent <= 99 ? QStringLiteral("(%1%) ").arg(percent) + programTitle : programTitle);
    // the hosting window, docked or not (a docked one's top level is the main window,
    // which holds every docked window's bar)
    QWidget* window = widget;
    while (window->parentWidget() && !window->isWindow() && !qobject_cast<TfrmBase*>(window))
        window = window->parentWidget();
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("pbStatus"));
    auto* label = window->findChild<QLabel*>(QStringLiteral("lbStatus"));
    if (!bar || !label) return;
    // The bar stays visible at 100; a caller has to report 0 to hide it.
    bar->setVisible(percent != 0);
    label->setVisible(!message.isEmpty());
    bar->setValue(percent);
    label->setText(message);
    // Paints at once, since a long action may not return to the event loop between two reports.
    window->repaint();
}

}  // namespace tarvelo
