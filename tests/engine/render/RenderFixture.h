#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"

namespace engine::testing {

// A texture of one colour.
inline TexturePtr SolidTexture(int w, int h, std::uint8_t r = 255, std::uint8_t g = 255, std::uint8_t b = 255,
                               std::uint8_t a = 255) {
    Image image(w, h);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return std::make_shared<Texture>(std::move(image));
}

// A headless app drawing into the null back end on a 200 × 200 screen. The camera it makes by
// default shows 2 × 2 world units around the origin: screen = (100 + 100 x, 100 − 100 y).
class RenderFixture : public ::testing::Test {
protected:
    RenderFixture()
        : backend(std::make_shared<NullRenderBackend>(ScreenSize{200, 200})),
          system(RenderSystem::Install(runner.GetApp(), backend)) {}

    Camera* MakeCamera(const char* name = "Camera", Vec3 position = {0, 0, -10}, float orthographicSize = 1) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(position);
        auto* camera = go->AddComponent<Camera>();
        camera->SetOrthographicSize(orthographicSize);
        camera->SetClearFlags(CameraClearFlags::Nothing);
        return camera;
    }

    // Steps one frame and gives the list the back end received.
    const DrawList& Frame() {
        runner.Step();
        return backend->LastDrawList();
    }

    std::vector<const DrawCommand*> From(const DrawList& list, const GameObject* go) const {
        std::vector<const DrawCommand*> out;
        for (const DrawCommand& c : list.Commands()) {
            if (c.sourceId == go->InstanceId())
                out.push_back(&c);
        }
        return out;
    }

    // Drawing order of the given objects' commands, by object.
    std::vector<const GameObject*> Order(const DrawList& list,
                                         const std::vector<const GameObject*>& objects) const {
        std::vector<const GameObject*> out;
        for (const DrawCommand& c : list.Commands()) {
            for (const GameObject* go : objects) {
                if (c.sourceId == go->InstanceId())
                    out.push_back(go);
            }
        }
        return out;
    }

    HeadlessRunner runner;
    std::shared_ptr<NullRenderBackend> backend;
    std::shared_ptr<RenderSystem> system;
};

}  // namespace engine::testing
