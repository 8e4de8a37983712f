#pragma once

#include <memory>
#include <string>

#include "engine/content/ContentAssets.h"
#include "engine/core/Component.h"
#include "game/content/AssetStore.h"

// Places one instance of a downloadable object template under its object when it starts, keeping
// the template's own local placement. A template that fails to load places nothing. The handle is
// held until the component is destroyed; the instance stays then.
class LoadFromReference : public engine::Component {
public:
    using TemplateRef = std::shared_ptr<AssetStore::AssetRef<engine::content::ObjectTemplate>>;

    // Set by the scene: the object template's content key.
    std::string reference;

    // The placed instance; none before it is placed, after a failed load, or once it is gone.
    engine::GameObject* Instance() const { return instance_.Get(); }
    const TemplateRef& AssetRef() const { return assetRef_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task Place();

    TemplateRef assetRef_;
    engine::Ref<engine::GameObject> instance_;
};
