/*
 * Evaluates a colour over time from two independent key lists, one for colour and one for alpha.
 * The constructor sorts both lists by time, and Evaluate runs the same Sample template over each
 * and joins the results. Sample depends on that sorting for its binary search.
 */
#include "engine/render/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Value of a key list at a time: keys sorted by time; get(key) reads the value, mix blends two.
template <class Key, class Value, class Get, class Mix>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value fallback, Get get, Mix mix) {
    if (keys.empty())
        return fallback;
    // NaN must be caught here: it would pass both end checks, and the search below would return
    // end().
    if (std::isnan(time) || time <= keys.front().time)
        return get(keys.front());
    if (time >= keys.back().time)
        return get(keys.back());
    // The end checks leave a time strictly between first and last key, so both neighbours exist.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    // With Fixed keys at 0, 0.5 and 1, time 0.2 reads the key at 0.5.
    if (mode == GradientMode::Fixed)
        return get(b);
    float span = b.time - a.time;
    return span <= 0 ? get(b) : mix(get(a), get(b), (time - a.time) / span);
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)), mode_(mode) {
    // A stable sort keeps keys of equal time in the order given, which allows a hard step at that
    // time.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

Gradient Gradient::TwoColors(Color start, Color end) {
    return Gradient({{start, 0}, {end, 1}}, {{start.a, 0}, {end.a, 1}});
}

Color Gradient::Evaluate(float time) const {
    Color rgb = Sample(
        colorKeys_, time, mode_, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
    float alpha = Sample(
        alphaKeys_, time, mode_, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float t) { return Lerp(a, b, t); });
    // The alpha carried by the colour keys is dropped here.
    return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace engine
