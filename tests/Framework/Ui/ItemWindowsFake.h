#pragma once
// The item windows played by the test: the request is prepared as the real window
// does (the frame would be placed, the object shown), then the test's script acts as
// the operator and answers 1 (Guardar, which validates the object first) or 0.
//
// The same script can run inside the record windows the shell installs: the real
// modal window opens, the script acts on its frame, the mass-load button is set as the
// script left `massLoadDown` (by a click, as the operator does) and the answer becomes
// a click on the window's own Guardar or Descartar/Cerrar button.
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

enum class TItemWindowsUnder { Scripted, RecordWindows };

inline void PrintTo(TItemWindowsUnder under, std::ostream* os) {
    *os << (under == TItemWindowsUnder::Scripted ? "scripted item windows" : "record windows");
}

inline std::string ItemWindowsName(const ::testing::TestParamInfo<TItemWindowsUnder>& info) {
    return info.param == TItemWindowsUnder::Scripted ? "Scripted" : "RecordWindows";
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
        if (under_ == TItemWindowsUnder::RecordWindows) return InRecordWindow(request);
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
    bool UnderRecordWindows() const { return under_ == TItemWindowsUnder::RecordWindows; }

    std::function<int(TItemWindowRequest&)> script;
    std::vector<TItemWindowKind> kinds;
    std::vector<bool> massLoadOffered, massLoadStartedDown;
    // Each window's caption (the record window's own title), and the Guardar clicks that
    // were refused (the object did not validate, or a record window stayed open for another
    // reason; the window was then discarded).
    QStringList captions;
    int savesRefused = 0;

private:
    static QAbstractButton* ButtonOf(TfrmObjectWindow& window, QAction* action) {
        return action ? qobject_cast<QAbstractButton*>(window.DefaultToolbar->widgetForAction(action)) : nullptr;
    }
    static void Press(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }

    int InRecordWindow(TItemWindowRequest& request) {
        enum { Waiting, Answered, Discarded } step = Waiting;
        bool busy = false;
        QTimer operatorHand;
        operatorHand.setInterval(0);
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            auto* window = qobject_cast<TfrmObjectWindow*>(QApplication::activeModalWidget());
            if (busy || !window || !window->isVisible() || window->Object() != request.object) return;
            busy = true;
            if (step == Waiting) {
                captions << window->windowTitle();
                if (QToolButton* massLoad = window->MassLoadButton) {  // what the window shows, not what was asked
                    massLoadOffered.back() = massLoad->isEnabled();
                    massLoadStartedDown.back() = massLoad->isChecked();
                }
                const int answer = script ? script(request) : 0;
                if (window->MassLoadButton && window->MassLoadButton->isChecked() != request.massLoadDown)
                    Press(window->MassLoadButton);
                step = Answered;
                Press(ButtonOf(*window, answer == 1 && window->SaveAction ? window->SaveAction : window->CancelAction));
            } else if (step == Answered) {
                ++savesRefused;
                step = Discarded;
                Press(ButtonOf(*window, window->CancelAction));
            } else {
                ADD_FAILURE() << "the record window does not close";
                window->close();
            }
            busy = false;
        });
        operatorHand.start();
        return real_.ShowItemWindow(request);
    }

    TItemWindowsUnder under_;
    TObjectItemWindows real_;
};

}  // namespace tarvelo::test
