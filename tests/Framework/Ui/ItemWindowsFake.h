#pragma once
// The item windows played by the test: the request is prepared as the real window
// does (the frame would be placed, the object shown), then the test's script acts as
// the operator and answers 1 (Guardar, which validates the object first) or 0.
//
// The same script can run inside the record windows the shell installs, or inside the
// framework's own dialogs: the real modal window opens, the script acts on its frame,
// the mass-load button is set as the script left `massLoadDown` (by a click, as the
// operator does) and the answer becomes a click on the window's own Guardar or
// Descartar/Cancelar/Cerrar button.
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/ItemWindows.h"
#include "Framework/Ui/ObjectWindows.h"

namespace tarvelo::test {

// Scripted: the script alone; RecordWindows: the shell's record windows; Dialogs: the
// framework's own dialogs, used where no shell runs.
enum class TItemWindowsUnder { Scripted, RecordWindows, Dialogs };

inline void PrintTo(TItemWindowsUnder under, std::ostream* os) {
    *os << (under == TItemWindowsUnder::Scripted        ? "scripted item windows"
            : under == TItemWindowsUnder::RecordWindows ? "record windows"
                                                        : "item dialogs");
}

inline std::string ItemWindowsName(const ::testing::TestParamInfo<TItemWindowsUnder>& info) {
    return info.param == TItemWindowsUnder::Scripted        ? "Scripted"
           : info.param == TItemWindowsUnder::RecordWindows ? "RecordWindows"
                                                            : "Dialogs";
}

class TScriptedItemWindows : public IObjectItemWindows {
public:
    explicit TScriptedItemWindows(TItemWindowsUnder under = TItemWindowsUnder::Scripted) : under_(under) {
        SetObjectItemWindows(this);
    }
    ~TScriptedItemWindows() override { SetObjectItemWindows(nullptr); }
    int ShowItemWindow(TItemWindowRequest& request) override {
        kinds.push_back(request.kind);
        massLoadOffered.push_back(request.massLoadEnabled);
        massLoadStartedDown.push_back(request.massLoadDown);
        if (under_ != TItemWindowsUnder::Scripted) return InRealWindow(request);
        if (request.object) captions << ItemWindowCaption(request.kind, *request.object);
        if (request.prepare) request.prepare();
        const int answer = script ? script(request) : 0;
        // Guardar validates first, as every real window does
        if (answer == 1 && request.kind != TItemWindowKind::View && request.object && !request.object->Validate()) {
            ++savesRefused;
            return 0;
        }
        return answer;
    }
    std::function<int(TItemWindowRequest&)> script;
    std::vector<TItemWindowKind> kinds;
    std::vector<bool> massLoadOffered, massLoadStartedDown;
    // Each window's caption (a real window's own title), and the Guardar clicks that were
    // refused (the object did not validate, or a real window stayed open for another
    // reason; the window was then discarded).
    QStringList captions;
    int savesRefused = 0;

private:
    // The window on screen for a request, as the operator sees it.
    struct TShown {
        QWidget* window = nullptr;
        QToolButton* massLoad = nullptr;
        QAbstractButton* save = nullptr;  // none in a view window
        QAbstractButton* cancel = nullptr;
    };
    static TShown ShownFor(const TItemWindowRequest& request) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return {};
        if (auto* w = qobject_cast<TfrmObjectWindow*>(modal); w && w->Object() == request.object) {
            auto button = [w](QAction* a) {
                return a ? qobject_cast<QAbstractButton*>(w->DefaultToolbar->widgetForAction(a)) : nullptr;
            };
            return {w, w->MassLoadButton, button(w->SaveAction), button(w->CancelAction)};
        }
        // a dialog is told by the object's frame in it, or by its caption for an object without one
        auto* frame = qobject_cast<QWidget*>(request.object->Frame());
        auto* d = qobject_cast<TItemDialog*>(modal);
        if (d && (frame ? d->FramePanel()->isAncestorOf(frame)
                        : d->windowTitle() == ItemWindowCaption(request.kind, *request.object)))
            return {d, d->MassLoadButton(), d->SaveButton(), d->CancelButton()};
        return {};
    }
    static void Press(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }

    // The request goes to the real windows; the script acts inside the one that shows and
    // its answer becomes a click on the window's own buttons.
    int InRealWindow(TItemWindowRequest& request) {
        enum { Waiting, Answered, Discarded } step = Waiting;
        bool busy = false;
        int strangers = 0;
        QTimer operatorHand;
        operatorHand.setInterval(0);
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            if (busy) return;
            const TShown shown = ShownFor(request);
            if (!shown.window) {
                // a modal window that is not the request's would wait for ever: fail instead
                QWidget* other = QApplication::activeModalWidget();
                if (other && other->isVisible() && ++strangers > 1000) {
                    ADD_FAILURE() << "an unexpected modal window: " << other->windowTitle().toStdString();
                    strangers = 0;
                    other->close();
                }
                return;
            }
            busy = true;
            if (step == Waiting) {
                captions << shown.window->windowTitle();
                if (shown.massLoad) {  // what the window shows, not what was asked
                    massLoadOffered.back() = shown.massLoad->isEnabled();
                    massLoadStartedDown.back() = shown.massLoad->isChecked();
                }
                const int answer = script ? script(request) : 0;
                if (shown.massLoad && shown.massLoad->isChecked() != request.massLoadDown) Press(shown.massLoad);
                step = Answered;
                Press(answer == 1 && shown.save ? shown.save : shown.cancel);
            } else if (step == Answered) {
                ++savesRefused;
                step = Discarded;
                Press(shown.cancel);
            } else {
                ADD_FAILURE() << "the item window does not close";
                shown.window->close();
            }
            busy = false;
        });
        operatorHand.start();
        if (under_ == TItemWindowsUnder::RecordWindows) return TObjectItemWindows().ShowItemWindow(request);
        return TItemDialogs().ShowItemWindow(request);
    }

    TItemWindowsUnder under_;
};

}  // namespace tarvelo::test
