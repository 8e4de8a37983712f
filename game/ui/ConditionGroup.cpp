/*
 * Evaluates conditions from the top down: the group asks its all-of groups, these ask their
 * conditions, and CheckMatched compares two ConditionValue operands. Operands are read through
 * AsBoolean, AsNumber and AsString, which answer sources of their own type directly and convert
 * the others by way of the reader for the source's type. The searches over groups and conditions
 * stop at the first one that decides the result, so later values may not be read.
 */
#include "game/ui/ConditionGroup.h"

#include <algorithm>

#include "game/frame/SaveManagement.h"
#include "game/frame/SaveValueText.h"
#include "game/online/OwnedGoods.h"
#include "game/online/SupportUsGood.h"

using Value = ConditionGroup::ConditionValue;
using Source = Value::SourceType;
using Type = Value::ValueType;
using Comparison = ConditionGroup::Condition::ConditionType;

// There is no default case, so a source number outside the enum falls through to Unknown. A new
// source needs a case here and in the reader of its type, or the conversions will not find it.
Type Value::GetValueType() const {
    switch (sourceType) {
        case Source::BooleanValue:
        case Source::SavedBool:
        case Source::WhetherOwnedProduct:
        case Source::WhetherHasSaveKey:
        case Source::WhetherOwnedSupportUsProduct:
            return Type::Boolean;
        case Source::NumberValue:
        case Source::SavedNumber:
            return Type::Number;
        case Source::StringValue:
        case Source::SavedString:
            return Type::String;
    }
    return Type::Unknown;
}

bool Value::IsNumberSource() const {
    return sourceType == Source::NumberValue || sourceType == Source::SavedNumber;
}

bool Value::IsStringSource() const {
    return sourceType == Source::StringValue || sourceType == Source::SavedString;
}

bool Value::AsBoolean() const {
    switch (sourceType) {
        case Source::BooleanValue:
            return booleanValue;
        case Source::SavedBool:
            return SaveManagement::LoadBool(ConditionGroup::ProcessString(saveKey), false);
        case Source::WhetherOwnedProduct:
            return OwnedGoods::Owns(productId);
        case Source::WhetherHasSaveKey:
            return SaveManagement::HasKey(ConditionGroup::ProcessString(saveKey));
        case Source::WhetherOwnedSupportUsProduct:
            return OwnedGoods::Owns(SupportUsGood::GoodId());
        default:
            break;
    }
    // Only sources that are not boolean get here, so AsNumber and AsString answer directly and do
    // not call back. Text is true when it is not empty, so even the text "0" or "false" reads as
    // true.
    switch (GetValueType()) {
        case Type::Number:
            return AsNumber() != 0;
        case Type::String:
            return !AsString().empty();
        default:
            return false;
    }
}

float Value::AsNumber() const {
    switch (sourceType) {
        case Source::NumberValue:
            return numberValue;
        case Source::SavedNumber:
            return SaveManagement::LoadFloat(ConditionGroup::ProcessString(saveKey), 0);
        default:
            break;
    }
    switch (GetValueType()) {
        case Type::Boolean:
            return AsBoolean() ? 1 : 0;
        case Type::String:
            // Text that does not parse reads as 0 here; ComparableNumber keeps that case apart.
            return ParseFloat(AsString()).value_or(0);
        default:
            return 0;
    }
}

std::string Value::AsString() const {
    switch (sourceType) {
        case Source::StringValue:
            return ConditionGroup::ProcessString(stringValue);
        case Source::SavedString:
            return SaveManagement::LoadString(ConditionGroup::ProcessString(saveKey), "");
        default:
            break;
    }
    switch (GetValueType()) {
        case Type::Boolean:
            return FormatBool(AsBoolean());
        case Type::Number:
            return FormatFloat(AsNumber());
        default:
            return "";
    }
}

namespace {
// A string source's text parsed, any other source's number; nothing when the text does not parse.
std::optional<float> ComparableNumber(const Value& value) {
    // AsNumber would turn unparsable text into 0, and "abc" would then count as less than 5.
    // Parsing here lets the comparison fail instead.
    if (value.IsStringSource())
        return ParseFloat(value.AsString());
    return value.AsNumber();
}

// Operands of one type are compared in that type, a number and a text as numbers, and a boolean on
// either side makes both read as booleans. Two Unknown operands are not equal.
bool EqualsAcrossTypes(const Value& value, const Value& value2) {
    Type left = value.GetValueType();
    Type right = value2.GetValueType();
    if (left == right) {
        switch (left) {
            case Type::Boolean:
                return value.AsBoolean() == value2.AsBoolean();
            case Type::Number:
                return value.AsNumber() == value2.AsNumber();
            case Type::String:
                return value.AsString() == value2.AsString();
            case Type::Unknown:
                return false;
        }
        return false;
    }
    if (left != Type::Boolean && right != Type::Boolean) {
        // The types differ and neither is boolean, so for a number and a text only the text side
        // is parsed. The number 5 equals the text "5.0", while text that does not parse equals no
        // number.
        std::optional<float> parsed =
            value.IsNumberSource() ? ParseFloat(value2.AsString()) : ParseFloat(value.AsString());
        if (!parsed)
            return false;
        return *parsed == (value.IsNumberSource() ? value.AsNumber() : value2.AsNumber());
    }
    // One side is boolean, so the number 2 equals true, and so does the text "false", because it
    // is not empty.
    return value.AsBoolean() == value2.AsBoolean();
}

// False when either side gives no number, so GreaterThan and LessThanOrEquals can both fail for
// the same operands. A condition with revertResult turns that failure into a match.
template <class Compare>
bool CompareNumbers(const Value& value, const Value& value2, Compare compare) {
    std::optional<float> left = ComparableNumber(value);
    std::optional<float> right = ComparableNumber(value2);
    return left && right && compare(*left, *right);
}

}  // namespace

bool ConditionGroup::Condition::CheckMatched() const {
    switch (type) {
        case Comparison::IsTrue:
            return value.AsBoolean();
        case Comparison::Equals:
            return EqualsAcrossTypes(value, value2);
        case Comparison::GreaterThan:
            return CompareNumbers(value, value2, [](float a, float b) { return a > b; });
        case Comparison::LessThan:
            return CompareNumbers(value, value2, [](float a, float b) { return a < b; });
        case Comparison::GreaterThanOrEquals:
            return CompareNumbers(value, value2, [](float a, float b) { return a >= b; });
        case Comparison::LessThanOrEquals:
            return CompareNumbers(value, value2, [](float a, float b) { return a <= b; });
        // The three text tests read both sides as text, so numbers and booleans are formatted
        // first. An empty value2 matches in each of them.
        case Comparison::StartsWith:
            return value.AsString().starts_with(value2.AsString());
        case Comparison::EndsWith:
            return value.AsString().ends_with(value2.AsString());
        case Comparison::Contains:
            return value.AsString().find(value2.AsString()) != std::string::npos;
    }
    // Reached by a type outside the enum. IsMatched still applies revertResult, so such a
    // condition matches when reverted.
    return false;
}

bool ConditionGroup::Condition::IsMatched() const {
    return CheckMatched() != revertResult;
}

bool ConditionGroup::ConditionGroupAll::IsMatched() const {
    bool all = std::all_of(allConditionOf.begin(), allConditionOf.end(),
                           [](const Condition& condition) { return condition.IsMatched(); });
    // An empty list makes all_of true, so an empty group with revertResult does not match.
    return all != revertResult;
}

bool ConditionGroup::IsMatched() const {
    if (!enabled)
        return false;
    // An enabled condition without groups is false, the opposite of an empty all-of group.
    return std::any_of(anyConditionOf.begin(), anyConditionOf.end(),
                       [](const ConditionGroupAll& group) { return group.IsMatched(); });
}
