#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/render/RenderBackend.h"

namespace engine::sdl {

// Draws the draw list with an SDL renderer through SDL_RenderGeometry. Two forms:
//   window:    SDL's accelerated renderer on a window ("SDL GPU"; SDL's software renderer, "SDL
//              Software", where no accelerated one exists). Frames are drawn into a target texture
//              and copied to the window, so a frame can be read back after it was presented.
//   offscreen: SDL's software renderer on an RGBA surface ("SDL Software"); needs no display.
// Textures are uploaded on first use and again when their version changes; commands with equal
// texture, clip and blend mode are drawn in one call; soft clips are cut on the CPU (ApplySoftClip).
// Texture coordinates reach SDL's software renderer as whole texels where it blits rectangles.
// Scalable render buffers are refused. Main thread only.
class SdlRenderBackend final : public IRenderBackend {
public:
    // nullptr and a reason when SDL cannot make a renderer for the window.
    static std::unique_ptr<SdlRenderBackend> CreateForWindow(SDL_Window* window, bool vsync,
                                                             std::string& error);
    static std::unique_ptr<SdlRenderBackend> CreateOffscreen(ScreenSize size, std::string& error);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    std::string GraphicsApiName() const override;
    ScreenSize OutputSize() const override;
    // Offscreen only: draw later frames at another size (false for a window, or when SDL fails).
    bool ResizeOffscreen(ScreenSize size);

    void BeginFrame(ScreenSize size, Color clear) override;
    void Draw(const DrawList& list) override;
    void Present() override;
    bool Capture(Image& out) override;
    // Writes the last presented frame as a PNG file; false and a reason when it cannot.
    bool WriteFramePng(const std::filesystem::path& file, std::string& error);

    // SDL's own name of the renderer in use ("opengl", "software", ...).
    std::string RendererName() const;
    // Textures currently uploaded (for tests of the upload cache).
    std::size_t UploadedTextureCount() const { return textures_.size(); }
    int TextureUploads() const { return uploads_; }

private:
    struct UploadedTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        std::weak_ptr<Texture> source;
    };
    struct BatchState {
        SDL_Texture* texture = nullptr;
        DrawClip clip;
        BlendMode blend = BlendMode::Alpha;
        bool operator==(const BatchState&) const = default;
    };

    SdlRenderBackend() = default;
    bool MakeOffscreenTarget(ScreenSize size, std::string& error);
    void DropTextures();
    void DropUnusedTextures();
    // nullptr when the texture cannot be uploaded.
    SDL_Texture* Upload(const TexturePtr& texture);
    SDL_Texture* White();
    void Append(const DrawCommand& command);
    void Flush();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen
    SDL_Texture* target_ = nullptr;   // window: the frame drawn
    // Plain-colour triangles are drawn with this 1 × 1 white texture: SDL's software renderer
    // ignores the blend mode of untextured triangles.
    SDL_Texture* white_ = nullptr;
    ScreenSize targetSize_;
    bool accelerated_ = false;
    bool framePresented_ = false;
    std::unordered_map<std::uint64_t, UploadedTexture> textures_;
    int uploads_ = 0;

    BatchState batch_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine::sdl
