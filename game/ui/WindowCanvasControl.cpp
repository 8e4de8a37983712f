/*
 * Builds popup windows from named templates and hands them back ready to use. The popup methods go
 * through Create, which checks the template, instantiates it, finds the window component, sets its
 * drawing order and optionally keeps it across scenes. Most of them then pass texts or a callback
 * to SetWindow, and the localized variants only translate keys before calling the plain ones. A
 * null result means no window exists and the callback will not be called, so callers that wait for
 * an answer must test for it.
 */
#include "game/ui/WindowCanvasControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "game/localisation/MultiLanguageService.h"
#include "game/online/SpendMoneyWindowControl.h"
#include "game/ui/KeepAlive.h"

engine::Ref<WindowCanvasControl> WindowCanvasControl::Instance;

namespace {
// Clears the static reference through the engine's reset hook, so it does not carry over past a
// reset.
engine::StaticReset reset_([] { WindowCanvasControl::Instance.Reset(); });

// Windows opened later draw over those already open.
constexpr int kWindowSortingBase = 1000;
}  // namespace

void WindowCanvasControl::Awake() {
    TakePersistentInstance(Instance, this);
}

// Only the registered instance clears the reference; destroying a second copy must not unregister
// the one in use.
void WindowCanvasControl::OnDestroy() {
    if (Instance.Get() == this)
        Instance.Reset();
}

// The template can be defined here instead of in the header because it is private and its uses are
// all in this file.
template <class TWindow>
TWindow* WindowCanvasControl::Create(const std::string& templateName, bool keepAlive) {
    if (templateName.empty() || !engine::TemplateRegistry::Has(templateName)) {
        engine::Log::Error("No window template \"" + templateName + "\"");
        return nullptr;
    }
    engine::GameObject* object = engine::TemplateRegistry::Instantiate(templateName, nullptr);
    if (!object)
        return nullptr;
    auto* window = object->GetComponent<TWindow>();
    // The object already exists at this point, so it is destroyed before giving up; otherwise a
    // window without a controller would remain on screen.
    if (!window) {
        engine::Log::Error("Window template \"" + templateName + "\" holds no window of its kind");
        engine::GameObject::Destroy(object);
        return nullptr;
    }
    // The order is the base plus the number of windows in the open stack: 1000 when none is open,
    // 1002 when two are. Windows() drops destroyed windows before counting. A template without a
    // Canvas on its root object keeps its own order.
    if (auto* canvas = object->GetComponent<engine::ui::Canvas>())
        canvas->SetSortingOrder(kWindowSortingBase + static_cast<int>(WindowControl::Windows().size()));
    if (keepAlive)
        KeepAcrossScenes(object);
    return window;
}

WindowControl* WindowCanvasControl::PopupWindow(const std::string& title, const std::string& tipText,
                                                std::function<void(int)> callback, int type) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With
    // four entries, types 0 to 3 pass; an entry with an empty name passes here too and is refused
    // in Create.
    if (type < 0 || type >= static_cast<int>(windows.size())) {
        engine::Log::Error("No window of type " + std::to_string(type));
        return nullptr;
    }
    auto* window = Create<WindowControl>(windows[static_cast<std::size_t>(type)], true);
    if (window)
        window->SetWindow(title, tipText, std::move(callback));
    return window;
}

std::string WindowCanvasControl::WithErrorCode(const std::string& tipText,
                                               const std::optional<std::string>& errorCode) {
    // Only an absent code is left out: "Failed" with code "E7" becomes "Failed (E7)", while a
    // present but empty code still adds the parentheses.
    return errorCode ? tipText + " (" + *errorCode + ")" : tipText;
}

WindowControl* WindowCanvasControl::LocalizedPopupWindow(const std::string& titleKey,
                                                         const std::string& tipKey,
                                                         std::function<void(int)> callback, int type,
                                                         std::optional<std::string> errorCode) {
    // The code is appended after translation, so it never becomes part of the lookup key. Texts
    // are looked up once, at the call.
    return PopupWindow(MultiLanguageService::GetLocaleText(titleKey),
                       WithErrorCode(MultiLanguageService::GetLocaleText(tipKey), errorCode),
                       std::move(callback), type);
}

InputWindowControl* WindowCanvasControl::PopupInputWindow(const std::string& title,
                                                          const std::string& tipText,
                                                          const std::string& placeholderText,
                                                          std::function<void(const std::string&)> callback,
                                                          bool hasCancelButton) {
    auto* window = Create<InputWindowControl>(inputWindow, true);
    if (window)
        window->SetWindow(title, tipText, placeholderText, std::move(callback), hasCancelButton);
    return window;
}

InputWindowControl* WindowCanvasControl::LocalizedPopupInputWindow(
    const std::string& titleKey, const std::string& tipKey, const std::string& placeholderKey,
    std::function<void(const std::string&)> callback, bool hasCancelButton) {
    return PopupInputWindow(
        MultiLanguageService::GetLocaleText(titleKey), MultiLanguageService::GetLocaleText(tipKey),
        MultiLanguageService::GetLocaleText(placeholderKey), std::move(callback), hasCancelButton);
}

SpendMoneyWindowControl* WindowCanvasControl::PopupSpendMoneyWindow(int count, bool isCoin,
                                                                    std::function<void(bool)> callback) {
    auto* window = Create<SpendMoneyWindowControl>(spendMoneyWindowControl, true);
    if (window)
        window->SetWindow(count, isCoin, std::move(callback));
    return window;
}

WindowControl* WindowCanvasControl::PopupRegisterLimitedWindow() {
    // No SetWindow call follows, so the window shows the template's own texts and has no callback
    // from here.
    return Create<WindowControl>(registerLimitedWindow, false);
}
