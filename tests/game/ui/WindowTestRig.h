#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/localisation/MultiLanguageService.h"
#include "game/scenes/WindowTemplates.h"
#include "game/ui/WindowCanvasControl.h"

namespace windowtest {

// What a front-end back handler does first: the back key cancels the top window.
class BackKeyCancelsWindow final : public engine::Component {
protected:
    void Update() override {
        if (engine::Input::BackKeyDown())
            WindowControl::CancelCurrentWindow();
    }
};

inline constexpr const char* kLocale =
    "test.title=標題\n"
    "test.tip=內容\n"
    "test.second=第二個視窗\n"
    "test.placeholder=請輸入\n"
    "system.confirm=確定\n"
    "system.cancel=取消\n"
    "account.registerLimitedTitle=暫停註冊\n"
    "purchase.spendMoneyTitle=消耗 {0}\n"
    "purchase.spendMoneyText=確定要消耗 {1} {0} 嗎？\n"
    "ach.[firstPlay].name=初次遊玩\n"
    "ach.[fullCombo].name=全連擊\n"
    "ach.[allPerfect].name=全完美\n";

inline constexpr const char* kOtherScene = "WindowTestOther";

// The engine, the window and toast templates, the persistent factory and queue, an event system and
// a back handler, over the test locale.
class WindowRig {
public:
    WindowRig() {
        engine::Screen::Current().SetSize(1080, 1920);
        MultiLanguageService::LoadText(kLocale);
        scenes::RegisterWindowTemplates();
        engine::SceneRegistry::Register(kOtherScene, [](engine::Scene&) {});
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::GameObject::Create("Back")->AddComponent<BackKeyCancelsWindow>();
        services = scenes::MakeWindowServices();
        runner.Step();
    }

    WindowCanvasControl& Factory() { return *WindowCanvasControl::Instance; }
    void Tap(engine::Vec2 at) {
        input.Down(0, at);
        runner.Step();
        input.Up(0, at);
        runner.Step();
    }
    void Back() {
        input.Back();
        runner.Step();
    }

    engine::HeadlessRunner runner;
    engine::InputInjector input;
    engine::GameObject* services = nullptr;
};

// Where the templates put their buttons on a 1080 x 1920 screen (y up).
inline constexpr engine::Vec2 kSingleConfirm{540, 740};
inline constexpr engine::Vec2 kPairCancel{350, 740};
inline constexpr engine::Vec2 kPairConfirm{730, 740};

}  // namespace windowtest
