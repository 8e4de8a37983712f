#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One layer of a layered image document, as a platform reader hands it over. Positions are in
// document pixels from the document's top-left corner.
struct LayeredImageLayer {
    std::string name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Documents may leave a layer's visibility out; such layers count as shown.
    std::optional<bool> visible;
    // 0 (transparent) to 1 (opaque).
    float opacity = 1;
    // The layer's channels merged into interleaved samples, channelCount per pixel, rows top to
    // bottom: blue, green, red, then alpha as the fourth (channelCount 4) or fifth (channelCount 5)
    // sample; no alpha when channelCount is 3. Empty for layers without pixels (groups).
    int channelCount = 0;
    std::vector<std::uint8_t> samples;
    std::vector<LayeredImageLayer> children;

    bool HasPixels() const { return !samples.empty(); }
};

// A loaded layered image document (the design files artists make). The reader that fills it is a
// platform service; whoever holds the document disposes of it when done. Main thread.
class ILayeredImageDocument {
public:
    virtual ~ILayeredImageDocument() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The top-level layers, in document order.
    virtual const std::vector<LayeredImageLayer>& Layers() const = 0;
    // Releases what the reader holds; afterwards the document has no layers.
    virtual void Dispose() = 0;
};

}  // namespace engine
