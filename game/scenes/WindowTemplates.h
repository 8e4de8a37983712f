#pragma once

#include "engine/core/GameObject.h"

namespace scenes {

inline constexpr const char* kNoticeWindow = "window.notice";
inline constexpr const char* kQuestionWindow = "window.question";
inline constexpr const char* kInputWindow = "window.input";
inline constexpr const char* kSpendMoneyWindow = "window.spendMoney";
inline constexpr const char* kRegisterLimitedWindow = "window.registerLimited";
inline constexpr const char* kGotAchievementToast = "toast.gotAchievement";

// Registers the window and toast templates.
void RegisterWindowTemplates();

// The persistent window factory and toast queue, wired to those templates.
engine::GameObject* MakeWindowServices();

}  // namespace scenes
