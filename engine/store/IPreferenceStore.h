#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The platform's string preference store: one value per name, kept across runs. Main thread, any
// phase of the frame. A write that returned true survives a crash of the program; whether it also
// survives a power cut before the next Flush is the implementation's to say.
class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    // Replaces any earlier value of the name. False when the value could not be stored.
    virtual bool SetString(std::string_view name, std::string_view value) = 0;
    // Nothing when the name has no value (or it could not be read).
    virtual std::optional<std::string> GetString(std::string_view name) const = 0;
    virtual bool HasKey(std::string_view name) const = 0;
    // True when the name has no value afterwards (also when it had none).
    virtual bool DeleteKey(std::string_view name) = 0;
    // Pushes what was written to permanent storage where the store holds it back; a hook for the
    // application's pause and quit.
    virtual void Flush() {}

    std::string GetStringOr(std::string_view name, std::string_view fallback) const {
        auto value = GetString(name);
        return value ? *std::move(value) : std::string(fallback);
    }
};

}  // namespace engine
