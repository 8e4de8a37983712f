#pragma once

#include <string>

#include "engine/device/SystemLanguage.h"

namespace Sarvolix {

// The request context of one account-service client, shared between its owner and the request
// channel: a token renewed by a reply is seen by every later request.
struct SdkGameInfo {
    std::string deviceId;
    std::string channelId = "0";
    std::string email;
    std::string accessToken;
    // Where I18N comes from; the owner fills it from the device once.
    engine::SystemLanguage systemLanguage = engine::SystemLanguage::Unknown;

    std::string I18N() const;
};

// "zh-CN", "zh-CHT", "ja-JP" or "en-US", as the service names languages.
std::string I18NFor(engine::SystemLanguage language);

}  // namespace Sarvolix
