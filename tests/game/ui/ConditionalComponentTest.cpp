/*
 * Checks how channel and platform conditions select content for the build under test. The first
 * tests cover a single condition, then all-of and any-of over lists, then picking resources from
 * an ordered list. The scene tests apply the same selection to components: one invokes an event,
 * the other sets a sprite on the image beside it. Throughout, the order of entries matters,
 * because the first match wins even when a later entry matches too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ConditionalCall.h"
#include "game/ui/ConditionalExtensions.h"
#include "game/ui/ConditionalImage.h"

namespace {

using Channel = ConditionalComponent::Channel;
using Platform = ConditionalComponent::Platform;
using BuildCondition = ConditionalComponent::Condition;

struct BuildCase {
    Channel channel;
    Platform platform;
    bool expected;

    friend void PrintTo(const BuildCase& c, std::ostream* os) {
        *os << "channel " << static_cast<int>(c.channel) << ", platform " << static_cast<int>(c.platform);
    }
};

class BuildConditionTest : public testing::TestWithParam<BuildCase> {};

TEST_P(BuildConditionTest, MatchesTheDravoniAndroidBuild) {
    // The extra parentheses keep the comma inside the braces from being taken as a macro argument
    // separator.
    EXPECT_EQ((BuildCondition{GetParam().channel, GetParam().platform}.IsMatch()), GetParam().expected);
}

// Any is a wildcard for its own field, and both fields must match. The right channel with the
// wrong platform fails, and so does the reverse. GooglePlay and Android_GP are separate platforms
// here that plain Android does not cover.
INSTANTIATE_TEST_SUITE_P(Builds, BuildConditionTest,
                         testing::Values(BuildCase{Channel::Any, Platform::Any, true},
                                         BuildCase{Channel::Dravoni, Platform::Any, true},
                                         BuildCase{Channel::Any, Platform::Android, true},
                                         BuildCase{Channel::Dravoni, Platform::Android, true},
                                         BuildCase{Channel::Tendro, Platform::Any, false},
                                         BuildCase{Channel::Tendro, Platform::Android, false},
                                         BuildCase{Channel::Any, Platform::iOS, false},
                                         BuildCase{Channel::Dravoni, Platform::GooglePlay, false},
                                         BuildCase{Channel::Any, Platform::Android_GP, false}));

// Matches by channel, with the platform left open, so it and kOther differ in one field.
const BuildCondition kMatches{Channel::Dravoni, Platform::Any};
const BuildCondition kOther{Channel::Tendro, Platform::Any};

TEST(ConditionalExtensionsTest, AllAndAnyOverBuildConditions) {
    // With an empty list, all-of is true and any-of is false.
    EXPECT_TRUE(ConditionalExtensions::AllMatch({}));
    EXPECT_FALSE(ConditionalExtensions::AnyMatch({}));
    EXPECT_TRUE(ConditionalExtensions::AllMatch({kMatches, kMatches}));
    EXPECT_FALSE(ConditionalExtensions::AllMatch({kMatches, kOther}));
    EXPECT_TRUE(ConditionalExtensions::AnyMatch({kOther, kMatches}));
    EXPECT_FALSE(ConditionalExtensions::AnyMatch({kOther, kOther}));
}

TEST(ConditionalExtensionsTest, ResourcesInOrder) {
    // The default-constructed condition matches as well, so "first" and "second" both qualify, and
    // the entries around them are skipped.
    std::vector<ConditionalComponent::Resource<std::string>> resources{
        {kOther, "tendro"}, {kMatches, "first"}, {BuildCondition{}, "second"}, {kOther, "late"}};
    const std::string* first = ConditionalExtensions::GetResource(resources);
    // Stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, "first");
    EXPECT_EQ(ConditionalExtensions::GetAllResources(resources),
              (std::vector<std::string>{"first", "second"}));

    std::vector<ConditionalComponent::Resource<std::string>> none{{kOther, "tendro"}};
    // A null pointer, not an empty string, signals that nothing matched.
    EXPECT_EQ(ConditionalExtensions::GetResource(none), nullptr);
    EXPECT_TRUE(ConditionalExtensions::GetAllResources(none).empty());
}

class ConditionalSceneTest : public testing::Test {
protected:
    engine::HeadlessRunner runner_;
};

TEST_F(ConditionalSceneTest, CallInvokesOnlyTheFirstMatchingEvent) {
    auto* call = engine::GameObject::Create("Call")->AddComponent<ConditionalCall>();
    std::vector<std::string> calls;
    // The listener takes name by value because the parameter is gone once this lambda returns,
    // whereas calls outlives the events and is held by reference.
    auto event = [&](const char* name) {
        engine::Event<> e;
        e.AddListener([&calls, name] { calls.push_back(name); });
        return e;
    };
    // Two entries match, the second and the third, but just the second may run.
    call->events = {
        {kOther, event("tendro")}, {kMatches, event("dravoni")}, {BuildCondition{}, event("any")}};
    call->Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"dravoni"}));

    call->events = {{kOther, event("tendro")}};
    call->Invoke();
    // calls is not cleared in between, so a size of 1 means the second Invoke added nothing.
    EXPECT_EQ(calls.size(), 1u);
}

// Each call makes a new sprite, which lets the image test tell sprites apart by pointer.
engine::SpritePtr MakeSprite() {
    return engine::Sprite::Create(std::make_shared<engine::Texture>(engine::Image(4, 4)));
}

TEST_F(ConditionalSceneTest, ImageShowsTheFirstMatchingSprite) {
    auto* object = engine::GameObject::Create<engine::ui::RectTransform>("Image");
    auto* image = object->AddComponent<engine::ui::Image>();
    auto* conditional = object->AddComponent<ConditionalImage>();
    engine::SpritePtr tendro = MakeSprite();
    engine::SpritePtr dravoni = MakeSprite();
    // The resources arrive after AddComponent, so the component must still pick them up by the end
    // of the next Step. The last entry matches too and would show up if the order were ignored.
    conditional->resources = {{kOther, tendro}, {kMatches, dravoni}, {BuildCondition{}, MakeSprite()}};
    runner_.Step();
    EXPECT_EQ(image->GetSprite(), dravoni);
    EXPECT_TRUE(image->Enabled());
}

TEST_F(ConditionalSceneTest, ImageWithoutAMatchIsDisabled) {
    auto* object = engine::GameObject::Create<engine::ui::RectTransform>("Image");
    auto* image = object->AddComponent<engine::ui::Image>();
    object->AddComponent<ConditionalImage>()->resources = {{kOther, MakeSprite()}};
    runner_.Step();
    // The image component itself is switched off when no entry matches.
    EXPECT_FALSE(image->Enabled());
}

}  // namespace
