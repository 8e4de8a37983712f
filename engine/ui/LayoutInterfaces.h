#pragma once

namespace engine::ui {

// Something that reports how large it wants to be. The rebuild asks children before parents:
// first every CalculateLayoutInputHorizontal, later every CalculateLayoutInputVertical (so heights
// may depend on widths). A negative value means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    // Among several elements on one object the highest priority with an opinion wins.
    virtual int LayoutPriority() const { return 0; }
};

// Something that sets rectangles in the layout passes, parents before children: every
// SetLayoutHorizontal after the horizontal inputs, every SetLayoutVertical after the vertical ones.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that drives its children; layout marks bubble up through chains of these.
class ILayoutGroup : public ILayoutController {};

// A controller that drives its own rectangle; it runs before the groups on the same object.
class ILayoutSelfController : public ILayoutController {};

// An object whose element says so is left out of its parent's layout group.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

}  // namespace engine::ui
