/*
 * Drives popup windows from opening to result through a rig that supplies the factory, the frame
 * runner, taps and the back key. A test opens a window, steps a frame so that it becomes active,
 * answers it, and compares what the callback, and in some tests an awaiting task, received. Result
 * 1 stands for confirm and 0 for cancel, and input and spend windows turn that into a text or a
 * bool. Later tests cover how long windows live across scene loads and how string messages open
 * them through NWPopupWindow.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "game/frame/GameManager.h"
#include "game/nodeweave/NWPopupWindow.h"
#include "game/online/SpendMoneyWindowControl.h"
#include "tests/game/ui/WindowTestRig.h"
#include "tests/support/FrameRig.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using namespace windowtest;

namespace {

// Hosts tasks that await windows.
class AwaitHost final : public engine::Component {};

// The task suspends until the window has a result and only then fills the optional, so has_value()
// tells the test that the await ended. The optional must outlive the task, since only its address
// is kept.
engine::Task AwaitChoice(WindowControl* window, std::optional<int>* out) {
    *out = co_await window->Await();
}

// Same pattern for input windows, where the awaited result is the text instead of a button number.
engine::Task AwaitInput(InputWindowControl* window, std::optional<std::string>* out) {
    *out = co_await window->Await();
}

// Same pattern for spend windows, where the awaited result is true for a confirmation.
engine::Task AwaitSpend(SpendMoneyWindowControl* window, std::optional<bool>* out) {
    *out = co_await window->Await();
}

class ModalWindowTest : public testing::Test {
protected:
    WindowRig rig;
    std::vector<std::string> results;

    // Builds a callback that appends "name:result", for example "a:1". The name is copied into the
    // lambda, but results is reached through this, so the callback must not run after the fixture
    // is gone. One shared list also shows the order in which several windows reported.
    std::function<void(int)> Record(const std::string& name) {
        return [this, name](int r) { results.push_back(name + ":" + std::to_string(r)); };
    }
};

TEST_F(ModalWindowTest, APopupOpensWithItsLocalisedTextsFromItsFirstFrameAndItsButtonConfirms) {
    // Type 0 has a single confirm button. The tests that need a cancel button pass type 1.
    WindowControl* window = rig.Factory().LocalizedPopupWindow("test.title", "test.tip", Record("a"), 0);
    ASSERT_NE(window, nullptr);
    // The window is removed during the test, so its end is observed through a Ref and not through
    // the raw pointer.
    engine::Ref<WindowControl> ref(window);
    // The texts are read before any frame has run, so they must be set while the window is being
    // created. Being active, by contrast, starts only with the first step.
    EXPECT_EQ(window->titleText->GetText(), "標題");
    EXPECT_EQ(window->tipTextText->GetText(), "內容");
    EXPECT_FALSE(WindowControl::HasActiveWindow());
    rig.runner.Step();
    EXPECT_TRUE(WindowControl::HasActiveWindow());

    rig.Tap(kSingleConfirm);
    EXPECT_EQ(results, std::vector<std::string>{"a:1"});
    // The window stops counting as active with the tap, but its object goes only in the step that
    // follows. Code that looks between the two can still meet the closed window.
    EXPECT_FALSE(WindowControl::HasActiveWindow());
    rig.runner.Step();
    EXPECT_FALSE(ref) << "its closing events remove the window";
}

TEST_F(ModalWindowTest, AQuestionReportsWhichButtonWasTapped) {
    rig.Factory().PopupWindow("t", "q", Record("cancel"), 1);
    rig.runner.Step();
    rig.Tap(kPairCancel);
    rig.Factory().PopupWindow("t", "q", Record("confirm"), 1);
    rig.runner.Step();
    rig.Tap(kPairConfirm);
    // Two windows answered one after the other show the two numbers: the cancel button reports 0
    // and the confirm button 1.
    EXPECT_EQ(results, (std::vector<std::string>{"cancel:0", "confirm:1"}));
}

struct ErrorCodeCase {
    const char* name;
    const char* tipKey;
    // nullopt means that no code is shown at all. A present code is put in parentheses whatever it
    // contains.
    std::optional<std::string> code;
    const char* shown;
};

class ErrorCodeTest : public ModalWindowTest, public testing::WithParamInterface<ErrorCodeCase> {};

TEST_P(ErrorCodeTest, TheCodeFollowsTheTipInParenthesesAndTheTitleStays) {
    const auto& c = GetParam();
    WindowControl* window = rig.Factory().LocalizedPopupWindow("test.title", c.tipKey, {}, 1, c.code);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->tipTextText->GetText(), c.shown);
    EXPECT_EQ(window->titleText->GetText(), "標題");
}

// A code is appended as a space and parentheses, so tip "內容" with code "102" reads "內容 (102)". A
// key without a translation leaves an empty tip, and the code still appears after the space, so
// the player has something to quote.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorCodeTest,
    testing::Values(ErrorCodeCase{"Content", "test.tip", "102", "內容 (102)"},
                    ErrorCodeCase{"None", "test.tip", std::nullopt, "內容"},
                    ErrorCodeCase{"NegativeStatus", "test.tip", "003-404", "內容 (003-404)"},
                    ErrorCodeCase{"ServerCodeOfAnUnknownKey", "server.noSuchMessage", "20399", " (20399)"},
                    ErrorCodeCase{"Empty", "test.tip", "", "內容 ()"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModalWindowTest, TheBackKeyCancelsTheNewestWindowOnlyThenTheOlderThenNothing) {
    rig.Factory().LocalizedPopupWindow("test.title", "test.tip", Record("older"), 1);
    rig.runner.Step();
    WindowControl* newer = rig.Factory().LocalizedPopupWindow("test.second", "test.tip", Record("newer"), 0);
    rig.runner.Step();
    ASSERT_EQ(WindowControl::Windows().size(), 2u);
    // Windows() is ordered by opening, with the newest last, and the back key works from that end.
    EXPECT_EQ(WindowControl::Windows().back(), newer);

    rig.Back();
    // The newer window is of type 0 and has no cancel button, yet the back key still cancels it
    // with 0.
    EXPECT_EQ(results, std::vector<std::string>{"newer:0"});
    ASSERT_EQ(WindowControl::Windows().size(), 1u);
    rig.Back();
    EXPECT_EQ(results, (std::vector<std::string>{"newer:0", "older:0"}));
    rig.Back();
    // With no window left, both the back key and a direct cancel must do nothing, so the count of
    // results stays at 2.
    WindowControl::CancelCurrentWindow();
    EXPECT_EQ(results.size(), 2u);
    EXPECT_FALSE(WindowControl::HasActiveWindow());
}

TEST_F(ModalWindowTest, ANewerWindowDrawsOverTheOlderAndTakesTheTaps) {
    rig.Factory().PopupWindow("t", "q", Record("older"), 0);
    rig.runner.Step();
    rig.Factory().PopupWindow("t", "q", Record("newer"), 0);
    rig.runner.Step();
    // Both windows have the same layout, so this point lies on both confirm buttons. Only the one
    // drawn on top may react.
    rig.Tap(kSingleConfirm);
    EXPECT_EQ(results, std::vector<std::string>{"newer:1"});
    // A frame passes so that the closed window is out of the way before the same point is tapped
    // for the older one.
    rig.runner.Step();
    rig.Tap(kSingleConfirm);
    EXPECT_EQ(results, (std::vector<std::string>{"newer:1", "older:1"}));
}

TEST_F(ModalWindowTest, AWindowIsSubmittedOnceAndItsAwaiterGetsTheSameResult) {
    WindowControl* window = rig.Factory().PopupWindow("t", "q", Record("w"), 1);
    std::optional<int> awaited;
    auto* host = GameObject::Create("host")->AddComponent<AwaitHost>();
    // The task starts before the submit, so it really has to wait. The next test covers the
    // opposite order.
    host->StartTask(AwaitChoice(window, &awaited));
    rig.runner.Step();
    window->Submit(1);
    // Only the first submit counts. The second call and the later back key leave choice at 1 and
    // do not call the callback again.
    window->Submit(0);
    EXPECT_EQ(window->choice, 1);
    rig.Back();
    EXPECT_EQ(results, std::vector<std::string>{"w:1"});
    // The callback has already reported at this point, while the awaiter may need further frames
    // to resume, so the run goes on until the optional is filled or the limit is reached.
    ASSERT_TRUE(rig.runner.RunUntil([&] { return awaited.has_value(); }, 5));
    EXPECT_EQ(*awaited, 1);
}

TEST_F(ModalWindowTest, AnAwaiterThatComesAfterTheSubmitGoesOnAtOnce) {
    WindowControl* window = rig.Factory().PopupWindow("t", "q", {}, 1);
    rig.runner.Step();
    window->Submit(0);
    std::optional<int> awaited;
    GameObject::Create("host")->AddComponent<AwaitHost>()->StartTask(AwaitChoice(window, &awaited));
    // No frame is run after StartTask, so the value can be there only if the await found the
    // stored result and went on without suspending.
    ASSERT_TRUE(awaited.has_value());
    EXPECT_EQ(*awaited, 0);
}

// One way through the input window: which button set it shows, how it is closed, what was typed
// and what both callback and awaiter must receive.
struct InputCase {
    const char* name;
    bool hasCancelButton;
    bool cancelByBack;
    const char* typed;
    const char* reported;
};

class InputWindowTest : public ModalWindowTest, public testing::WithParamInterface<InputCase> {};

TEST_P(InputWindowTest, TheWindowReportsItsTextOrTheEmptyTextWhenCancelled) {
    const auto& c = GetParam();
    std::vector<std::string> texts;
    InputWindowControl* window = rig.Factory().LocalizedPopupInputWindow(
        "test.title", "test.tip", "test.placeholder", [&](const std::string& t) { texts.push_back(t); },
        c.hasCancelButton);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->placeholder->GetText(), "請輸入");
    // Exactly one of the two button groups is active, chosen by hasCancelButton. The tap further
    // down has to aim at the matching confirm position.
    EXPECT_EQ(window->withCancelButton->ActiveSelf(), c.hasCancelButton);
    EXPECT_EQ(window->noCancelButton->ActiveSelf(), !c.hasCancelButton);
    std::optional<std::string> awaited;
    GameObject::Create("host")->AddComponent<AwaitHost>()->StartTask(AwaitInput(window, &awaited));
    rig.runner.Step();
    // The text is typed in the cancelled cases too, which proves that a cancel drops it and does
    // not pass it on.
    window->inputField->SetText(c.typed);

    if (c.cancelByBack)
        rig.Back();
    else
        rig.Tap(c.hasCancelButton ? kPairConfirm : kSingleConfirm);
    EXPECT_EQ(texts, std::vector<std::string>{c.reported});
    ASSERT_TRUE(rig.runner.RunUntil([&] { return awaited.has_value(); }, 5));
    EXPECT_EQ(*awaited, c.reported);
    EXPECT_FALSE(WindowControl::HasActiveWindow());
}

// The last case cancels by the back key in a window without a cancel button, so cancelling must
// not depend on that button being shown.
INSTANTIATE_TEST_SUITE_P(Roads, InputWindowTest,
                         testing::Values(InputCase{"ConfirmAlone", false, false, "ABC234", "ABC234"},
                                         InputCase{"ConfirmBesideCancel", true, false, "玩家", "玩家"},
                                         InputCase{"BackKey", true, true, "ABC234", ""},
                                         InputCase{"BackKeyWithoutCancelButton", false, true, "x", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModalWindowTest, TheInputValidatorFiltersWhatIsTyped) {
    InputWindowControl* window =
        rig.Factory()
            .PopupInputWindow("t", "q", "p", {}, true)
            ->SetOnValidateInput([](const std::string&, int, char32_t c) -> char32_t {
                // Returning 0 drops the character. For "a1b", 'a' becomes 97 - 97 + 65 = 'A', '1'
                // is outside the range and dropped, and 'b' becomes 'B', which leaves "AB".
                return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : 0;
            });
    window->inputField->SetText("a1b");
    EXPECT_EQ(window->inputField->GetText(), "AB");
}

TEST_F(ModalWindowTest, OpenWindowsSurviveSceneSwitchesAndALogOutRemovesThem) {
    // With a game manager present, its scene manager can clear the windows that were kept across
    // loads, which is what the log out relies on below.
    GameManager* manager = framerig::BuildGameManager();
    rig.runner.Step();
    engine::Ref<WindowControl> window(rig.Factory().PopupWindow("t", "q", Record("w"), 1));
    rig.runner.Step();
    engine::App::Current().Scenes().LoadScene(kOtherScene);
    rig.runner.Steps(2);
    // The window was opened in the earlier scene and must still exist, and count as active, after
    // the load has had two frames to finish.
    ASSERT_TRUE(window);
    EXPECT_TRUE(WindowControl::HasActiveWindow());

    // The clearing removes the window without an answer. Its callback must not run, because a 0
    // here would look like a choice of the player, and the active state must not stay behind and
    // keep input blocked.
    manager->sceneManager->ClearDontDestroyOnLoadObject();
    rig.runner.Step();
    EXPECT_FALSE(window);
    EXPECT_FALSE(WindowControl::HasActiveWindow());
    EXPECT_TRUE(results.empty()) << "a removed window reports nothing";
    EXPECT_TRUE(WindowCanvasControl::Instance) << "the factory lives for the whole run";
}

TEST_F(ModalWindowTest, BeforeTheGameManagerExistsAWindowIsKeptAcrossLoadsDirectly) {
    // No game manager is built here, so the window has to survive the load without one keeping
    // track of it.
    engine::Ref<WindowControl> window(rig.Factory().PopupWindow("t", "q", {}, 0));
    engine::App::Current().Scenes().LoadScene(kOtherScene);
    rig.runner.Steps(2);
    EXPECT_TRUE(window);
}

TEST_F(ModalWindowTest, TheRegistrationLimitedNoticeIsNotKeptAcrossScenes) {
    engine::Ref<WindowControl> window(rig.Factory().PopupRegisterLimitedWindow());
    // The Ref is checked right after opening, so the false after the scene load means that the
    // window was removed and not that it never opened.
    ASSERT_TRUE(window);
    EXPECT_EQ(window->titleText->GetText(), "暫停註冊");
    engine::App::Current().Scenes().LoadScene(kOtherScene);
    rig.runner.Steps(2);
    EXPECT_FALSE(window);
}

TEST_F(ModalWindowTest, AWindowTypeWithoutTemplateLogsAnErrorAndOpensNothing) {
    LogCapture log;
    // Covers a negative type, a type far too large and two small ones without a template. Each
    // must return null before anything is opened, so callers have to be ready for a null window.
    for (int type : {-1, 2, 3, 99})
        EXPECT_EQ(rig.Factory().PopupWindow("t", "q", Record("w"), type), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "type 3"));
    rig.runner.Step();
    EXPECT_FALSE(WindowControl::HasActiveWindow());
}

TEST_F(ModalWindowTest, ALaterFactoryRemovesItselfAndTheFirstStays) {
    WindowCanvasControl* first = WindowCanvasControl::Instance.Get();
    // Builds a second set of window services while the first is alive. The newcomer must destroy
    // its own object within a frame and leave Instance alone, or windows already open would lose
    // their factory.
    engine::Ref<GameObject> later(scenes::MakeWindowServices());
    rig.runner.Step();
    EXPECT_EQ(WindowCanvasControl::Instance.Get(), first);
    EXPECT_FALSE(later);
}

struct SpendCase {
    const char* name;
    int count;
    // Selects the wording and the bar together: true gives the Coin texts and coinBar, false the
    // Dot texts and dotBar.
    bool isCoin;
    bool confirmByButton;
    const char* title;
    const char* tip;
    bool confirmed;
};

class SpendMoneyWindowTest : public ModalWindowTest, public testing::WithParamInterface<SpendCase> {};

TEST_P(SpendMoneyWindowTest, TheWindowNamesTheMoneyAndReportsTheConfirmation) {
    const auto& c = GetParam();
    std::vector<bool> reported;
    // The callback keeps a reference to the local vector, so the window has to be answered before
    // this test returns.
    SpendMoneyWindowControl* window =
        rig.Factory().PopupSpendMoneyWindow(c.count, c.isCoin, [&](bool b) { reported.push_back(b); });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->titleText->GetText(), c.title);
    EXPECT_EQ(window->tipTextText->GetText(), c.tip);
    // Just one of the two bars may be visible, otherwise the player would see the wrong balance
    // beside the price.
    EXPECT_EQ(window->coinBar->ActiveSelf(), c.isCoin);
    EXPECT_EQ(window->dotBar->ActiveSelf(), !c.isCoin);
    std::optional<bool> awaited;
    GameObject::Create("host")->AddComponent<AwaitHost>()->StartTask(AwaitSpend(window, &awaited));
    rig.runner.Step();
    if (c.confirmByButton)
        rig.Tap(kPairConfirm);
    else
        rig.Back();
    // The button gives true and the back key false. Comparing the whole vector also proves that
    // the callback ran exactly once.
    EXPECT_EQ(reported, std::vector<bool>{c.confirmed});
    ASSERT_TRUE(rig.runner.RunUntil([&] { return awaited.has_value(); }, 5));
    EXPECT_EQ(*awaited, c.confirmed);
}

INSTANTIATE_TEST_SUITE_P(Money, SpendMoneyWindowTest,
                         testing::Values(SpendCase{"TenDotsConfirmed", 10, false, true, "消耗 Dot",
                                                   "確定要消耗 10 Dot 嗎？", true},
                                         SpendCase{"ThreeCoinsBack", 3, true, false, "消耗 Coin",
                                                   "確定要消耗 3 Coin 嗎？", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class NWPopupWindowTest : public ModalWindowTest {
protected:
    // Base classes are constructed first, so the rig already exists when this initializer creates
    // the object.
    NWPopupWindow* popup = GameObject::Create("popup")->AddComponent<NWPopupWindow>();
};

struct SendSCase {
    const char* message;
    const char* answer;
    const char* warning;
};

class NWPopupSendSTest : public NWPopupWindowTest, public testing::WithParamInterface<SendSCase> {};

TEST_P(NWPopupSendSTest, TextMessagesSetTheTextsOrWarn) {
    const auto& c = GetParam();
    LogCapture log;
    EXPECT_EQ(popup->SendS(c.message, "v"), c.answer);
    // The first character of an empty C string is its terminator 0, so an empty warning field
    // means that no warning may be logged at all.
    if (*c.warning)
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    else
        EXPECT_TRUE(log.Messages(LogLevel::Warning).empty());
}

// The answer depends on how the message splits at its dots. A first part other than st gives "1".
// After st, a missing part, an unknown one or one too many gives "3". The two accepted texts give
// "-1" without a warning, and in the other cases the answer returns in parentheses at the end of
// the warning.
INSTANTIATE_TEST_SUITE_P(Messages, NWPopupSendSTest,
                         testing::Values(SendSCase{"st.title", "-1", ""}, SendSCase{"st.content", "-1", ""},
                                         SendSCase{"sx.title", "1", "Unexpected message `sx.title` (1)"},
                                         SendSCase{"st", "3", "Unexpected message `st` (3)"},
                                         SendSCase{"st.colour", "3", "Unexpected message `st.colour` (3)"},
                                         SendSCase{"st.title.x", "3", "Unexpected message `st.title.x` (3)"},
                                         SendSCase{"", "1", "Unexpected message `` (1)"}));

TEST_F(NWPopupWindowTest, ShowOpensAWindowOfTheTypeWithLocalisedTextsAndItsResultReachesTheEvent) {
    std::vector<int> got;
    popup->callback.AddListener([&](int r) { got.push_back(r); });
    popup->SendS("st.title", "test.title");
    popup->SendS("st.content", "test.tip");
    // This switches localisation on, so the two texts sent before are treated as keys when the
    // window opens. It can therefore come after them, as long as it precedes show.
    EXPECT_EQ(popup->SendI("stLocal", 1), 0);
    // The number sent with show is the window type. Type 1 has the button pair that is tapped
    // below.
    EXPECT_EQ(popup->SendI("show", 1), 0);
    rig.runner.Step();
    ASSERT_EQ(WindowControl::Windows().size(), 1u);
    EXPECT_EQ(WindowControl::Windows().back()->titleText->GetText(), "標題");
    EXPECT_EQ(WindowControl::Windows().back()->tipTextText->GetText(), "內容");
    rig.Tap(kPairConfirm);
    EXPECT_EQ(got, std::vector<int>{1});

    // With localisation off, the same stored texts appear as they are, so the title now reads
    // "test.title".
    EXPECT_EQ(popup->SendI("stLocal", 0), 0);
    // A plain Send opens the window whatever its message says, and uses the texts that are still
    // stored from before.
    popup->Send("anything");
    rig.runner.Step();
    EXPECT_EQ(WindowControl::Windows().back()->titleText->GetText(), "test.title");
    rig.Back();
    // The listener added once at the top receives the results of both windows.
    EXPECT_EQ(got, (std::vector<int>{1, 0}));
}

TEST_F(NWPopupWindowTest, AnUnknownIntegerMessageWarnsAndAnswersOne) {
    LogCapture log;
    EXPECT_EQ(popup->SendI("open", 1), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unexpected message `open` (1)"));
    // A frame is run before the check, since a window opened by mistake would count as active only
    // after it.
    rig.runner.Step();
    EXPECT_FALSE(WindowControl::HasActiveWindow());
}

}  // namespace
