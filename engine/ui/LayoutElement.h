/*
 * One component here reports stored sizes for its object, and the other resizes its own rectangle
 * during the layout passes. Setters store the value and then mark the layout without comparing it
 * with the old one, so setting an equal value marks again. Nothing is resized in a setter; the
 * change shows after the next rebuild. Enabling and disabling mark too, because the rebuild counts
 * only enabled components.
 */
#pragma once

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Sizes set by hand for the parent's layout group; -1 leaves a value to the other elements. Its
// priority (1) is above that of images, texts and groups (0).
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool IgnoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool v) {
        ignoreLayout_ = v;
        SetDirty();
    }
    float MinWidth() const override { return minWidth_; }
    float MinHeight() const override { return minHeight_; }
    float PreferredWidth() const override { return preferredWidth_; }
    float PreferredHeight() const override { return preferredHeight_; }
    float FlexibleWidth() const override { return flexibleWidth_; }
    float FlexibleHeight() const override { return flexibleHeight_; }
    int LayoutPriority() const override { return priority_; }
    void SetMinSize(float width, float height) {
        minWidth_ = width;
        minHeight_ = height;
        SetDirty();
    }
    void SetPreferredSize(float width, float height) {
        preferredWidth_ = width;
        preferredHeight_ = height;
        SetDirty();
    }
    void SetFlexibleSize(float width, float height) {
        flexibleWidth_ = width;
        flexibleHeight_ = height;
        SetDirty();
    }
    void SetLayoutPriority(int p) {
        priority_ = p;
        SetDirty();
    }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void SetDirty();

    bool ignoreLayout_ = false;
    // Negative values are skipped when sizes are combined, but 0 is an opinion: a minimum of 0 at
    // priority 1 beats a 50 at priority 0.
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int priority_ = 1;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle, per axis, to the minimum or preferred size of the elements on it.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    FitMode HorizontalFit() const { return fit_[0]; }
    FitMode VerticalFit() const { return fit_[1]; }
    void SetHorizontalFit(FitMode m) {
        fit_[0] = m;
        SetDirty();
    }
    void SetVerticalFit(FitMode m) {
        fit_[1] = m;
        SetDirty();
    }
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    // A change of size from elsewhere marks a rebuild, so that Fit can restore the fitted size.
    void OnRectTransformDimensionsChange() override { SetDirty(); }

private:
    void Fit(int axis);
    void SetDirty();

    // Index 0 is horizontal and 1 vertical, as in Fit.
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine::ui
