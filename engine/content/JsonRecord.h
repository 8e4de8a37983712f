#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine::content {

// Plain records read from and written to JSON objects whose keys are the field names. A record type
// lists its fields once, for both directions, in a function found by argument-dependent lookup:
//
//   template <class Visit>
//   void JsonFields(Visit& visit, Note& note) {
//       visit("type", note.type);
//       visit("time", note.time);
//   }
//
// Reading: a missing key leaves the field as it is (its default); keys that name no field are ignored;
// a list given in the text replaces the field's list; a nested record reads into the field's value, so
// its missing members keep their defaults too. A value of the wrong type, an integer outside its
// field's range, a number that the field's floating type cannot hold, or a list longer than the limit
// stops the reading with an error naming the field ("lines[2].notes[0].time is not a number").
// Field types: bool, integers, float, double, std::string, std::optional (null reads as empty),
// std::vector, engine::Color32 ("r", "g", "b", "a" bytes) and records. Main thread or any other: the
// functions keep no state.

struct JsonReadLimits {
    std::size_t maxTextBytes = std::size_t{16} << 20;
    std::size_t maxListEntries = std::size_t{1} << 16;
};

template <class Visit>
void JsonFields(Visit& visit, Color32& color) {
    visit("r", color.r);
    visit("g", color.g);
    visit("b", color.b);
    visit("a", color.a);
}

namespace jsonrecord {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// The fields of a record are reached through this probe only to test that a JsonFields exists.
struct FieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
concept Record = requires(FieldProbe& probe, T& record) {
    JsonFields(probe, record);
};

// The way from the document's root to the value being read, kept as parts so that a path text is built
// only for an error.
class ReadState {
public:
    ReadState(const JsonReadLimits& limits, std::string& error) : limits_(limits), error_(error) {}

    const JsonReadLimits& Limits() const { return limits_; }
    bool Failed() const { return !error_.empty(); }
    void PushKey(const char* key) { parts_.push_back({key, 0}); }
    void PushIndex(std::size_t index) { parts_.push_back({nullptr, index}); }
    void Pop() { parts_.pop_back(); }

    void Fail(std::string_view problem) {
        if (Failed())
            return;
        std::string path;
        for (const Part& part : parts_) {
            if (part.key) {
                if (!path.empty())
                    path += '.';
                path += part.key;
            } else {
                path += '[' + std::to_string(part.index) + ']';
            }
        }
        error_ = (path.empty() ? std::string("the document") : path) + ' ' + std::string(problem);
    }

private:
    struct Part {
        const char* key;
        std::size_t index;
    };
    const JsonReadLimits& limits_;
    std::string& error_;
    std::vector<Part> parts_;
};

template <class T>
void ReadValue(const Json& value, T& out, ReadState& state);

class FieldReader {
public:
    FieldReader(const Json& object, ReadState& state) : object_(object), state_(state) {}

    template <class T>
    void operator()(const char* key, T& field) {
        if (state_.Failed())
            return;
        const auto it = object_.find(key);
        if (it == object_.end())
            return;
        state_.PushKey(key);
        ReadValue(*it, field, state_);
        state_.Pop();
    }

private:
    const Json& object_;
    ReadState& state_;
};

template <class T>
void ReadInteger(const Json& value, T& out, ReadState& state) {
    using Limits = std::numeric_limits<T>;
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(Limits::max()))
            return state.Fail("is out of range");
        out = static_cast<T>(n);
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < static_cast<std::int64_t>(Limits::min()) ||
            (n > 0 && static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(Limits::max())))
            return state.Fail("is out of range");
        out = static_cast<T>(n);
    } else if (value.is_number_float()) {
        // A whole number written with a fraction part, as some tools write every number.
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d)
            return state.Fail("is not an integer");
        if (d < static_cast<double>(Limits::min()) || d >= static_cast<double>(Limits::max()) + 1.0)
            return state.Fail("is out of range");
        out = static_cast<T>(d);
    } else {
        state.Fail("is not an integer");
    }
}

template <class T>
void ReadFloating(const Json& value, T& out, ReadState& state) {
    if (!value.is_number())
        return state.Fail("is not a number");
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        return state.Fail("is not a finite number in range");
    out = static_cast<T>(d);
}

template <class T>
void ReadValue(const Json& value, T& out, ReadState& state) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            return state.Fail("is not true or false");
        out = value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(value, out, state);
    } else if constexpr (std::is_floating_point_v<T>) {
        ReadFloating(value, out, state);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string())
            return state.Fail("is not a text");
        out = value.get<std::string>();
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
            return;
        }
        typename T::value_type inner{};
        ReadValue(value, inner, state);
        if (!state.Failed())
            out = std::move(inner);
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array())
            return state.Fail("is not a list");
        if (value.size() > state.Limits().maxListEntries)
            return state.Fail("has more than " + std::to_string(state.Limits().maxListEntries) + " entries");
        T list;
        list.reserve(value.size());
        for (std::size_t i = 0; i < value.size() && !state.Failed(); ++i) {
            state.PushIndex(i);
            ReadValue(value[i], list.emplace_back(), state);
            state.Pop();
        }
        if (!state.Failed())
            out = std::move(list);
    } else {
        static_assert(Record<T>, "a record type needs a JsonFields function");
        if (!value.is_object())
            return state.Fail("is not an object");
        FieldReader reader(value, state);
        JsonFields(reader, out);
    }
}

template <class T>
OrderedJson WriteValue(const T& value);

class FieldWriter {
public:
    explicit FieldWriter(OrderedJson& object) : object_(object) {}

    template <class T>
    void operator()(const char* key, const T& field) {
        object_[key] = WriteValue(field);
    }

private:
    OrderedJson& object_;
};

template <class T>
OrderedJson WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, std::string>) {
        return OrderedJson(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return OrderedJson(static_cast<double>(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? WriteValue(*value) : OrderedJson(nullptr);
    } else if constexpr (IsVector<T>::value) {
        OrderedJson list = OrderedJson::array();
        for (const auto& item : value)
            list.push_back(WriteValue(item));
        return list;
    } else {
        static_assert(Record<T>, "a record type needs a JsonFields function");
        OrderedJson object = OrderedJson::object();
        FieldWriter writer(object);
        // JsonFields serves both directions, so it takes the record as mutable; writing only reads it.
        JsonFields(writer, const_cast<T&>(value));
        return object;
    }
}

}  // namespace jsonrecord

// Reads `text` into `record`, which holds the defaults beforehand. On failure `error` says why and
// `record` may be partly read; callers that need all or nothing read into a copy.
template <class T>
bool ReadJsonRecord(std::string_view text, T& record, std::string& error, const JsonReadLimits& limits = {}) {
    error.clear();
    if (text.size() > limits.maxTextBytes) {
        error = "the text is larger than " + std::to_string(limits.maxTextBytes) + " bytes";
        return false;
    }
    jsonrecord::Json document;
    try {
        document = jsonrecord::Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("the text is not valid JSON: ") + e.what();
        return false;
    }
    jsonrecord::ReadState state(limits, error);
    jsonrecord::ReadValue(document, record, state);
    return !state.Failed();
}

// The record as a JSON object with its fields in declaration order.
template <class T>
std::string WriteJsonRecord(const T& record, int indent = -1) {
    return jsonrecord::WriteValue(record).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine::content
