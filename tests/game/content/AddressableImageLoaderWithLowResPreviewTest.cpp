/*
 * Checks how the loader moves between a low-resolution placeholder and the full image, both by a
 * plain change of key and by a cross-fade. A test first gives the loader its placeholder, then a
 * full key, and compares the sprite shown, the key reported by Code() and the keys still live in
 * AssetStore. During a cross-fade the loader itself takes the full image, while a child overlay
 * reached through NewImage() carries the placeholder and fades out. Loads are held only after the
 * placeholder is showing, because a hold set earlier would stop the placeholder as well.
 */
#include <gtest/gtest.h>

#include "engine/ui/UISystem.h"
#include "game/content/AddressableImageLoaderWithLowResPreview.h"
#include "tests/game/content/ImageLoaderFixture.h"

namespace {

using PreviewLoader = AddressableImageLoaderWithLowResPreview;

// The placeholder is illustration.a, the full image its high-resolution sprite.
class PreviewLoaderTest : public ImageLoaderFixture {
protected:
    // The check inside is an EXPECT because gtest's ASSERT macros need a function returning void;
    // after a failure the caller still gets the loader and runs on.
    PreviewLoader* MakePreviewShowingPlaceholder() {
        auto* loader = MakeLoader<PreviewLoader>();
        loader->SetLowResImage(kA);
        EXPECT_TRUE(ShowsWithin(loader, spriteA_));
        return loader;
    }
    // The cast is unchecked, so pass only components whose object has a RectTransform.
    static engine::ui::RectTransform& RectOf(const engine::Component* c) {
        return static_cast<engine::ui::RectTransform&>(c->GetTransform());
    }
};

TEST_F(PreviewLoaderTest, ThePlaceholderStandsInWhileNoKeyIsSet) {
    auto* loader = MakeLoader<PreviewLoader>();
    loader->SetLowResImage(kA);
    // Read straight after the call, these flags tell which image the loader has taken on, not
    // whether its sprite is already showing.
    EXPECT_TRUE(loader->LoadedLowResImage());
    EXPECT_FALSE(loader->LoadedImage());
    EXPECT_EQ(loader->Code(), kA);
    ASSERT_TRUE(ShowsWithin(loader, spriteA_));

    // An empty key with no full image set must change nothing: the placeholder stays up and Code()
    // goes on naming it.
    loader->SetCode("");
    EXPECT_EQ(loader->Sprite(), spriteA_);
    EXPECT_EQ(loader->Code(), kA);

    loader->SetCode(kAHiRes);
    EXPECT_TRUE(loader->LoadedImage());
    ASSERT_TRUE(ShowsWithin(loader, spriteAHiRes_));
    // Once the full image shows, the placeholder's handle must be given back, or both textures
    // would stay in memory.
    EXPECT_FALSE(AssetStore::IsLive(kA));

    loader->SetCode("");
    EXPECT_FALSE(loader->LoadedImage());
    EXPECT_EQ(loader->Code(), kA);
    ASSERT_TRUE(ShowsWithin(loader, spriteA_));
    EXPECT_FALSE(AssetStore::IsLive(kAHiRes));
    // One load comes from SetLowResImage and one from clearing the key, since the first handle was
    // released when the full image appeared.
    EXPECT_EQ(service_->Count(Kind::Load, kA), 2);
}

TEST_F(PreviewLoaderTest, ACrossFadeFadesThePlaceholderOverlayOutOverTheFullImage) {
    auto* loader = MakePreviewShowingPlaceholder();
    // Holding the load freezes the cross-fade in its waiting stage, where the overlay exists but
    // the full image does not.
    service_->SetHold(Kind::Load, true);
    loader->SetImageWithTransition(kAHiRes, 1.0f);

    ASSERT_TRUE(loader->Loading());
    AddressableImageLoader* overlay = loader->NewImage();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetTransform().Parent(), &loader->GetTransform());
    EXPECT_EQ(overlay->GetTransform().LocalPosition(), (engine::Vec3{0, 0, -0.000001f}));
    EXPECT_EQ(overlay->Sprite(), spriteA_);
    // The placeholder has moved to the overlay, so the loader draws no sprite of its own until the
    // load ends.
    EXPECT_EQ(loader->Sprite(), nullptr);
    runner_.Step();
    const auto overlayCorners = RectOf(overlay).WorldCorners();
    const auto loaderCorners = RectOf(loader).WorldCorners();
    // Only x and y are compared, because the overlay sits slightly off the loader in z.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(overlayCorners[i].x, loaderCorners[i].x, 1e-3) << i;
        EXPECT_NEAR(overlayCorners[i].y, loaderCorners[i].y, 1e-3) << i;
    }
    EXPECT_TRUE(ImageOf(overlay)->PreserveAspect());
    EXPECT_EQ(ImageOf(overlay)->GetColor(), ImageOf(loader)->GetColor());

    // Ignored while the first runs: no second overlay, no load, no new duration.
    loader->SetImageWithTransition(kB, 0);
    EXPECT_EQ(loader->NewImage(), overlay);
    EXPECT_EQ(service_->Count(Kind::Load, kB), 0);

    service_->Finish(Kind::Load, kAHiRes);
    ASSERT_TRUE(runner_.RunUntil([&] { return loader->LoadImageOver(); }, 10));
    EXPECT_EQ(loader->Sprite(), spriteAHiRes_);
    // The overlay is still opaque when the full image arrives, so time spent loading does not eat
    // into the fade.
    EXPECT_FLOAT_EQ(ImageOf(overlay)->GetColor().a, 1.0f);

    // Thirty steps bring a fade of 1.0 s to alpha 0.5, which corresponds to 1/60 s a step.
    runner_.Steps(30);
    ASSERT_TRUE(loader->Loading());
    EXPECT_NEAR(ImageOf(overlay)->GetColor().a, 0.5f, 1e-3);
    // Drawn after (in front of) the full image, half faded, with the placeholder's texture.
    const auto& commands = engine::ui::UISystem::Current().LastDrawList().Commands();
    const engine::DrawCommand* under = nullptr;
    const engine::DrawCommand* over = nullptr;
    for (const auto& command : commands) {
        if (command.sourceId == loader->GetGameObject().InstanceId())
            under = &command;
        else if (command.sourceId == overlay->GetGameObject().InstanceId())
            over = &command;
    }
    ASSERT_NE(under, nullptr);
    ASSERT_NE(over, nullptr);
    // Both pointers lead into the same command list, so comparing addresses compares drawing
    // order. They must be used before another frame replaces that list.
    EXPECT_LT(under, over);
    EXPECT_EQ(under->texture, spriteAHiRes_->GetTexture());
    EXPECT_EQ(over->texture, spriteA_->GetTexture());
    EXPECT_NEAR(over->vertices.at(0).color.a, 0.5f, 0.02f);

    // About 30 steps of the fade remain; the limit of 40 leaves some slack yet still catches a
    // fade that never ends.
    ASSERT_TRUE(runner_.RunUntil([&] { return !loader->Loading(); }, 40));
    EXPECT_EQ(loader->NewImage(), nullptr);
    EXPECT_EQ(loader->GetTransform().ChildCount(), 0u);
    EXPECT_FALSE(AssetStore::IsLive(kA));
    EXPECT_EQ(loader->Sprite(), spriteAHiRes_);
    EXPECT_EQ(loader->Code(), kAHiRes);
}

TEST_F(PreviewLoaderTest, ACrossFadeOfNoDurationEndsInTheFrameTheFullImageIsShown) {
    auto* loader = MakePreviewShowingPlaceholder();
    service_->SetHold(Kind::Load, true);
    loader->SetImageWithTransition(kAHiRes, 0);
    service_->Finish(Kind::Load, kAHiRes);

    int frames = 0;
    // Until the full sprite appears the transition must still be running with its overlay. The
    // loop stops in the very frame the sprite shows, so the checks after it prove that the fade
    // ended in that same frame. The cap of 10 keeps a sprite that never comes from hanging the
    // test.
    while (loader->Sprite() != spriteAHiRes_ && frames < 10) {
        ASSERT_TRUE(loader->Loading());
        ASSERT_NE(loader->NewImage(), nullptr);
        runner_.Step();
        ++frames;
    }
    ASSERT_EQ(loader->Sprite(), spriteAHiRes_);
    EXPECT_TRUE(loader->LoadImageOver());
    EXPECT_FALSE(loader->Loading());
    EXPECT_EQ(loader->NewImage(), nullptr);
    EXPECT_EQ(loader->GetTransform().ChildCount(), 0u);
}

TEST_F(PreviewLoaderTest, DisablingDuringACrossFadeDropsTheOverlayAndLetsEveryHandleGo) {
    auto* loader = MakePreviewShowingPlaceholder();
    service_->SetHold(Kind::Load, true);
    loader->SetImageWithTransition(kAHiRes, 1.0f);
    ASSERT_NE(loader->NewImage(), nullptr);

    loader->SetEnabled(false);
    EXPECT_FALSE(loader->Loading());
    EXPECT_EQ(loader->NewImage(), nullptr);
    EXPECT_EQ(loader->LowResImageCode(), "");
    EXPECT_FALSE(loader->LoadedImage());
    EXPECT_FALSE(loader->LoadedLowResImage());
    // The loader forgets the overlay at once, but the child is only checked to be gone after a
    // frame has run.
    runner_.Step();
    EXPECT_EQ(loader->GetTransform().ChildCount(), 0u);
    EXPECT_FALSE(AssetStore::IsLive(kA));
    EXPECT_FALSE(AssetStore::IsLive(kAHiRes));

    // The load outlives the disabled loader. Its late result must be released and must not put a
    // sprite on the loader.
    service_->Finish(Kind::Load, kAHiRes);
    runner_.Steps(3);
    EXPECT_TRUE(LoadReleased(kAHiRes));
    EXPECT_EQ(loader->Sprite(), nullptr);

    // Enabling again does not bring back the placeholder or the cut-off transition; the caller has
    // to set the keys anew.
    loader->SetEnabled(true);
    runner_.Steps(2);
    EXPECT_EQ(loader->Sprite(), nullptr);
    EXPECT_EQ(loader->Code(), "");
}

}  // namespace
