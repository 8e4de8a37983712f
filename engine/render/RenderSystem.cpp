/*
 * Turns the registered cameras, renderers and contributors into one sorted draw list per frame and
 * passes it to the back end. The Draw hook calls DrawFrame, which has BuildDrawList collect the
 * camera views first, then project each renderer into them through AddRenderer, then let the
 * contributors add commands. Projection goes from world to view space, is cut at the near and far
 * planes there, and only then goes to the screen. The geometry and view-space buffers are members
 * reused from renderer to renderer, so their contents last for one AddRenderer call.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/PolygonClip.h"
#include "engine/render/RenderRegistry.h"

namespace engine {
namespace {

WorldVertex LerpWorld(const WorldVertex& a, const WorldVertex& b, float t) {
    return {Vec3::Lerp(a.position, b.position, t), Color::Lerp(a.color, b.color, t),
            Vec2::Lerp(a.uv, b.uv, t)};
}

// Clears by drawing: an opaque quad keyed to the very start of the camera's stage covers what
// earlier stages drew in this viewport and lies beneath the camera's own renderers.
DrawCommand ClearQuad(const CameraView& view) {
    const PixelRect& r = view.projection.Viewport();
    Color c = view.camera->BackgroundColor();
    DrawCommand command;
    command.vertices = {{{r.x, r.y}, c, {0, 0}},
                        {{r.x + r.width, r.y}, c, {1, 0}},
                        {{r.x + r.width, r.y + r.height}, c, {1, 1}},
                        {{r.x, r.y + r.height}, c, {0, 1}}};
    command.indices = {0, 1, 2, 0, 2, 3};
    command.blend = BlendMode::Opaque;
    command.sortKey = DrawOrder::StageStart(view.stage);
    command.sourceId = view.camera->GetGameObject().InstanceId();
    return command;
}

// Projects view-space triangles to the screen, cut to the near and far planes.
void ProjectTriangles(const CameraProjection& projection, const std::vector<WorldVertex>& view,
                      const std::vector<std::uint32_t>& indices, DrawCommand& out) {
    const float nearClip = projection.Params().nearClip, farClip = projection.Params().farClip;
    const std::size_t count = view.size();
    bool allInside = std::all_of(view.begin(), view.end(), [&](const WorldVertex& v) {
        return v.position.z >= nearClip && v.position.z <= farClip;
    });
    auto toScreen = [&](const WorldVertex& v) {
        return DrawVertex{projection.ViewToScreen(v.position), v.color, v.uv};
    };
    // With nothing to cut, vertices stay shared and the indices carry over unchanged.
    if (allInside) {
        out.vertices.reserve(count);
        for (const WorldVertex& v : view)
            out.vertices.push_back(toScreen(v));
        out.indices.reserve(indices.size());
        // The bound ignores an incomplete last triangle: 7 indices give two triangles. Triangles
        // with an index past the vertices are dropped.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            if (indices[i] < count && indices[i + 1] < count && indices[i + 2] < count)
                out.indices.insert(out.indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
        }
        return;
    }
    // Otherwise each triangle is cut by itself and gets its own vertices, since a cut can turn it
    // into a larger polygon.
    std::vector<WorldVertex> polygon;
    std::vector<DrawVertex> screenPolygon;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count)
            continue;
        polygon = {view[indices[i]], view[indices[i + 1]], view[indices[i + 2]]};
        // With the near plane at 1, a triangle with depths 0.5, 2 and 2 loses its first corner.
        // The edge from 0.5 to 2 is cut at t = -0.5 / (-0.5 - 1) = 1/3, which is depth 1, and the
        // result has four corners.
        ClipPolygon(
            polygon, [&](const WorldVertex& v) { return v.position.z - nearClip; }, LerpWorld);
        ClipPolygon(
            polygon, [&](const WorldVertex& v) { return farClip - v.position.z; }, LerpWorld);
        screenPolygon.clear();
        for (const WorldVertex& v : polygon)
            screenPolygon.push_back(toScreen(v));
        // Four corners become two triangles; a triangle cut away completely leaves fewer than
        // three and adds nothing.
        AppendFan(screenPolygon, out.vertices, out.indices);
    }
}

// Off the viewport, or without area (a renderer parked at scale zero): nothing to draw.
bool Shows(const DrawCommand& command, const PixelRect& viewport) {
    if (command.indices.empty())
        return false;
    // Indices are only written along with vertices, so a first vertex exists here.
    float minX = command.vertices[0].position.x, maxX = minX;
    float minY = command.vertices[0].position.y, maxY = minY;
    for (const DrawVertex& v : command.vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // The negated comparisons also reject bounds that are NaN, which a plain "less or equal" test
    // would let through.
    if (!(maxX > minX) || !(maxY > minY))
        return false;
    // Tests the bounding box, so a shape that merely passes near a corner may still be kept.
    // Touching an edge counts as outside: for a viewport from 0 to 1080, a minX of 1080 is not
    // shown.
    return maxX > viewport.x && minX < viewport.x + viewport.width && maxY > viewport.y &&
           minY < viewport.y + viewport.height;
}

}  // namespace

std::shared_ptr<RenderSystem> RenderSystem::Install(App& app, std::shared_ptr<IRenderBackend> backend) {
    auto system = std::make_shared<RenderSystem>(app, std::move(backend));
    RenderSystem* raw = system.get();
    // The hook holds a plain pointer and so does not keep the system alive; the destructor removes
    // the hook.
    system->hookId_ = app.AddPhaseHook(FramePhase::Draw, [raw] { raw->DrawFrame(); });
    app.Services().Set<RenderSystem>(system);
    return system;
}

RenderSystem* RenderSystem::Current() {
    App* app = App::CurrentOrNull();
    return app ? app->Services().Get<RenderSystem>() : nullptr;
}

ScreenSize RenderSystem::CurrentScreenSize() {
    RenderSystem* system = Current();
    return system ? system->Screen() : kReferenceScreen;
}

RenderSystem::RenderSystem(App& app, std::shared_ptr<IRenderBackend> backend)
    : app_(&app), backend_(std::move(backend)) {}

// hookId_ stays 0 for a system constructed directly instead of through Install, which has no hook
// to remove.
RenderSystem::~RenderSystem() {
    // The app may already be gone when a caller kept the last reference.
    if (hookId_ != 0 && App::CurrentOrNull() == app_)
        app_->RemovePhaseHook(hookId_);
}

bool RenderSystem::ResizeScalableBuffers(float widthScale, float heightScale) {
    return backend_->ResizeScalableBuffers(widthScale, heightScale);
}

// Asks for the geometry once and projects it anew for each view, so a renderer seen by two cameras
// adds two commands. Without views the geometry is still built, but no command results.
void RenderSystem::AddRenderer(Renderer& renderer, const std::vector<CameraView>& views, DrawList& out) {
    geometry_.Clear();
    if (!renderer.BuildGeometry(geometry_) || geometry_.vertices.empty())
        return;
    const GameObject& object = renderer.GetGameObject();
    const int layer = object.Layer();
    for (const CameraView& view : views) {
        if (!view.camera->DrawsLayer(layer))
            continue;
        clipScratch_.resize(geometry_.vertices.size());
        for (std::size_t i = 0; i < geometry_.vertices.size(); ++i) {
            const WorldVertex& v = geometry_.vertices[i];
            clipScratch_[i] = {view.projection.WorldToView(v.position), v.color, v.uv};
        }
        DrawCommand command;
        ProjectTriangles(view.projection, clipScratch_, geometry_.indices, command);
        const PixelRect& viewport = view.projection.Viewport();
        if (!Shows(command, viewport))
            continue;
        command.texture = geometry_.texture;
        float distance = view.projection.SortDistance(renderer.SortPoint());
        command.sortKey = DrawOrder{view.stage, renderer.SortingLayer(), renderer.SortingOrder(),
                                    DrawOrder::TailForDistance(distance)}
                              .Key();
        command.sourceId = object.InstanceId();
        // A camera that covers the whole screen needs no clip rectangle; a partial one must not
        // draw beyond its viewport.
        if (!view.camera->Rect().Full())
            command.clip = {true, viewport.x, viewport.y, viewport.width, viewport.height, {}};
        // Applied last, so the material works on a command whose texture, key and clip are already
        // set.
        if (const MaterialPtr& material = renderer.GetMaterial())
            material->Apply(command);
        renderer.visible_ = true;
        out.Add(std::move(command));
    }
}

void RenderSystem::BuildDrawList(ScreenSize screen, DrawList& out) {
    out.Clear();
    std::vector<CameraView> views;
    for (Camera* camera : Camera::AllCameras()) {
        // Counts the views kept so far, so a camera skipped for an empty viewport uses up no
        // stage: if the second of three is skipped, the others get stages 0 and 1. Cameras beyond
        // the last stage share it.
        int stage = std::min(static_cast<int>(views.size()), DrawOrder::kLastCameraStage);
        CameraView view{camera, stage, camera->ProjectionFor(screen)};
        const PixelRect& viewport = view.projection.Viewport();
        if (viewport.width <= 0 || viewport.height <= 0)
            continue;
        if (camera->ClearFlags() == CameraClearFlags::SolidColor)
            out.Add(ClearQuad(view));
        views.push_back(std::move(view));
    }
    // By index: a renderer's geometry code could enable or disable others.
    const auto& renderers = RenderRegistry::Renderers();
    // The size is read again on each pass, so a renderer enabled by another's geometry code is
    // reached in this same frame.
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        renderers[i]->visible_ = false;
        AddRenderer(*renderers[i], views, out);
    }
    DrawContext context(out, screen, views);
    // A copy, because contributors may add or remove entries while drawing; one added now waits
    // for the next frame.
    std::vector<IDrawContributor*> contributors = RenderRegistry::Contributors();
    for (IDrawContributor* contributor : contributors) {
        // One that an earlier contributor removed this frame is skipped.
        const auto& current = RenderRegistry::Contributors();
        if (std::find(current.begin(), current.end(), contributor) != current.end())
            contributor->ContributeDraw(context);
    }
    // Commands were added renderer by renderer, across cameras; only sorting brings each stage's
    // commands together.
    out.Sort();
}

void RenderSystem::DrawFrame() {
    ScreenSize screen = backend_->OutputSize();
    // Built even for an empty screen, so contributors still run and the visibility flags and
    // LastDrawList are refreshed.
    BuildDrawList(screen, list_);
    if (screen.Empty())
        return;  // a minimised window: nothing to draw into
    // Black shows wherever no camera clears and nothing is drawn.
    backend_->BeginFrame(screen, Color::Black());
    backend_->Draw(list_);
    backend_->Present();
}

TexturePtr RenderSystem::CaptureScreen() {
    auto texture = std::make_shared<Texture>();
    texture->SetName("Screen capture");
    if (!CaptureScreen(*texture))
        return nullptr;
    return texture;
}

bool RenderSystem::CaptureScreen(Texture& into) {
    Image image;
    // On failure the caller's texture is left untouched, because the picture is read into a
    // separate image first.
    if (!backend_->Capture(image) || image.Empty())
        return false;
    into.Replace(std::move(image));
    return true;
}

}  // namespace engine
