#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A condition written in content data (event and banner lists, scenes): any-of groups of all-of
// comparisons over literals, saved values and owned goods. Save keys and texts may hold placeholders
// in braces, filled by ProcessString. Main thread only: values are read from the save store and the
// wallet each time a condition is asked.
class ConditionGroup {
public:
    struct ConditionValue {
        enum class SourceType {
            BooleanValue = 0,
            NumberValue = 1,
            StringValue = 2,
            SavedBool = 3,
            SavedNumber = 4,
            SavedString = 5,
            WhetherOwnedProduct = 6,
            WhetherHasSaveKey = 7,
            WhetherOwnedSupportUsProduct = 8,
        };
        enum class ValueType { Unknown = 0, Boolean = 1, Number = 2, String = 3 };

        SourceType sourceType = SourceType::BooleanValue;
        bool booleanValue = false;
        float numberValue = 0;
        std::string stringValue;
        int productId = 0;
        std::string saveKey;

        // Each source reads as its value type allows (IsTrue is the boolean reading). A source type
        // outside the named ones is Unknown and reads false, 0 and "".
        ValueType GetValueType() const;
        bool AsBoolean() const;
        float AsNumber() const;
        std::string AsString() const;
        // Sources 1 and 4.
        bool IsNumberSource() const;
        // Sources 2 and 5.
        bool IsStringSource() const;
    };

    struct Condition {
        enum class ConditionType {
            IsTrue = 0,
            Equals = 1,
            GreaterThan = 2,
            LessThan = 3,
            GreaterThanOrEquals = 4,
            LessThanOrEquals = 5,
            StartsWith = 6,
            EndsWith = 7,
            Contains = 8,
        };

        ConditionValue value;
        ConditionType type = ConditionType::IsTrue;
        ConditionValue value2;
        bool revertResult = false;

        // The comparison, XOR revertResult.
        bool IsMatched() const;
        // The comparison alone; an unknown type holds never.
        bool CheckMatched() const;
    };

    struct ConditionGroupAll {
        std::vector<Condition> allConditionOf;
        bool revertResult = false;

        // All conditions match (an empty group does), XOR revertResult.
        bool IsMatched() const;
    };

    bool enabled = false;
    std::vector<ConditionGroupAll> anyConditionOf;

    // False when disabled; otherwise true when at least one group matches.
    bool IsMatched() const;
    bool Enabled() const { return enabled; }

    // Fills every "{key}" (a key of one or more characters that are not braces) with its value:
    // "uid" the logged-in player's id ("" when nobody is logged in), "supportUsGoodId" the support-us
    // good id in decimal, any other key its saved string ("" when none). Passes repeat while one
    // replaced something, so inner placeholders are filled first. A brace without a match stays as
    // it is. A template that still changes after kMaxPasses passes or grows beyond kMaxLength bytes
    // (a saved string that refers to itself, or a cycle of them) gives the empty text.
    static std::string ProcessString(std::string_view text);

    static constexpr int kMaxPasses = 16;
    static constexpr std::size_t kMaxLength = 4096;
};
