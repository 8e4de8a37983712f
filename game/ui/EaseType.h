#pragma once

// Ease ids as charts and tweens store them. 0 to 14 have a table in InLevel::GetEase; CustomCurve is
// a curve set on the tween itself. The family names are one step off: "Sine" is the square curve,
// "Quad" the cube, "Cubic" the fourth and "Quart" the fifth power.
enum class EaseType : int {
    Liner = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
    InQuart = 10,
    OutQuart = 11,
    InOutQuart = 12,
    Zero = 13,
    One = 14,
    CustomCurve = 15,
};
