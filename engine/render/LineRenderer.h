#pragma once

#include <span>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

// A strip through a list of points, flat in the world x-y plane (facing a camera that looks along
// z): widened on both sides of each segment, with mitred joins (a mitre is at most four half
// widths long). Width and colour vary over the fraction t of the line's length:
// width(t) = widthCurve(t) × widthMultiplier, colour(t) = colourGradient(t) (× the material).
// A texture from the material stretches once along the whole line: u = t, v = 0 on the left side
// (as seen walking along the line), 1 on the right. Vertices: two per point, left then right; a
// loop repeats the first point at the end.
class LineRenderer : public Renderer {
public:
    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin or drops points from the end.
    void SetPositionCount(int count);
    void SetPositions(std::span<const Vec3> points) { positions_.assign(points.begin(), points.end()); }
    // The first count points (at most all of them).
    void SetPositions(std::span<const Vec3> points, int count);
    // Out-of-range indices are ignored (reads give the origin).
    void SetPosition(int index, Vec3 point);
    Vec3 GetPosition(int index) const;
    const std::vector<Vec3>& Positions() const { return positions_; }

    // True: the points are world positions; false: local to the object (its scale moves them but
    // does not change the width).
    bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }
    // Joins the last point back to the first.
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // A straight change of width from start to end (multiplier reset to 1).
    void SetWidth(float start, float end);
    float StartWidth() const { return widthCurve_.Evaluate(0) * widthMultiplier_; }
    float EndWidth() const { return widthCurve_.Evaluate(1) * widthMultiplier_; }
    void SetStartWidth(float width) { SetWidth(width, EndWidth()); }
    void SetEndWidth(float width) { SetWidth(StartWidth(), width); }
    const AnimationCurve& WidthCurve() const { return widthCurve_; }
    void SetWidthCurve(AnimationCurve curve) { widthCurve_ = std::move(curve); }
    float WidthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float multiplier) { widthMultiplier_ = multiplier; }

    const Gradient& ColorGradient() const { return gradient_; }
    void SetColorGradient(Gradient gradient) { gradient_ = std::move(gradient); }
    // A straight blend from the start colour to the end colour, alpha included.
    void SetColors(Color start, Color end) { gradient_ = Gradient::TwoColors(start, end); }
    Color StartColor() const { return gradient_.Evaluate(0); }
    Color EndColor() const { return gradient_.Evaluate(1); }
    void SetStartColor(Color color) { SetColors(color, EndColor()); }
    void SetEndColor(Color color) { SetColors(StartColor(), color); }

    bool BuildGeometry(RenderGeometry& out) override;

private:
    std::vector<Vec3> positions_;
    bool useWorldSpace_ = true;
    bool loop_ = false;
    AnimationCurve widthCurve_ = AnimationCurve::Linear(0, 1, 1, 1);
    float widthMultiplier_ = 1;
    Gradient gradient_;
    std::vector<Vec3> worldScratch_;
};

}  // namespace engine
