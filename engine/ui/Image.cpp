/*
 * Builds the triangles that show a sprite, or part of one, over a UI rectangle. Setters store a
 * value and mark the vertices dirty, and the layout too where the preferred size depends on it;
 * geometry comes later, when OnPopulateMesh fits the drawing rectangle and hands it to the builder
 * for the current type. Positions run y up while texture coordinates run y down, and Vertex
 * converts between them. Pixel sizes are divided by PixelsPerUnit to become canvas units. Sliced
 * and Tiled read the sprite without a check and rely on OnPopulateMesh to have turned away a
 * missing one.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

constexpr float kEpsilon = 1e-4f;

// Where a ray from inside (or on the edge of) a rectangle leaves it.
Vec2 Exit(const Rect& r, Vec2 from, float degrees) {
    float a = degrees * kDeg2Rad;
    Vec2 u{std::cos(a), std::sin(a)};
    float t = std::numeric_limits<float>::max();
    // Distance along the ray to the vertical side it heads for; the next block does the same for
    // the horizontal one, and the nearer hit wins. From (50, 25) in a 100 by 50 rectangle at 45
    // degrees the distances are about 70.7 and 35.4, so the ray leaves at (75, 50). A component
    // near zero is skipped, as dividing by it would blow up the distance.
    if (u.x > kEpsilon)
        t = std::min(t, (r.XMax() - from.x) / u.x);
    else if (u.x < -kEpsilon)
        t = std::min(t, (r.x - from.x) / u.x);
    if (u.y > kEpsilon)
        t = std::min(t, (r.YMax() - from.y) / u.y);
    else if (u.y < -kEpsilon)
        t = std::min(t, (r.y - from.y) / u.y);
    if (t == std::numeric_limits<float>::max())
        t = 0;
    // Rounding can put a start on the edge slightly outside, which makes t negative; the clamp
    // keeps the point from moving backwards.
    return from + u * std::max(0.0f, t);
}

float Wrap360(float degrees) {
    // fmod keeps the sign of its argument, so -90 is still -90 here and becomes 270 on the next
    // line.
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360 : d;
}

}  // namespace

void Image::Changed() {
    SetVerticesDirty();
}

void Image::SetSprite(SpritePtr sprite) {
    if (sprite == sprite_)
        return;
    sprite_ = std::move(sprite);
    SetVerticesDirty();
    // The preferred size is read from the sprite, so the layout has to run again as well as the
    // mesh.
    SetLayoutDirty();
}

void Image::SetType(ImageType t) {
    type_ = t;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Image::SetPreserveAspect(bool v) {
    preserveAspect_ = v;
    Changed();
}

void Image::SetFillCenter(bool v) {
    fillCenter_ = v;
    Changed();
}

void Image::SetFillMethod(FillMethod m) {
    fillMethod_ = m;
    Changed();
}

void Image::SetFillAmount(float amount) {
    amount = Clamp01(amount);
    // Compared after clamping, so setting 1.2 on a full image costs no rebuild.
    if (amount == fillAmount_)
        return;
    fillAmount_ = amount;
    Changed();
}

void Image::SetFillClockwise(bool v) {
    fillClockwise_ = v;
    Changed();
}

void Image::SetFillOrigin(int origin) {
    // Stored as given, since its meaning depends on the fill method; Filled clamps it before the
    // radial lookup.
    fillOrigin_ = origin;
    Changed();
}

void Image::SetPixelsPerUnitMultiplier(float m) {
    // PixelsPerUnit is used as a divisor, so this factor is kept above zero.
    ppuMultiplier_ = std::max(0.01f, m);
    SetVerticesDirty();
    SetLayoutDirty();
}

// A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 pixels cover
// 32 canvas units. Without a sprite or a canvas, 100 stands in for the absent figure.
float Image::PixelsPerUnit() const {
    float spritePpu = sprite_ ? sprite_->PixelsPerUnit() : 100;
    Canvas* canvas = GetCanvas();
    float reference = canvas ? canvas->ReferencePixelsPerUnit() : 100;
    return spritePpu / reference * ppuMultiplier_;
}

float Image::PreferredWidth() const {
    if (!sprite_)
        return 0;
    // These types adapt to the size they are given, so they ask for room for the borders alone: 10
    // and 10 pixels at 2 pixels per unit make 10 units, and no borders make 0.
    if (type_ == ImageType::Sliced || type_ == ImageType::Tiled)
        return (sprite_->Border().left + sprite_->Border().right) / PixelsPerUnit();
    return sprite_->Rect().width / PixelsPerUnit();
}

float Image::PreferredHeight() const {
    if (!sprite_)
        return 0;
    if (type_ == ImageType::Sliced || type_ == ImageType::Tiled)
        return (sprite_->Border().bottom + sprite_->Border().top) / PixelsPerUnit();
    return sprite_->Rect().height / PixelsPerUnit();
}

void Image::SetNativeSize() {
    auto* rt = GetRectTransform();
    if (!rt || !sprite_)
        return;
    float ppu = PixelsPerUnit();
    // Both anchors go to one point so that the size delta is the size itself and not an addition
    // to a stretch between anchors.
    rt->SetAnchors(rt->AnchorMin(), rt->AnchorMin());
    rt->SetSizeDelta({sprite_->Rect().width / ppu, sprite_->Rect().height / ppu});
}

Vec4 Image::SpriteUv() const {
    return sprite_ ? sprite_->Uv() : Vec4{0, 0, 1, 1};
}

Rect Image::DrawingRect() const {
    Rect r = GetRectTransform()->GetRect();
    if (!preserveAspect_ || !sprite_ || sprite_->Rect().width <= 0 || sprite_->Rect().height <= 0 ||
        r.width <= 0 || r.height <= 0)
        return r;
    Vec2 pivot = GetRectTransform()->Pivot();
    // A square sprite in a 200 by 100 rectangle has ratio 1 against 2, so the width drops to 100;
    // with a pivot of 0.5 the left edge moves right by 50 and the image stays centred.
    float spriteRatio = sprite_->Rect().width / sprite_->Rect().height;
    float rectRatio = r.width / r.height;
    // Shrinks the longer side, keeping the pivot where it was.
    if (spriteRatio > rectRatio) {
        float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

// A vertex at a point of the drawing rectangle, its texture coordinate interpolated over the sprite.
UIVertex Image::Vertex(const Rect& r, Vec4 uv, Vec2 p) const {
    float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    // Measured from the top edge down, because y grows upwards while texture coordinates start at
    // the top. A rectangle without height gets 0 instead of a division by zero.
    float ty = r.height != 0 ? (r.YMax() - p.y) / r.height : 0;
    UIVertex v;
    v.position = {p.x, p.y, 0};
    v.color = GetColor();
    v.uv0 = {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
    return v;
}

void Image::OnPopulateMesh(VertexHelper& mesh) {
    if (!GetRectTransform())
        return;
    // A filled image still needs its bar or wedge cut when it has no sprite, so it goes on with
    // the full texture range from SpriteUv; the other types become the base class's plain
    // rectangle.
    if (!sprite_ && type_ != ImageType::Filled) {
        Graphic::OnPopulateMesh(mesh);
        return;
    }
    Rect r = DrawingRect();
    switch (type_) {
        case ImageType::Simple:
            Simple(mesh, r);
            break;
        case ImageType::Sliced:
            Sliced(mesh, r);
            break;
        case ImageType::Tiled:
            Tiled(mesh, r);
            break;
        case ImageType::Filled:
            Filled(mesh, r);
            break;
    }
}

void Image::Simple(VertexHelper& mesh, const Rect& r) const {
    Vec4 uv = SpriteUv();
    mesh.AddQuad(Vertex(r, uv, {r.x, r.YMax()}), Vertex(r, uv, {r.XMax(), r.YMax()}),
                 Vertex(r, uv, {r.XMax(), r.y}), Vertex(r, uv, {r.x, r.y}));
}

void Image::Sliced(VertexHelper& mesh, const Rect& r) const {
    if (!sprite_->Border().Any()) {
        Simple(mesh, r);
        return;
    }
    // The scale 1 / PixelsPerUnit turns border widths in pixels into canvas units.
    NineSliceMesh nine =
        BuildNineSlice(*sprite_, r.x, r.y, r.XMax(), r.YMax(), 1 / PixelsPerUnit(), fillCenter_);
    for (std::size_t i = 0; i < nine.positions.size(); ++i) {
        UIVertex v;
        v.position = {nine.positions[i].x, nine.positions[i].y, 0};
        v.color = GetColor();
        v.uv0 = nine.uvs[i];
        mesh.AddVert(v);
    }
    // The indices go in unshifted, so this relies on the mesh being empty when it starts.
    for (std::size_t i = 0; i + 2 < nine.indices.size(); i += 3)
        mesh.AddTriangle(nine.indices[i], nine.indices[i + 1], nine.indices[i + 2]);
}

void Image::Tiled(VertexHelper& mesh, const Rect& r) const {
    float ppu = PixelsPerUnit();
    float tileW = sprite_->Rect().width / ppu, tileH = sprite_->Rect().height / ppu;
    if (tileW <= 0 || tileH <= 0 || r.width <= 0 || r.height <= 0)
        return;
    // Bounded so that a tiny sprite on a huge rectangle cannot flood the mesh.
    const int maxTiles = 16384;
    int across = static_cast<int>(std::ceil(r.width / tileW)),
        down = static_cast<int>(std::ceil(r.height / tileH));
    // The product is formed in 64 bits because two int counts can overflow an int. Past the limit
    // the sprite is stretched once over the rectangle instead.
    if (static_cast<long long>(across) * down > maxTiles) {
        Simple(mesh, r);
        return;
    }
    Vec4 uv = SpriteUv();
    // Tiles start at the top-left corner; the last column and row are cut.
    for (int j = 0; j < down; ++j) {
        float top = r.YMax() - j * tileH, bottom = std::max(r.y, top - tileH);
        for (int i = 0; i < across; ++i) {
            float left = r.x + i * tileW, right = std::min(r.XMax(), left + tileW);
            // Texture coordinates are taken against the full tile, so a cut tile shows part of the
            // sprite and is not squeezed. With a width of 100 and tiles 32 wide there are 4
            // columns; the last runs from 96 to 100 and shows the first 4/32 of the sprite's
            // width.
            Rect tile{left, top - tileH, tileW, tileH};
            mesh.AddQuad(Vertex(tile, uv, {left, top}), Vertex(tile, uv, {right, top}),
                         Vertex(tile, uv, {right, bottom}), Vertex(tile, uv, {left, bottom}));
        }
    }
}

void Image::Filled(VertexHelper& mesh, const Rect& r) const {
    if (fillAmount_ <= 0)
        return;
    Vec4 uv = SpriteUv();
    switch (fillMethod_) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            // Vertex is given the whole rectangle r, so a growing bar uncovers the sprite rather
            // than stretching it. At width 200 and amount 0.25 from the right, the part is 50 wide
            // and begins 150 from the left edge.
            Rect part = r;
            if (fillMethod_ == FillMethod::Horizontal) {
                part.width = r.width * fillAmount_;
                if (fillOrigin_ == FillOrigin::kRight)
                    part.x = r.XMax() - part.width;
            } else {
                part.height = r.height * fillAmount_;
                if (fillOrigin_ == FillOrigin::kTop)
                    part.y = r.YMax() - part.height;
            }
            mesh.AddQuad(Vertex(r, uv, {part.x, part.YMax()}), Vertex(r, uv, {part.XMax(), part.YMax()}),
                         Vertex(r, uv, {part.XMax(), part.y}), Vertex(r, uv, {part.x, part.y}));
            return;
        }
        case FillMethod::Radial90:
        case FillMethod::Radial180:
        case FillMethod::Radial360: {
            // Per origin: the point the wedge turns round (fractions of the rectangle) and the angle the
            // clockwise sweep starts at; counter-clockwise sweeps start at the other end of the range.
            struct Pivot {
                Vec2 at;
                float clockwiseStart;
            };
            static const Pivot corners[4] = {{{0, 0}, 90}, {{0, 1}, 0}, {{1, 1}, 270}, {{1, 0}, 180}};
            static const Pivot edges[4] = {
                {{0.5f, 0}, 180}, {{0, 0.5f}, 90}, {{0.5f, 1}, 0}, {{1, 0.5f}, 270}};
            static const Pivot centre[4] = {
                {{0.5f, 0.5f}, 270}, {{0.5f, 0.5f}, 0}, {{0.5f, 0.5f}, 90}, {{0.5f, 0.5f}, 180}};
            float range = fillMethod_ == FillMethod::Radial90    ? 90.0f
                          : fillMethod_ == FillMethod::Radial180 ? 180.0f
                                                                 : 360.0f;
            const Pivot* table = range == 90 ? corners : range == 180 ? edges : centre;
            // The clamp keeps an origin outside 0 to 3 from reading past the table.
            const Pivot& p = table[std::clamp(fillOrigin_, 0, 3)];
            // The table holds clockwise starts. Round the bottom-left corner that sweep falls from
            // 90 to 0, so the opposite one starts at 90 - 90 = 0 and climbs to 90. A full turn
            // starts at the same angle both ways.
            float start = fillClockwise_ || range == 360 ? p.clockwiseStart : p.clockwiseStart - range;
            Radial(mesh, r, {r.x + r.width * p.at.x, r.y + r.height * p.at.y}, start, range);
            return;
        }
    }
}

// The part of the rectangle swept from startDegrees through fillAmount of sweepDegrees round the
// centre (clockwise: decreasing angles), as a fan of triangles.
void Image::Radial(VertexHelper& mesh, const Rect& r, Vec2 centre, float startDegrees,
                   float sweepDegrees) const {
    float sweep = sweepDegrees * fillAmount_;
    float direction = fillClockwise_ ? -1.0f : 1.0f;
    // Outline points of the wedge, each with the angle swept before it is reached. On a square,
    // half a clockwise turn from the bottom (270 degrees) sweeps 180: the bottom-left corner comes
    // at 45 and the top-left at 135, while those at 225 and 315 are left out. That makes four
    // outline points and three triangles.
    std::vector<std::pair<float, Vec2>> points;
    points.emplace_back(0.0f, Exit(r, centre, startDegrees));
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    for (const Vec2& k : corners) {
        Vec2 d = k - centre;
        // For Radial90 one corner is the centre itself and has no direction to measure.
        if (std::abs(d.x) < kEpsilon && std::abs(d.y) < kEpsilon)
            continue;
        float along = Wrap360((std::atan2(d.y, d.x) * kRad2Deg - startDegrees) * direction);
        // Corners at either end of the sweep are dropped, since the two Exit points already cover
        // them.
        if (along > kEpsilon && along < sweep - kEpsilon)
            points.emplace_back(along, k);
    }
    // The start point stays in front and the end point is added after sorting, so both ends keep
    // their places.
    std::sort(points.begin() + 1, points.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    points.emplace_back(sweep, Exit(r, centre, startDegrees + direction * sweep));
    Vec4 uv = SpriteUv();
    // Indices are absolute, so the fan is shifted past vertices already in the mesh. The centre is
    // at base and n outline points follow at base + 1 to base + n, which is why the loop below
    // stops at n - 1.
    auto base = static_cast<std::uint32_t>(mesh.CurrentVertCount());
    mesh.AddVert(Vertex(r, uv, centre));
    for (const auto& point : points)
        mesh.AddVert(Vertex(r, uv, point.second));
    for (std::uint32_t i = 1; i < points.size(); ++i) {
        // The same turning sense as the quads of the other image types.
        if (fillClockwise_)
            mesh.AddTriangle(base, base + i, base + i + 1);
        else
            mesh.AddTriangle(base, base + i + 1, base + i);
    }
}

void RawImage::OnPopulateMesh(VertexHelper& mesh) {
    if (auto* rt = GetRectTransform()) {
        // The quad takes two corners, not a size: an x of 0.5 with a width of 0.5 becomes 0.5 to
        // 1, the right half of the texture.
        AddRectQuad(mesh, rt->GetRect(),
                    {uvRect_.x, uvRect_.y, uvRect_.x + uvRect_.width, uvRect_.y + uvRect_.height});
    }
}

}  // namespace engine::ui
