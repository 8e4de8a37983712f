/*
 * Runs adapter messages from tables and checks both the number that comes back and the exact
 * warnings logged. A row names an adapter, an operation and a message; Call performs it on the
 * rig's adapter, and the capture holds what was logged meanwhile. In the tables -1 means a send
 * was accepted, while refused sends answer 0, 1 or 3 depending on the adapter. A second fixture
 * sends values that are not finite numbers and checks that they are refused and leave the widgets
 * as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "tests/game/nodeweave/NWAdapterRig.h"

using namespace engine;

namespace {

// Picks the NWComponent method that Call uses. Test output prints the number, so GetF shows as 4.
enum class Op { Send, SendI, SendF, GetI, GetF };

// One row of a table. The warning is compared as a whole, including the number in brackets at its
// end.
struct MessageCase {
    std::string adapter;
    Op op;
    std::string message;
    // Not read for Send.
    float result;
    // Empty: no warning.
    std::string warning;
};

// GoogleTest prints a failing row with this, for example rect 2 `pivot.x` for a SendF; without it
// the row would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const MessageCase& c) {
    return os << c.adapter << " " << static_cast<int>(c.op) << " `" << c.message << "`";
}

// Members are built in the order they are declared: the runner, then the rig's objects, and last
// the capture, so the checks concern the message and not the building of the rig.
class NWAdapterMessageTest : public ::testing::TestWithParam<MessageCase> {
protected:
    HeadlessRunner runner;
    nwtest::AdapterRig rig;
    LogCapture capture;
};

// Sends always carry the value 2, and integer answers are cast to float so that one result field
// serves both kinds. The 0 for Send is a filler, since Send has no answer.
float Call(NWComponent& c, Op op, const std::string& message) {
    switch (op) {
        case Op::Send:
            c.Send(message);
            return 0;
        case Op::SendI:
            return static_cast<float>(c.SendI(message, 2));
        case Op::SendF:
            return c.SendF(message, 2);
        case Op::GetI:
            return static_cast<float>(c.GetI(message));
        case Op::GetF:
            return c.GetF(message);
    }
    // Not reached for the five operations, which return above; it gives the function a value on
    // every path.
    return 0;
}

TEST_P(NWAdapterMessageTest, AnswersAndWarnsAsTheGrammarSays) {
    const MessageCase& c = GetParam();
    float result = Call(*rig.Adapter(c.adapter), c.op, c.message);
    if (c.op != Op::Send) {
        EXPECT_EQ(result, c.result);
    }
    auto warnings = capture.Messages(LogLevel::Warning);
    if (c.warning.empty()) {
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
        // Comparing the whole list also proves that there was exactly one warning.
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    }
    EXPECT_TRUE(capture.Messages(LogLevel::Error).empty());
}

// In the rect, transform and scene tables, (1) goes with a first word the operation does not know,
// as in `size.x`.
std::string W1(const std::string& m) {
    return "Unexpected message `" + m + "` (1)";
}
// The first word is known but what follows is missing or wrong, as in `pivot` or `pivot.z`.
std::string W3(const std::string& m) {
    return "Unexpected message `" + m + "` (3)";
}

// Refused sends answer with the number from their warning, 1 or 3, while refused reads answer 0.
// Names are case sensitive, and reads need the "ld." prefix that sends must not have. A wrong
// coordinate warns when sent but reads as a quiet 0, as `pivot.z` and `ld.pivot.z` show.
INSTANTIATE_TEST_SUITE_P(RectTransform, NWAdapterMessageTest,
                         ::testing::Values(MessageCase{"rect", Op::SendF, "pivot.x", -1, ""},
                                           MessageCase{"rect", Op::SendF, "anchorPosition.y", -1, ""},
                                           MessageCase{"rect", Op::SendF, "pivot.z", 3, W3("pivot.z")},
                                           MessageCase{"rect", Op::SendF, "pivot", 3, W3("pivot")},
                                           MessageCase{"rect", Op::SendF, "sizeDelta.", 3, W3("sizeDelta.")},
                                           MessageCase{"rect", Op::SendF, "size.x", 1, W1("size.x")},
                                           MessageCase{"rect", Op::SendF, "SizeDelta.x", 1,
                                                       W1("SizeDelta.x")},
                                           MessageCase{"rect", Op::SendF, "", 1, W1("")},
                                           MessageCase{"rect", Op::SendF, "ld.pivot.x", 1, W1("ld.pivot.x")},
                                           MessageCase{"rect", Op::GetF, "ld.pivot.z", 0, ""},
                                           MessageCase{"rect", Op::GetF, "ld.pivot", 0, ""},
                                           MessageCase{"rect", Op::GetF, "ld.pivot.x", 0.5f, ""},
                                           MessageCase{"rect", Op::GetF, "ld.size.x", 0, W3("ld.size.x")},
                                           MessageCase{"rect", Op::GetF, "ld", 0, W3("ld")},
                                           MessageCase{"rect", Op::GetF, "pivot.x", 0, W1("pivot.x")},
                                           // Operations it does not take answer neutrally and quietly.
                                           MessageCase{"rect", Op::GetI, "ld.pivot.x", 0, ""},
                                           MessageCase{"rect", Op::SendI, "nonsense", 0, ""}));

// Sends and reads know different words: translate can be sent but not read, and lossyScale cannot
// be sent. GetI answers 1 for an active object, and a quiet 0 for a gameObject property it does
// not handle.
INSTANTIATE_TEST_SUITE_P(
    Transform, NWAdapterMessageTest,
    ::testing::Values(MessageCase{"transform", Op::SendF, "rotate.z", -1, ""},
                      MessageCase{"transform", Op::SendF, "localTranslate.z", -1, ""},
                      MessageCase{"transform", Op::SendF, "rotate.w", 3, W3("rotate.w")},
                      MessageCase{"transform", Op::SendF, "position", 3, W3("position")},
                      MessageCase{"transform", Op::SendF, "scale.x", 1, W1("scale.x")},
                      MessageCase{"transform", Op::SendF, "lossyScale.x", 1, W1("lossyScale.x")},
                      MessageCase{"transform", Op::GetF, "ld.localScale.z", 1, ""},
                      MessageCase{"transform", Op::GetF, "ld.position.w", 0, ""},
                      MessageCase{"transform", Op::GetF, "ld.translate.x", 0, W3("ld.translate.x")},
                      MessageCase{"transform", Op::GetF, "position.x", 0, W1("position.x")},
                      MessageCase{"transform", Op::GetI, "gameObject.activeSelf", 1, ""},
                      MessageCase{"transform", Op::GetI, "gameObject.layer", 0, ""},
                      MessageCase{"transform", Op::GetI, "gameObject", 0, ""},
                      MessageCase{"transform", Op::GetI, "transform.activeSelf", 0,
                                  W1("transform.activeSelf")}));

// The 0 in the Send rows is not compared, so only the warnings count there. A scene command
// without a name gives (3), a misspelt or wrongly capitalised one gives (1), and recordScene needs
// no name. SendF is not taken and stays quiet.
INSTANTIATE_TEST_SUITE_P(
    SceneManager, NWAdapterMessageTest,
    ::testing::Values(MessageCase{"scenes", Op::Send, "recordScene", 0, ""},
                      MessageCase{"scenes", Op::Send, "load.Level", 0, W1("load.Level")},
                      MessageCase{"scenes", Op::Send, "LoadScene.Level", 0, W1("LoadScene.Level")},
                      MessageCase{"scenes", Op::Send, "loadScene", 0, W3("loadScene")},
                      MessageCase{"scenes", Op::Send, "unloadScene", 0, W3("unloadScene")},
                      MessageCase{"scenes", Op::Send, "unloadCurrentScene", 0, W3("unloadCurrentScene")},
                      MessageCase{"scenes", Op::SendF, "loadScene.Level", 0, ""}));

// Shapes answer 0 for a refused send and use (1) even after a known first word, as with
// `radius.xx`. On the circle, detail goes only through the integer operations and fill only
// through the float ones, so the same name warns when sent the other way. The reads of 64 and 1
// are the values of an untouched circle.
INSTANTIATE_TEST_SUITE_P(Shapes, NWAdapterMessageTest,
                         ::testing::Values(MessageCase{"box", Op::SendF, "radius.tl", -1, ""},
                                           MessageCase{"box", Op::SendF, "thickness", -1, ""},
                                           MessageCase{"box", Op::SendF, "radius.xx", 0, W1("radius.xx")},
                                           MessageCase{"box", Op::SendF, "radius.tl.x", 0, W1("radius.tl.x")},
                                           MessageCase{"box", Op::SendF, "Radius", 0, W1("Radius")},
                                           MessageCase{"box", Op::GetF, "inflate", 0, ""},
                                           MessageCase{"box", Op::GetF, "corner", 0, W1("corner")},
                                           MessageCase{"circle", Op::SendF, "fill", -1, ""},
                                           MessageCase{"circle", Op::SendI, "detail", -1, ""},
                                           MessageCase{"circle", Op::GetI, "detail", 64, ""},
                                           MessageCase{"circle", Op::GetF, "fill", 1, ""},
                                           MessageCase{"circle", Op::SendF, "detail", 0, W1("detail")},
                                           MessageCase{"circle", Op::SendI, "fill", 0, W1("fill")},
                                           MessageCase{"circle", Op::GetF, "detail", 0, W1("detail")},
                                           MessageCase{"circle", Op::GetI, "blur", 0, W1("blur")},
                                           MessageCase{"circle", Op::SendF, "radius", 0, W1("radius")}));

// For text the message is the content or the number format, so no wording can be unexpected. The
// row that sends "Unexpected" just shows that word and logs nothing.
INSTANTIATE_TEST_SUITE_P(Text, NWAdapterMessageTest,
                         ::testing::Values(MessageCase{"text", Op::SendF, "F2", -1, ""},
                                           MessageCase{"text", Op::SendI, "anything.at.all", -1, ""},
                                           MessageCase{"text", Op::Send, "Unexpected", 0, ""},
                                           MessageCase{"text", Op::GetF, "ld", 0, ""}));

// One value that must be refused, with the adapter and the otherwise valid message that carries
// it.
struct NonFiniteCase {
    std::string adapter;
    std::string message;
    float value;
};

// GoogleTest finds this by the argument's type and uses it to name the row, including its nan or
// inf value.
void PrintTo(const NonFiniteCase& c, std::ostream* os) {
    *os << c.adapter << " `" << c.message << "` " << c.value;
}

class NWNonFiniteValueTest : public ::testing::TestWithParam<NonFiniteCase> {
protected:
    HeadlessRunner runner;
    nwtest::AdapterRig rig;
    LogCapture capture;
};

// Takes the widgets' values first, sends the bad one, and compares afterwards. The answer is 0 and
// not -1, so a caller can tell that nothing was written.
TEST_P(NWNonFiniteValueTest, IsRefusedWithAWarningAndChangesNothing) {
    const auto& c = GetParam();
    Vec3 position = rig.object->GetTransform().LocalPosition();
    Vec2 size = rig.rect->SizeDelta();
    float fill = rig.circle->Fill();
    float radius = rig.box->Radius();
    EXPECT_EQ(rig.Adapter(c.adapter)->SendF(c.message, c.value), 0);
    auto warnings = capture.Messages(LogLevel::Warning);
    // An assertion that stops the test, because the next check reads the first warning.
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the warning and leaves the rest of its wording free.
    EXPECT_EQ(warnings[0].rfind(
                  "Nodeweave message `" + c.message + "` carries a value that is not a finite number", 0),
              0u)
        << warnings[0];
    EXPECT_EQ(rig.object->GetTransform().LocalPosition(), position);
    EXPECT_EQ(rig.rect->SizeDelta(), size);
    // A NaN that got through would fail here as well, since NaN is not equal to anything.
    EXPECT_EQ(rig.circle->Fill(), fill);
    EXPECT_EQ(rig.box->Radius(), radius);
    // The widgets still draw.
    runner.Step();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Covers NaN and both infinities, on messages that set a value and on translate, which adds to
// one.
INSTANTIATE_TEST_SUITE_P(SceneData, NWNonFiniteValueTest,
                         ::testing::Values(NonFiniteCase{"rect", "sizeDelta.x", kNaN},
                                           NonFiniteCase{"rect", "anchorPosition.y", -kInf},
                                           NonFiniteCase{"transform", "translate.x", kInf},
                                           NonFiniteCase{"transform", "rotation.z", kNaN},
                                           NonFiniteCase{"transform", "localPosition.y", kNaN},
                                           NonFiniteCase{"circle", "fill", kNaN},
                                           NonFiniteCase{"box", "radius", kInf}));

}  // namespace
