#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Object templates are code: a factory builds the object (and its children) under a parent.
using TemplateFactory = std::function<GameObject*(GameObject* parent)>;

class TemplateRegistry {
public:
    static void Register(const std::string& name, TemplateFactory factory);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
    // Builds the template; Awake and OnEnable run once the whole object is built. An unknown name
    // logs an error and gives nullptr.
    static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);

private:
    static std::map<std::string, TemplateFactory>& Entries();
};

}  // namespace engine
