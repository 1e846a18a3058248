#pragma once
// The item windows played by the test: the request is prepared as the real window
// does (the frame would be placed, the object shown), then the test's script acts as
// the operator and answers 1 (Guardar) or 0.
#include <functional>
#include <vector>

#include "Framework/Ui/ItemWindows.h"

namespace tarvelo::test {

class TScriptedItemWindows : public IObjectItemWindows {
public:
    TScriptedItemWindows() { SetObjectItemWindows(this); }
    ~TScriptedItemWindows() override { SetObjectItemWindows(nullptr); }
    int ShowItemWindow(TItemWindowRequest& request) override {
        kinds.push_back(request.kind);
        massLoadOffered.push_back(request.massLoadEnabled);
        massLoadStartedDown.push_back(request.massLoadDown);
        if (request.prepare) request.prepare();
        return script ? script(request) : 0;
    }
    std::function<int(TItemWindowRequest&)> script;
    std::vector<TItemWindowKind> kinds;
    std::vector<bool> massLoadOffered, massLoadStartedDown;
};

}  // namespace tarvelo::test
