#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/InputWindowControl.h"
#include "game/ui/WindowControl.h"

class SpendMoneyWindowControl;

// The persistent window factory: creates windows from their templates, fills their texts and
// callback and keeps them alive across scene switches (a log-out removes them).
class WindowCanvasControl : public engine::Component {
public:
    static engine::Ref<WindowCanvasControl> Instance;

    // Template names indexed by window type: 0 a notice, 1 a question, 3 the dot exchange.
    std::vector<std::string> windows;
    std::string inputWindow;
    std::string spendMoneyWindowControl;
    std::string registerLimitedWindow;

    // Each returns the new window, or null (with an error logged) when its template is missing.
    WindowControl* PopupWindow(const std::string& title, const std::string& tipText,
                               std::function<void(int)> callback, int type);
    WindowControl* LocalizedPopupWindow(const std::string& titleKey, const std::string& tipKey,
                                        std::function<void(int)> callback, int type,
                                        std::optional<std::string> errorCode = std::nullopt);
    InputWindowControl* PopupInputWindow(const std::string& title, const std::string& tipText,
                                         const std::string& placeholderText,
                                         std::function<void(const std::string&)> callback,
                                         bool hasCancelButton);
    InputWindowControl* LocalizedPopupInputWindow(const std::string& titleKey, const std::string& tipKey,
                                                  const std::string& placeholderKey,
                                                  std::function<void(const std::string&)> callback,
                                                  bool hasCancelButton);
    SpendMoneyWindowControl* PopupSpendMoneyWindow(int count, bool isCoin,
                                                   std::function<void(bool)> callback);
    // Not kept across scene switches.
    WindowControl* PopupRegisterLimitedWindow();

    // The tip text with an error code: tip, a blank and the code in parentheses.
    static std::string WithErrorCode(const std::string& tipText, const std::optional<std::string>& errorCode);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class TWindow>
    TWindow* Create(const std::string& templateName, bool keepAlive);
};
