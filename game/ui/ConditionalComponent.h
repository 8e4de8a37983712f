#pragma once

#include "engine/core/Component.h"

// The base of components that choose a build variant's resources by distribution channel and
// platform. This build is the Dravoni channel on Android.
class ConditionalComponent : public engine::Component {
public:
    enum class Channel { Any = 0, Tendro = 1, Dravoni = 2 };
    enum class Platform { Any = 0, Android = 1, iOS = 2, GooglePlay = 4, Android_GP = 5 };

    static constexpr Channel kBuildChannel = Channel::Dravoni;
    static constexpr Platform kBuildPlatform = Platform::Android;

    struct Condition {
        Channel channel = Channel::Any;
        Platform platform = Platform::Any;

        bool IsMatch() const {
            return (channel == Channel::Any || channel == kBuildChannel) &&
                   (platform == Platform::Any || platform == kBuildPlatform);
        }
    };

    template <class T>
    struct Resource {
        Condition condition;
        T value;
    };

protected:
    ConditionalComponent() = default;
};
