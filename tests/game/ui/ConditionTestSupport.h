/*
 * Builds condition values and the game state they are read from, for use by the condition tests.
 * The builders start from Of, which picks the source, and set the field that source needs, if it
 * needs one. Saved and owned values stay mere keys and ids, so the fixture's account, wallet and
 * support-us good must be in place before a value is evaluated, not before it is built.
 */
#pragma once

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "game/frame/GameManager.h"
#include "game/online/OwnedGoods.h"
#include "game/online/SupportUsGood.h"
#include "game/ui/ConditionGroup.h"
#include "tests/game/frame/SaveStoreFixture.h"
#include "tests/support/FrameRig.h"

namespace conditiontest {

using Value = ConditionGroup::ConditionValue;
using Source = Value::SourceType;
using Type = ConditionGroup::Condition::ConditionType;

inline Value Of(Source source) {
    Value value;
    value.sourceType = source;
    return value;
}
inline Value Bool(bool b) {
    Value value = Of(Source::BooleanValue);
    value.booleanValue = b;
    return value;
}
inline Value Num(float n) {
    Value value = Of(Source::NumberValue);
    value.numberValue = n;
    return value;
}
inline Value Str(std::string s) {
    Value value = Of(Source::StringValue);
    value.stringValue = std::move(s);
    return value;
}
inline Value Saved(Source source, std::string key) {
    Value value = Of(source);
    value.saveKey = std::move(key);
    return value;
}
inline Value Owned(int goodId) {
    Value value = Of(Source::WhetherOwnedProduct);
    value.productId = goodId;
    return value;
}
inline Value OwnedSupportUs() {
    return Of(Source::WhetherOwnedSupportUsProduct);
}
// A source type outside the named ones, with every literal field set.
inline Value Unknown() {
    // Were a read to fall through to one of the literals, it would give true, 4 or "x" instead of
    // false, 0 and empty text.
    Value value = Of(static_cast<Source>(9));
    value.booleanValue = true;
    value.numberValue = 4;
    value.stringValue = "x";
    value.saveKey = "name";
    return value;
}

// A logged-in player 123, the save store with a few values, a wallet that owns goods 5 and 77, and
// 77 as the support-us good.
class ConditionFixture : public SaveStoreFixture {
protected:
    void SetUp() override {
        SaveStoreFixture::SetUp();
        auto* object = engine::GameObject::Create("Account");
        auto* account = object->AddComponent<framerig::TestAccount>();
        account->userId = "123";
        GameManager::AccountInstance = account;
        // Good 77 is also the support-us good set below, so OwnedSupportUs reads true through this
        // same check; 6 stays unowned.
        OwnedGoods::Set([](int goodId) { return goodId == 5 || goodId == 77; });
        SupportUsGood::SetGoodId(77);
    }

    // As a member it is constructed before SetUp creates the account object.
    engine::HeadlessRunner runner_;
};

}  // namespace conditiontest
