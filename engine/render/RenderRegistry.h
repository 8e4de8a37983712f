#pragma once

#include <vector>

namespace engine {

class Camera;
class Renderer;
class IDrawContributor;

// What the render system draws each frame: the enabled cameras and renderers on active objects,
// and the registered draw contributors (UI canvases). Cameras and renderers enter and leave it
// themselves in OnEnable / OnDisable; contributors add and remove themselves. Main thread only;
// each list keeps the order of entry.
class RenderRegistry {
public:
    static void AddCamera(Camera* camera);
    static void RemoveCamera(Camera* camera);
    static const std::vector<Camera*>& Cameras();

    static void AddRenderer(Renderer* renderer);
    static void RemoveRenderer(Renderer* renderer);
    static const std::vector<Renderer*>& Renderers();

    // A contributor stays registered until removed; adding it twice keeps one entry.
    static void AddContributor(IDrawContributor* contributor);
    static void RemoveContributor(IDrawContributor* contributor);
    static const std::vector<IDrawContributor*>& Contributors();
};

}  // namespace engine
