/*
 * Sets up the content and scene that the image loader tests start from: three sprites and one
 * failing key go into the scripted service, then a canvas is made as the parent for loaders.
 */
#include "tests/game/content/ImageLoaderFixture.h"

#include "engine/render/Texture.h"

namespace {

engine::SpritePtr MakeSprite(int width, int height) {
    return engine::Sprite::Create(std::make_shared<engine::Texture>(engine::Image(width, height)));
}

}  // namespace

// 64 x 36 and 512 x 288 share one 16:9 shape, while the B sprite is square.
ImageLoaderFixture::ImageLoaderFixture()
    : spriteA_(MakeSprite(64, 36)), spriteB_(MakeSprite(32, 32)), spriteAHiRes_(MakeSprite(512, 288)) {
    service_->SetAsset<engine::Sprite>(kA, spriteA_);
    service_->SetAsset<engine::Sprite>(kB, spriteB_);
    service_->SetAsset<engine::Sprite>(kAHiRes, spriteAHiRes_);
    service_->SetFailure(kBroken, "content \"illustration.broken\" does not match its hash");
    canvas_ = engine::GameObject::Create<engine::ui::RectTransform>("Canvas");
    canvas_->AddComponent<engine::ui::Canvas>();
}
