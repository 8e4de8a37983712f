#pragma once

#include "engine/core/Component.h"
#include "engine/core/Task.h"

// The base of a toast: once its object is active it stays DestroyDelay seconds, then removes itself.
class ToastControlBase : public engine::Component {
public:
    virtual float DestroyDelay() const = 0;

protected:
    void OnEnable() override;

private:
    engine::Task RemoveAfterDelay();
};
