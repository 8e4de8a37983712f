/*
 * Pins the order of component lifecycle calls within a frame, and what activation, destruction and
 * reparenting do to objects. Spy components and two endless tasks append to one shared journal,
 * which tests compare with an exact list after stepping a headless runner. Short scenarios that
 * start from one running component form a table behind a parameterized test; the others are
 * written out. A runner must exist before objects are created, and the journal is cleared once
 * set-up calls are no longer of interest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Global because the spies and tasks have no link to the fixture. It outlives every runner, so
// both fixtures empty it before a test begins.
std::vector<std::string> journal;

// Records every lifecycle call under its name.
class Spy : public Component {
public:
    // The order is handed to the engine through ExecutionOrder. Lower values run first, and the
    // default of 0 lies between the -100 and 10 used below.
    explicit Spy(std::string n, int order = 0) : name(std::move(n)), order_(order) {}
    std::string name;
    int ExecutionOrder() const override { return order_; }
    // Optional action run inside Update after the entry is written, so whatever it causes appears
    // after ".Update" in the journal.
    std::function<void()> onUpdate;

protected:
    void Awake() override { journal.push_back(name + ".Awake"); }
    void OnEnable() override { journal.push_back(name + ".OnEnable"); }
    void Start() override { journal.push_back(name + ".Start"); }
    void Update() override {
        journal.push_back(name + ".Update");
        if (onUpdate)
            onUpdate();
    }
    void LateUpdate() override { journal.push_back(name + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(name + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(name + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { journal.push_back(name + (f ? ".Focus" : ".Blur")); }

private:
    int order_;
};

// Writes before its first wait, so StartTask itself adds one entry and each later frame adds
// another. The name is taken by value because the coroutine keeps its parameters across waits,
// when a caller's string could be gone.
Task Ticker(std::string name) {
    for (;;) {
        journal.push_back(name + ".Task");
        co_await NextFrame();
    }
}

// Waits before it writes, so unlike Ticker it adds nothing at the moment it is started.
Task EndOfFrameTicker(std::string name) {
    for (;;) {
        co_await WaitForEndOfFrame();
        journal.push_back(name + ".EndOfFrame");
    }
}

// GoogleTest builds a new fixture for each test, so each one gets its own runner and world.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    HeadlessRunner runner;
};

TEST_F(LifecycleTest, OneFrameRunsThePhasesInTheirFixedOrder) {
    App& app = runner.GetApp();
    GameObject* go = GameObject::Create("a");
    Spy* spy = go->AddComponent<Spy>("a");
    // Uses up the Start of "a" here, so that in the measured frame only "doomed" shows one.
    runner.Step();  // first frame: Start, then the rest
    // This call writes "a.Task" at once. The clear further down removes it, so the "a.Task" in the
    // expected list comes from the measured frame.
    spy->StartTask(Ticker("a"));
    spy->StartTask(EndOfFrameTicker("a"));
    for (auto phase : {FramePhase::InputAndFocus, FramePhase::UiEvents, FramePhase::AsyncCompletions,
                       FramePhase::Layout, FramePhase::Draw, FramePhase::Destruction}) {
        // The number in a hook's entry is the enum value of its phase, so renumbering FramePhase
        // changes the expected strings. The phase is captured by value because the loop variable
        // is gone when the hook runs.
        app.AddPhaseHook(phase,
                         [phase] { journal.push_back("hook" + std::to_string(static_cast<int>(phase))); });
    }
    // The change is queued, not delivered here. "doomed" is created after this line and still gets
    // its Blur, during the next step.
    app.PostFocusChange(false);
    auto* doomed = GameObject::Create("doomed")->AddComponent<Spy>("doomed");
    // Destruction is requested in the middle of Update, yet "doomed" still gets its LateUpdate.
    // OnDisable and OnDestroy follow after drawing and the end-of-frame tasks.
    doomed->onUpdate = [doomed] { GameObject::Destroy(&doomed->GetGameObject()); };
    journal.clear();
    runner.Step();
    // Blur reaches "doomed" before its Start, since focus changes are handled earlier in the
    // frame. All updates finish before tasks resume, and tasks resume before the first LateUpdate.
    // Hook 1 precedes the focus calls, while hook 11 follows the destruction.
    std::vector<std::string> expected = {"hook1",
                                         "a.Blur",
                                         "doomed.Blur",
                                         "hook2",
                                         "doomed.Start",
                                         "a.Update",
                                         "doomed.Update",
                                         "a.Task",
                                         "a.LateUpdate",
                                         "doomed.LateUpdate",
                                         "hook7",
                                         "hook8",
                                         "hook9",
                                         "a.EndOfFrame",
                                         "doomed.OnDisable",
                                         "doomed.OnDestroy",
                                         "hook11"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, ExecutionOrderRunsLowerFirstWhateverTheCreationOrder) {
    // Created in the order 10, -100, 0, so that creation order cannot produce the expected result
    // by chance.
    GameObject::Create("late")->AddComponent<Spy>("late", 10);
    GameObject::Create("early")->AddComponent<Spy>("early", -100);
    GameObject::Create("plain")->AddComponent<Spy>("plain");
    journal.clear();
    runner.Step();
    // Awake and OnEnable were cleared above and every Start precedes the first Update, so the
    // first three entries are the starts. The range needs at least three entries.
    std::vector<std::string> starts(journal.begin(), journal.begin() + 3);
    EXPECT_EQ(starts, (std::vector<std::string>{"early.Start", "plain.Start", "late.Start"}));
}

// One scenario. The act runs on a spy that has already started, and expected lists only what is
// written from then on.
struct LifecycleCase {
    const char* name;
    std::function<void(HeadlessRunner&, GameObject*, Spy*)> act;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of
// dumping its bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class LifecycleTable : public ::testing::TestWithParam<LifecycleCase> {
protected:
    void SetUp() override { journal.clear(); }
};

TEST_P(LifecycleTable, CallsTheHooksInOrder) {
    HeadlessRunner runner;
    GameObject* go = GameObject::Create("o");
    Spy* spy = go->AddComponent<Spy>("s");
    runner.Step();
    // Drops Awake, OnEnable, Start and the first updates, so that a case lists only its own calls.
    journal.clear();
    GetParam().act(runner, go, spy);
    EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleTable,
    ::testing::Values(LifecycleCase{"DisableStopsUpdatesAndEnableResumes",
                                    [](HeadlessRunner& r, GameObject*, Spy* s) {
                                        // The first step adds no update while the spy is disabled.
                                        // Enabling it again brings OnEnable but no second Start.
                                        s->SetEnabled(false);
                                        r.Step();
                                        s->SetEnabled(true);
                                        r.Step();
                                    },
                                    {"s.OnDisable", "s.OnEnable", "s.Update", "s.LateUpdate"}},
                      LifecycleCase{"DeactivatingTheObjectDisablesAndStopsItsTasks",
                                    [](HeadlessRunner& r, GameObject* go, Spy* s) {
                                        // The single "s.Task" comes from this call. None follows
                                        // after reactivation, so a task stopped by deactivating
                                        // its object does not resume with it.
                                        s->StartTask(Ticker("s"));
                                        go->SetActive(false);
                                        r.Step();
                                        go->SetActive(true);
                                        r.Step();
                                    },
                                    {"s.Task", "s.OnDisable", "s.OnEnable", "s.Update", "s.LateUpdate"}},
                      LifecycleCase{"DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame",
                                    [](HeadlessRunner& r, GameObject* go, Spy* s) {
                                        s->onUpdate = [go] { GameObject::Destroy(go); };
                                        r.Step();
                                        // A second step shows that nothing more is called after
                                        // OnDestroy.
                                        r.Step();
                                    },
                                    {"s.Update", "s.LateUpdate", "s.OnDisable", "s.OnDestroy"}},
                      LifecycleCase{"DestroyingOnlyTheComponentKeepsTheObject",
                                    [](HeadlessRunner& r, GameObject* go, Spy* s) {
                                        // Requested before the frame, yet the component still gets
                                        // that frame's Update and LateUpdate.
                                        GameObject::Destroy(s);
                                        r.Step();
                                        EXPECT_EQ(go->GetComponent<Spy>(), nullptr);
                                    },
                                    {"s.Update", "s.LateUpdate", "s.OnDisable", "s.OnDestroy"}},
                      LifecycleCase{"ADisabledChildOfAnInactiveParentIsNotEnabledWithIt",
                                    [](HeadlessRunner& r, GameObject* go, Spy*) {
                                        GameObject* child = GameObject::Create("c", go);
                                        // Adding the component runs Awake and OnEnable at once,
                                        // and this call adds OnDisable. Toggling the parent then
                                        // touches only "s", because the child's component keeps
                                        // its own disabled flag.
                                        child->AddComponent<Spy>("c")->SetEnabled(false);
                                        go->SetActive(false);
                                        go->SetActive(true);
                                        r.Step();
                                    },
                                    {"c.Awake", "c.OnEnable", "c.OnDisable", "s.OnDisable", "s.OnEnable",
                                     "s.Update", "s.LateUpdate"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ObjectsBuiltInAConstructionScopeAwakeAfterTheirFieldsAreSet) {
    class Reader : public Component {
    public:
        int value = 0;
        // Starts at -1 so that an Awake that never ran differs from one that read the default 0.
        int seenInAwake = -1;

    protected:
        void Awake() override { seenInAwake = value; }
    };
    Reader* r;
    {
        // Holds back Awake until the closing brace. Without it Awake would run inside
        // AddComponent, before the 7 is set, and seenInAwake would be 0.
        ConstructionScope scope;
        r = GameObject::Create("r")->AddComponent<Reader>();
        r->value = 7;
    }
    EXPECT_EQ(r->seenInAwake, 7);
}

TEST_F(LifecycleTest, AnInactiveObjectAwakesOnlyWhenFirstActivated) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject::Create("c", parent)->AddComponent<Spy>("c");
    // Stepping does not wake the object either; activation has to come first.
    runner.Step();
    EXPECT_TRUE(journal.empty());
    // Awake and OnEnable both run inside this call, with no step needed.
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, RefsReadEmptyOnceTheObjectIsDestroyed) {
    GameObject* go = GameObject::Create("x");
    Ref<GameObject> goRef(go);
    Ref<Spy> spyRef(go->AddComponent<Spy>("x"));
    GameObject* child = GameObject::Create("child", go);
    Ref<GameObject> childRef(child);
    // Only marks the object. The step below removes it with its component and its child, so all
    // three refs read empty although one object was named.
    GameObject::Destroy(go);
    EXPECT_TRUE(goRef);  // still there for the rest of the frame
    EXPECT_TRUE(goRef->IsDestroyRequested());
    runner.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(spyRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(spyRef.Get(), nullptr);
}

TEST_F(LifecycleTest, KeepWorldPositionReparenting) {
    GameObject* a = GameObject::Create("a");
    a->GetTransform().SetLocalPosition({10, 0, 0});
    a->GetTransform().SetLocalScale({2, 2, 2});
    a->GetTransform().SetLocalEulerAngles({0, 0, 90});
    GameObject* b = GameObject::Create("b");
    b->GetTransform().SetLocalPosition({10, 4, 0});
    // The flag keeps the world position, so the local one is recomputed. The offset from the
    // parent is (0, 4); turning it back by 90 degrees gives (4, 0), and dividing by the scale of 2
    // gives (2, 0).
    b->SetParent(a, true);
    Vec3 world = b->GetTransform().Position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 4, 1e-4);
    Vec3 local = b->GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, 2, 1e-4);  // 4 units along the parent's rotated x axis, halved by its scale
    EXPECT_NEAR(local.y, 0, 1e-4);
    GameObject* c = GameObject::Create("c");
    c->GetTransform().SetLocalPosition({1, 0, 0});
    // Here the local position stays and the world one changes: (1, 0) is scaled to (2, 0), turned
    // to (0, 2) and moved by (10, 0), which gives (10, 2).
    c->SetParent(a, false);
    EXPECT_NEAR(c->GetTransform().Position().x, 10, 1e-4);
    EXPECT_NEAR(c->GetTransform().Position().y, 2, 1e-4);
    EXPECT_EQ(a->GetTransform().Find("c"), &c->GetTransform());
}

}  // namespace
