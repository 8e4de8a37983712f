/*
 * Builds the popup windows and the achievement toast in code and registers a builder for each
 * under its template name. A window builder calls MakeFrame for the canvas and panel, AddWindow
 * for the control with its texts and closing trigger, then adds buttons whose clicks call Submit
 * on the control. AddWindow stores the closing trigger as submitEvent, which ties submitting a
 * window to its removal. MakeWindowServices hands out the same names that RegisterWindowTemplates
 * binds, so the two have to stay in step.
 */
#include "game/scenes/WindowTemplates.h"

#include <string>

#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "game/localisation/MultiLanguageService.h"
#include "game/online/SpendMoneyWindowControl.h"
#include "game/scenes/UiKit.h"
#include "game/ui/GotAchievementToastControl.h"
#include "game/ui/InputWindowControl.h"
#include "game/ui/ToastControl.h"
#include "game/ui/WindowCanvasControl.h"

namespace scenes {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace engine::ui;
using namespace scenes::kit;

namespace {

// Sizes and offsets shared by the builders below. titleTop and toastTop are distances down from a
// top edge and are negated where they are used; tipY, buttonY and fieldY are passed on as they
// are. Two buttons and their gap take 340 + 40 + 340 = 720 of the panel's width of 900.
struct WindowLayout {
    Vec2 panelSize{900, 640};
    float titleTop = 60;
    float titleHeight = 90;
    Vec2 tipSize{780, 260};
    float tipY = 20;
    Vec2 buttonSize{340, 120};
    float buttonY = -220;
    float buttonGap = 40;
    Vec2 fieldSize{780, 110};
    float fieldY = -70;
    Vec2 toastSize{860, 150};
    float toastTop = 120;
    engine::Color dim{0, 0, 0, 0.6f};
    engine::Color panelColor{0.12f, 0.13f, 0.24f, 0.97f};
};
constexpr WindowLayout kWindow;

// Closing removes the window object; its closing events are its submit trigger.
EventTrigger* AddClosing(GameObject* root) {
    auto* trigger = root->AddComponent<EventTrigger>();
    trigger->triggers.push_back({});
    // The listener tests a Ref instead of keeping the raw pointer, as the window may already be
    // gone when the events run.
    Ref<GameObject> self(root);
    trigger->triggers.back().events.AddListener([self] {
        if (self)
            GameObject::Destroy(self.Get());
    });
    return trigger;
}

// A full-screen canvas with a dimmed backdrop that catches touches, and the window's panel.
GameObject* MakeFrame(GameObject* parent, const std::string& name, GameObject*& panel) {
    GameObject* root = MakeCanvas(name, 1000);
    if (parent)
        root->SetParent(parent, false);
    Image* dim = MakeImage(root, "Dim", nullptr, kWindow.dim);
    Fill(Rect(&dim->GetGameObject()));
    panel = &MakePanel(root, "Panel", kWindow.panelSize, kWindow.panelColor)->GetGameObject();
    return root;
}

// TWindow has to offer titleText, tipTextText and submitEvent. The control sits on the root while
// its texts sit on the panel; both texts start empty.
template <class TWindow>
TWindow* AddWindow(GameObject* root, GameObject* panel) {
    const Theme& theme = GameTheme();
    auto* window = root->AddComponent<TWindow>();
    Text* title = MakeText(panel, "Title", "", theme.headingSize, theme.accent, TextAnchor::MiddleCenter);
    RectTransform* t = Rect(&title->GetGameObject());
    // Stretched along the panel's top edge, so the width follows the panel: 900 - 80 = 820. With
    // the pivot at the top, the title covers 60 to 150 below that edge.
    t->SetAnchors({0, 1}, {1, 1});
    t->SetPivot({0.5f, 1});
    t->SetSizeDelta({-80, kWindow.titleHeight});
    t->SetAnchoredPosition({0, -kWindow.titleTop});
    Text* tip = MakeText(panel, "Tip", "", theme.bodySize, theme.text, TextAnchor::MiddleCenter);
    Rect(&tip->GetGameObject())->SetSizeDelta(kWindow.tipSize);
    Rect(&tip->GetGameObject())->SetAnchoredPosition({0, kWindow.tipY});
    window->titleText = title;
    window->tipTextText = tip;
    window->submitEvent = AddClosing(root);
    return window;
}

// The label is looked up once, at build time. The confirm flag only picks the colour; what a click
// does is up to the listener the caller adds.
Button* AddButton(GameObject* parent, const std::string& name, const char* labelKey, float x, bool confirm) {
    const Theme& theme = GameTheme();
    Button* button = MakeButton(parent, name, MultiLanguageService::GetText(labelKey), kWindow.buttonSize,
                                confirm ? theme.accentDeep : theme.control);
    Rect(&button->GetGameObject())->SetAnchoredPosition({x, kWindow.buttonY});
    return button;
}

// Distance of each of two side-by-side buttons from the centre: (340 + 40) / 2 = 190, so their
// inner edges lie at -20 and 20 and leave the gap of 40.
float Half() {
    return (kWindow.buttonSize.x + kWindow.buttonGap) / 2;
}

// Passes a fixed result to Submit on each click; the builders use 0 for cancel and 1 for confirm.
template <class TWindow>
void WireResult(Button* button, TWindow* window, int result) {
    Ref<TWindow> w(window);
    button->onClick.AddListener([w, result] {
        if (w)
            w->Submit(result);
    });
}

GameObject* BuildNotice(GameObject* parent) {
    GameObject* panel = nullptr;
    GameObject* root = MakeFrame(parent, kNoticeWindow, panel);
    auto* window = AddWindow<WindowControl>(root, panel);
    WireResult(AddButton(panel, "Confirm", "system.confirm", 0, true), window, 1);
    return root;
}

template <class TWindow>
GameObject* BuildQuestion(GameObject* parent, const char* name) {
    GameObject* panel = nullptr;
    GameObject* root = MakeFrame(parent, name, panel);
    auto* window = AddWindow<TWindow>(root, panel);
    WireResult(AddButton(panel, "Cancel", "system.cancel", -Half(), false), window, 0);
    WireResult(AddButton(panel, "Confirm", "system.confirm", Half(), true), window, 1);
    return root;
}

GameObject* BuildSpendMoney(GameObject* parent) {
    GameObject* root = BuildQuestion<SpendMoneyWindowControl>(parent, kSpendMoneyWindow);
    auto* window = root->GetComponent<SpendMoneyWindowControl>();
    // BuildQuestion returns only the root, so the panel is reached as the title's parent; hanging
    // the title elsewhere would move the bars as well.
    GameObject* panel = &window->titleText->GetTransform().Parent()->GetGameObject();
    window->coinBar = MakeRect(panel, "CoinBar", {600, 60}, {0, -110});
    window->dotBar = MakeRect(panel, "DotBar", {600, 60}, {0, -110});
    return root;
}

GameObject* BuildRegisterLimited(GameObject* parent) {
    GameObject* root = BuildNotice(parent);
    // Filled in while building, whereas the other windows leave their title and tip empty here.
    root->GetComponent<WindowControl>()->SetWindow(
        MultiLanguageService::GetText("account.registerLimitedTitle"),
        MultiLanguageService::GetText("account.registerLimitedText"), {});
    return root;
}

// Builds two alternative button groups, confirm alone and cancel with confirm, and gives both to
// the control. Confirm calls Submit() without a result, so WireResult, which passes one, serves
// only the cancel button.
GameObject* BuildInput(GameObject* parent) {
    GameObject* panel = nullptr;
    GameObject* root = MakeFrame(parent, kInputWindow, panel);
    auto* window = AddWindow<InputWindowControl>(root, panel);
    InputField* field = MakeInputField(panel, "Field", "", kWindow.fieldSize);
    Rect(&field->GetGameObject())->SetAnchoredPosition({0, kWindow.fieldY});
    window->inputField = field;
    // Takes the first Text found under the field, so what MakeInputField creates there decides
    // which one it is.
    window->placeholder = field->GetGameObject().GetComponentInChildren<Text>();
    Ref<InputWindowControl> w(window);
    // Each group is as large as the panel, so AddButton's offsets put the buttons where they would
    // be directly on the panel.
    GameObject* single = MakeRect(panel, "NoCancel", kWindow.panelSize);
    AddButton(single, "Confirm", "system.confirm", 0, true)->onClick.AddListener([w] {
        if (w)
            w->Submit();
    });
    GameObject* both = MakeRect(panel, "WithCancel", kWindow.panelSize);
    WireResult(AddButton(both, "Cancel", "system.cancel", -Half(), false), window, 0);
    AddButton(both, "Confirm", "system.confirm", Half(), true)->onClick.AddListener([w] {
        if (w)
            w->Submit();
    });
    window->noCancelButton = single;
    window->withCancelButton = both;
    return root;
}

// Built inactive: the queue activates a toast at its turn.
GameObject* BuildAchievementToast(GameObject* parent) {
    const Theme& theme = GameTheme();
    GameObject* root = MakeCanvas(kGotAchievementToast, 1100);
    root->SetActive(false);
    if (parent)
        root->SetParent(parent, false);
    Image* panel = MakePanel(root, "Panel", kWindow.toastSize, kWindow.panelColor);
    RectTransform* p = Rect(&panel->GetGameObject());
    // The pivot at the top makes toastTop the distance to the toast's upper edge: it covers 120 to
    // 270 below the top of the canvas.
    p->SetAnchors({0.5f, 1}, {0.5f, 1});
    p->SetPivot({0.5f, 1});
    p->SetAnchoredPosition({0, -kWindow.toastTop});
    Text* name =
        MakeText(&panel->GetGameObject(), "Name", "", theme.bodySize, theme.text, TextAnchor::MiddleCenter);
    Fill(Rect(&name->GetGameObject()), {40, 20, 40, 20});
    root->AddComponent<GotAchievementToastControl>()->nameText = name;
    return root;
}

}  // namespace

void RegisterWindowTemplates() {
    engine::TemplateRegistry::Register(kNoticeWindow, BuildNotice);
    engine::TemplateRegistry::Register(kQuestionWindow, [](GameObject* parent) {
        return BuildQuestion<WindowControl>(parent, kQuestionWindow);
    });
    engine::TemplateRegistry::Register(kInputWindow, BuildInput);
    engine::TemplateRegistry::Register(kSpendMoneyWindow, BuildSpendMoney);
    engine::TemplateRegistry::Register(kRegisterLimitedWindow, BuildRegisterLimited);
    engine::TemplateRegistry::Register(kGotAchievementToast, BuildAchievementToast);
}

GameObject* MakeWindowServices() {
    GameObject* go = GameObject::Create("WindowCanvas");
    auto* factory = go->AddComponent<WindowCanvasControl>();
    factory->windows = {kNoticeWindow, kQuestionWindow};
    factory->inputWindow = kInputWindow;
    factory->spendMoneyWindowControl = kSpendMoneyWindow;
    factory->registerLimitedWindow = kRegisterLimitedWindow;
    go->AddComponent<ToastControl>()->gotAchievementToastControl = kGotAchievementToast;
    return go;
}

}  // namespace scenes
