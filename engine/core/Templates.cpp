/*
 * Keeps one process-wide map from name to factory and builds an object by running the factory
 * found.
 */
#include "engine/core/Templates.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine {

std::map<std::string, TemplateFactory>& TemplateRegistry::Entries() {
    // Created on first use, so a Register call made while other globals are still being
    // initialised finds a live map.
    static std::map<std::string, TemplateFactory> entries;
    return entries;
}

void TemplateRegistry::Register(const std::string& name, TemplateFactory factory) {
    Entries()[name] = std::move(factory);
}

bool TemplateRegistry::Has(const std::string& name) {
    return Entries().count(name) > 0;
}

std::vector<std::string> TemplateRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, f] : Entries())
        names.push_back(name);
    return names;
}

GameObject* TemplateRegistry::Instantiate(const std::string& name, GameObject* parent) {
    auto it = Entries().find(name);
    if (it == Entries().end()) {
        Log::Error("Object template \"" + name + "\" is not registered");
        return nullptr;
    }
    // Stays alive until the factory has returned, so it also covers the children built there.
    ConstructionScope scope;
    return it->second(parent);
}

}  // namespace engine
