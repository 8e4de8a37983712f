/*
 * Draws draw lists with an SDL renderer, either for a window or into a surface in memory. A frame
 * goes through BeginFrame, Draw and Present, after which Capture can read it back. Draw hands its
 * commands to Append, which gathers triangles with equal texture, clip and blend into one batch,
 * and Flush sends that batch to SDL. Window frames go to the texture target_ first where the
 * renderer supports it, because that copy can still be read after presenting. Uploaded textures
 * are cached by id and belong to the current renderer.
 */
#include "engine/sdl/SdlRenderBackend.h"

#include <cmath>
#include <cstring>

#include "engine/content/ImageCodec.h"
#include "engine/core/Log.h"
#include "engine/render/SoftClip.h"

namespace engine::sdl {
namespace {

SDL_BlendMode ToSdl(BlendMode blend) {
    switch (blend) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Opaque:
            return SDL_BLENDMODE_NONE;
        // Any other mode is drawn with ordinary alpha blending.
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

SDL_Color ToSdl(Color c) {
    return {ColorChannelByte(c.r), ColorChannelByte(c.g), ColorChannelByte(c.b), ColorChannelByte(c.a)};
}

// A pixel coordinate as an int, kept far inside the int range whatever the float held.
int PixelEdge(float value, bool roundUp) {
    constexpr float kLimit = 1e8f;
    // The negated comparisons also catch NaN, which fails both kinds of test and ends up here.
    // Converting such values to int directly would be undefined, and the limit leaves room for
    // ClipPixels to subtract two edges.
    if (!(value > -kLimit))
        return static_cast<int>(-kLimit);
    if (!(value < kLimit))
        return static_cast<int>(kLimit);
    return static_cast<int>(roundUp ? std::ceil(value) : std::floor(value));
}

// The whole pixels a clip covers (partly covered ones included).
SDL_Rect ClipPixels(const DrawClip& clip) {
    // A clip from 10.4 with width 5 ends at 15.4, so it covers pixels 10 up to 16 and is 6 wide.
    int x0 = PixelEdge(clip.x, false), y0 = PixelEdge(clip.y, false);
    int x1 = PixelEdge(clip.x + clip.width, true), y1 = PixelEdge(clip.y + clip.height, true);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateForWindow(SDL_Window* window, bool vsync,
                                                                    std::string& error) {
    if (!window) {
        error = "no window";
        return nullptr;
    }
    std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend());
    backend->window_ = window;
    // Target textures are requested because BeginFrame draws window frames into one.
    Uint32 flags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    backend->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!backend->renderer_) {
        Log::Warning(std::string("No accelerated SDL renderer (") + SDL_GetError() +
                     "); drawing in software");
        backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!backend->renderer_) {
        error = std::string("SDL could not create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // A renderer hint can make SDL hand out its software renderer even when asked for another.
    SDL_RendererInfo info{};
    // If the renderer cannot be queried it counts as software.
    backend->accelerated_ =
        SDL_GetRendererInfo(backend->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    return backend;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreen(ScreenSize size, std::string& error) {
    std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend());
    if (!backend->MakeOffscreenTarget(size, error))
        return nullptr;
    return backend;
}

bool SdlRenderBackend::MakeOffscreenTarget(ScreenSize size, std::string& error) {
    if (size.Empty()) {
        error = "an offscreen picture needs a size";
        return false;
    }
    // The RGBA32 format keeps bytes in R, G, B, A order on every platform, so Capture can copy
    // rows without converting them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("SDL could not create the offscreen picture: ") + SDL_GetError();
        return false;
    }
    // The new surface and renderer are both complete before the old ones are touched, so a failed
    // resize leaves the previous picture usable.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("SDL could not create the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    // Textures cannot move to another renderer. Emptying the cache makes Upload create them again
    // on the new one when they are next drawn.
    DropTextures();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);  // its textures go with it
    // The white texture was destroyed together with the old renderer, so White must make a fresh
    // one.
    white_ = nullptr;
    if (surface_)
        SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    // The new picture has had no frame yet, so Capture refuses until the next Present.
    framePresented_ = false;
    return true;
}

SdlRenderBackend::~SdlRenderBackend() {
    // Textures go before the renderer that owns them, and the surface goes last because the
    // software renderer draws into it.
    DropTextures();
    if (target_)
        SDL_DestroyTexture(target_);
    if (white_)
        SDL_DestroyTexture(white_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

std::string SdlRenderBackend::GraphicsApiName() const {
    return accelerated_ ? "SDL GPU" : "SDL Software";
}

std::string SdlRenderBackend::RendererName() const {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name)
        return info.name;
    return {};
}

ScreenSize SdlRenderBackend::OutputSize() const {
    if (surface_)
        return {surface_->w, surface_->h};
    // A minimised window reports an empty size, as does one whose output cannot be measured, so
    // callers can test Empty().
    int w = 0, h = 0;
    if (!window_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 ||
        (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED))
        return {};
    return {w, h};
}

bool SdlRenderBackend::ResizeOffscreen(ScreenSize size) {
    // Window backends have no surface and are refused here; their target follows the size given to
    // BeginFrame.
    if (!surface_)
        return false;
    std::string error;
    if (!MakeOffscreenTarget(size, error)) {
        Log::Error(error);
        return false;
    }
    return true;
}

void SdlRenderBackend::DropTextures() {
    for (auto& [id, entry] : textures_) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    }
    textures_.clear();
}

void SdlRenderBackend::DropUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache does not keep engine textures alive. Once the source is gone its entry is just
        // wasted memory, and as ids come from a rising counter, a later texture will not claim it.
        if (it->second.source.expired()) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderBackend::BeginFrame(ScreenSize size, Color clear) {
    DropUnusedTextures();
    framePresented_ = false;
    // A surface can be read directly, so only window frames need the extra texture.
    if (!surface_ && SDL_RenderTargetSupported(renderer_)) {
        if (!target_ || targetSize_ != size) {
            if (target_)
                SDL_DestroyTexture(target_);
            target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                        size.width, size.height);
            // On failure target_ is null, which makes the call below select the window itself.
            // Drawing still works, Capture returns false, and the next frame tries again.
            targetSize_ = target_ ? size : ScreenSize{};
            if (!target_)
                Log::Warning(std::string("No frame texture (") + SDL_GetError() +
                             "); frames cannot be captured");
        }
        SDL_SetRenderTarget(renderer_, target_);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    // Triangles that were gathered but not flushed in an earlier frame are discarded.
    batch_ = {};
    vertices_.clear();
    indices_.clear();
}

// Commands without a texture use this single white pixel. Multiplying by white leaves the vertex
// colour unchanged, so they can take the same path as textured ones.
SDL_Texture* SdlRenderBackend::White() {
    if (!white_) {
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        if (white_)
            SDL_UpdateTexture(white_, nullptr, pixel, 4);
    }
    return white_;
}

SDL_Texture* SdlRenderBackend::Upload(const TexturePtr& texture) {
    const Image& image = texture->Pixels();
    // SDL will read width × height × 4 bytes, so a shorter pixel buffer is rejected before it gets
    // that far.
    if (image.Empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return nullptr;
    // This creates an empty entry on first use, which is why the failure path below has to erase
    // it.
    UploadedTexture& entry = textures_[texture->Id()];
    if (entry.texture && entry.version == texture->Version())
        return entry.texture;
    // An SDL texture has a fixed size, so a resized image needs a new one; otherwise the existing
    // texture is updated in place.
    if (entry.texture && (entry.width != image.width || entry.height != image.height)) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          image.width, image.height);
        if (!entry.texture) {
            Log::Warning("Texture \"" + texture->Name() + "\" could not be uploaded: " + SDL_GetError());
            // After this, entry refers to nothing and must not be used. With the entry gone, the
            // next draw attempts the upload again.
            textures_.erase(texture->Id());
            return nullptr;
        }
        entry.width = image.width;
        entry.height = image.height;
        entry.source = texture;
    }
    SDL_UpdateTexture(entry.texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureScaleMode(
        entry.texture, texture->Filter() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Recording the version last is what lets the early return above skip the upload until Apply
    // or Replace raises it.
    entry.version = texture->Version();
    ++uploads_;
    return entry.texture;
}

// Sends the gathered triangles in one call using the state in batch_, then empties the buffers
// even when SDL reports an error, so a failed batch is not drawn again.
void SdlRenderBackend::Flush() {
    if (indices_.empty()) {
        // Vertices can be left without indices when the triangles of a command were all out of
        // range.
        vertices_.clear();
        return;
    }
    if (batch_.clip.enabled) {
        SDL_Rect rect = ClipPixels(batch_.clip);
        SDL_RenderSetClipRect(renderer_, &rect);
    } else {
        // SDL keeps the last clip rectangle, so a batch without a clip has to remove it.
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    SDL_SetTextureBlendMode(batch_.texture, ToSdl(batch_.blend));
    if (SDL_RenderGeometry(renderer_, batch_.texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size())) != 0) {
        Log::Warning(std::string("SDL could not draw triangles: ") + SDL_GetError());
    }
    vertices_.clear();
    indices_.clear();
}

void SdlRenderBackend::Append(const DrawCommand& command) {
    if (command.indices.empty() || command.vertices.empty())
        return;
    // Checks that need no texture come first, so a command that cannot show up does not cause an
    // upload.
    if (command.clip.enabled && (command.clip.width <= 0 || command.clip.height <= 0))
        return;  // clipped away entirely
    SDL_Texture* texture = command.texture ? Upload(command.texture) : White();
    if (!texture)
        return;
    DrawClip clip = command.clip;
    // SDL's clip is a hard rectangle, so softness plays no part here, and leaving it in could
    // split batches that are otherwise equal.
    clip.softness = {};
    BatchState state{texture, clip, command.blend};
    if (!(state == batch_)) {
        // The pending triangles belong to the old state, so they must be flushed before batch_ is
        // overwritten.
        Flush();
        batch_ = state;
    }
    const std::size_t count = command.vertices.size();
    // Indices count from the command's own first vertex and must be shifted in the shared buffer:
    // after one quad the base is 4, so 0, 1, 2 become 4, 5, 6.
    const int base = static_cast<int>(vertices_.size());
    for (const DrawVertex& v : command.vertices)
        vertices_.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    for (std::size_t i = 0; i + 2 < command.indices.size(); i += 3) {
        std::uint32_t a = command.indices[i], b = command.indices[i + 1], c = command.indices[i + 2];
        // A triangle with an index outside this command is skipped, since after shifting it could
        // point at another command's vertices.
        if (a < count && b < count && c < count) {
            indices_.insert(indices_.end(), {base + static_cast<int>(a), base + static_cast<int>(b),
                                             base + static_cast<int>(c)});
        }
    }
}

void SdlRenderBackend::Draw(const DrawList& list) {
    for (const DrawCommand& command : list.Commands()) {
        if (command.clip.Soft()) {
            // The list is const and ApplySoftClip rewrites its argument, so soft commands are cut
            // on a copy and the others avoid that cost.
            DrawCommand cut = command;
            ApplySoftClip(cut);
            Append(cut);
        } else {
            Append(command);
        }
    }
    // Nothing stays pending between lists, so the textures they used need not outlive this call on
    // the batch's account.
    Flush();
}

void SdlRenderBackend::Present() {
    Flush();
    if (target_ && !surface_) {
        // Selecting the window as target lets the finished frame be copied to it, stretched over
        // its whole area. Blending is off so that the frame's alpha does not mix in what the
        // window held before.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    // From here until the next BeginFrame or resize the picture is complete, and Capture accepts
    // it.
    framePresented_ = true;
}

bool SdlRenderBackend::Capture(Image& out) {
    if (!framePresented_)
        return false;
    if (surface_) {
        // SDL may queue drawing commands, so they are carried out before the surface's memory is
        // read.
        SDL_RenderFlush(renderer_);
        out = Image(surface_->w, surface_->h);
        if (SDL_MUSTLOCK(surface_))
            SDL_LockSurface(surface_);
        const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
        // Rows are copied one by one because the surface's pitch may be larger than width × 4,
        // while the image's rows are written at exactly that length.
        for (int y = 0; y < surface_->h; ++y)
            std::memcpy(out.Pixel(0, y), pixels + static_cast<std::size_t>(y) * surface_->pitch,
                        static_cast<std::size_t>(surface_->w) * 4);
        if (SDL_MUSTLOCK(surface_))
            SDL_UnlockSurface(surface_);
        return true;
    }
    if (!target_)
        return false;
    out = Image(targetSize_.width, targetSize_.height);
    // The window's own buffer is not dependable after presenting, so the frame is read from the
    // texture it was drawn into, and the window is made the target again afterwards.
    SDL_SetRenderTarget(renderer_, target_);
    int result =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (result != 0) {
        Log::Warning(std::string("SDL could not read the frame back: ") + SDL_GetError());
        // A failed read returns an empty image instead of partly filled pixels.
        out = Image();
        return false;
    }
    return true;
}

bool SdlRenderBackend::WriteFramePng(const std::filesystem::path& file, std::string& error) {
    Image frame;
    // Capture needs a presented frame, so this fails between BeginFrame and Present.
    if (!Capture(frame)) {
        error = "no frame has been drawn that could be read back";
        return false;
    }
    return content::WritePngFile(frame, file, error);
}

}  // namespace engine::sdl
