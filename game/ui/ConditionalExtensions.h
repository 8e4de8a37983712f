#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "game/ui/ConditionalComponent.h"

// Choosing among build-variant conditions and resources.
namespace ConditionalExtensions {

// True when every condition matches this build (an empty list does).
inline bool AllMatch(const std::vector<ConditionalComponent::Condition>& conditions) {
    return std::all_of(conditions.begin(), conditions.end(), [](const auto& c) { return c.IsMatch(); });
}

// True when at least one condition matches this build.
inline bool AnyMatch(const std::vector<ConditionalComponent::Condition>& conditions) {
    return std::any_of(conditions.begin(), conditions.end(), [](const auto& c) { return c.IsMatch(); });
}

// The value of the first resource whose condition matches this build; null when none matches.
template <class T>
const T* GetResource(const std::vector<ConditionalComponent::Resource<T>>& resources) {
    for (const auto& resource : resources)
        if (resource.condition.IsMatch())
            return &resource.value;
    return nullptr;
}

// The values of every matching resource, in order.
template <class T>
std::vector<T> GetAllResources(const std::vector<ConditionalComponent::Resource<T>>& resources) {
    std::vector<T> values;
    for (const auto& resource : resources)
        if (resource.condition.IsMatch())
            values.push_back(resource.value);
    return values;
}

}  // namespace ConditionalExtensions
