/*
 * Builds an object template's instance by handing its factory name to TemplateRegistry.
 */
#include "engine/content/ContentAssets.h"

#include "engine/core/Templates.h"

namespace engine::content {

GameObject* ObjectTemplate::Instantiate(GameObject* parent) const {
    return TemplateRegistry::Instantiate(factoryName, parent);
}

}  // namespace engine::content
