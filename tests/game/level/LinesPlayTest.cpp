#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/level/LineInformation.h"
#include "game/level/LinesGroupInformation.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace leveltest {
namespace {

using InLevel::Chart;
using InLevel::LineInformation;
using InLevel::LinePoint;

// Scrolls every canvas one floor unit per second of level time, ahead of the other level
// components, so the lines have a moving play field under the real clock.
class SteadyCanvasScroll : public engine::Component {
public:
    LevelScene scene;
    int ExecutionOrder() const override { return -1; }

protected:
    void Update() override {
        InLevel::CanvasControl& canvases = *scene.canvases;
        const float floor = scene.info->nowRealTime;
        canvases.floorPositions.assign(canvases.canvasTransforms.size(), floor);
        for (const auto& canvas : canvases.canvasTransforms)
            canvas->SetLocalPosition({0, -floor * scene.info->speed, 0});
    }
};

constexpr engine::Color32 kWhite{255, 255, 255, 255};

// Three lines at speed 1 over a 7 s song: one at floors 0 to 2, one at 9 to 10, one at 40 to 41 that
// the song never reaches.
Chart PlayChart() {
    Chart chart;
    chart.bPM = 120;
    chart.bpmShifts = {{0, 1, 0, 0}};
    chart.canvasMoves.resize(1);
    for (auto [from, to] : {std::pair{0.0f, 2.0f}, std::pair{9.0f, 10.0f}, std::pair{40.0f, 41.0f}}) {
        InLevel::Line line;
        line.linePoints = {LinePoint{from * 2, 0.2f, kWhite, 0, 0, from},
                           LinePoint{to * 2, 0.4f, kWhite, 0, 0, to}};
        chart.lines.push_back(line);
    }
    return chart;
}

class LinesPlay : public LevelSceneFixture {};

TEST_F(LinesPlay, SegmentsComeAndGoWithTheClockAndEveryRendererGoesBack) {
    AddSong("test.song", 7);
    Controller(PlayChart()).speed = 1;
    LevelScene s = BuildScene();
    engine::GameObject::Create("Scroll")->AddComponent<SteadyCanvasScroll>()->scene = s;

    struct Seen {
        bool shown = false;
        bool hiddenAfterShown = false;
    };
    std::vector<Seen> seen(3);
    int framesChecked = 0;
    // Every frame: each segment holds a renderer exactly when one of its ends is within 8 units
    // above and 3 below the judgement height, the renderer hangs at the segment's moving world
    // position, and free plus lent renderers make up the pool.
    auto check = [&] {
        if (!s.info->loadOver || s.canvases->floorPositions.empty())
            return false;
        ++framesChecked;
        const float floor = s.canvases->floorPositions[0];
        int lent = 0;
        for (std::size_t g = 0; g < 3; ++g) {
            LineInformation& segment = *s.lines->lineGroups[g]->lines[0];
            const float a = segment.startLinePoint.floorPosition, b = segment.endLinePoint.floorPosition;
            const bool hidden = (a > floor + 8 && b > floor + 8) || (a < floor - 3 && b < floor - 3);
            engine::LineRenderer* renderer = segment.LentRenderer();
            EXPECT_EQ(renderer == nullptr, hidden) << "line " << g << " at floor " << floor;
            EXPECT_EQ(s.lines->lineGroups[g]->LentRing() == nullptr, hidden) << "ring " << g;
            if (renderer) {
                ++lent;
                EXPECT_NEAR(renderer->GetTransform().Position().y, a - floor, 1e-3f);
                seen[g].shown = true;
            } else if (seen[g].shown) {
                seen[g].hiddenAfterShown = true;
            }
        }
        EXPECT_EQ(s.linePool->ChildCount() + lent, s.linePool->poolSize);
        return floor > 6.5f;
    };
    ASSERT_TRUE(StepUntil(check)) << "the song never played past 6.5 s";
    EXPECT_GT(framesChecked, 300);
    EXPECT_TRUE(seen[0].shown && seen[0].hiddenAfterShown) << "the first line came and went";
    EXPECT_TRUE(seen[1].shown && !seen[1].hiddenAfterShown) << "the second line came on the way";
    EXPECT_FALSE(seen[2].shown);
    EXPECT_EQ(s.linePool->poolSize, kPoolSize) << "never more than the pool's renderers at once";
    EXPECT_EQ(s.linePool->ChildCount(), kPoolSize - 1);
    EXPECT_EQ(s.ringPool->ChildCount(), kPoolSize - 1);
}

}  // namespace
}  // namespace leveltest
