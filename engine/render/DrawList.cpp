#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::Sort() {
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const DrawCommand& a, const DrawCommand& b) { return a.sortKey < b.sortKey; });
}

}  // namespace engine
