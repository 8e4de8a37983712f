/*
 * Keeps a process-wide table of named shader functions and applies them to draw commands. A
 * material stores its shader's name rather than the function, so each Apply looks the effect up
 * and runs it with the material's parameters. Names that cannot be resolved fall back to
 * "Default".
 */
#include "engine/render/Material.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

void TintAndTexture(const Material& material, DrawCommand& command) {
    Color tint = material.GetColor();
    if (tint != Color::White()) {
        for (DrawVertex& v : command.vertices)
            v.color = v.color * tint;
    }
    // A texture already on the command wins over the material's.
    if (!command.texture)
        command.texture = material.MainTexture();
}

std::map<std::string, ShaderEffect>& Shaders() {
    // Built on first use, so registering does not depend on the order in which static objects are
    // initialised.
    static std::map<std::string, ShaderEffect> shaders = {
        {"Default", TintAndTexture},
        {"Additive",
         [](const Material& material, DrawCommand& command) {
             TintAndTexture(material, command);
             command.blend = BlendMode::Additive;
         }},
    };
    return shaders;
}

}  // namespace

void ShaderRegistry::Register(const std::string& name, ShaderEffect effect) {
    // An existing name is replaced, the built-in ones included; materials already using it pick up
    // the new effect at their next Apply.
    Shaders()[name] = std::move(effect);
}

bool ShaderRegistry::Has(const std::string& name) {
    return Shaders().count(name) > 0;
}

const ShaderEffect* ShaderRegistry::Find(const std::string& name) {
    auto& shaders = Shaders();
    auto it = shaders.find(name);
    // The pointer stays valid while other shaders are added, because std::map does not move its
    // entries.
    return it == shaders.end() ? nullptr : &it->second;
}

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)) {
    if (!ShaderRegistry::Has(shaderName_)) {
        // Decided once, here: registering the name later does not change this material, and Clone
        // copies the flag.
        shaderFound_ = false;
        Log::Warning("Shader \"" + shaderName_ + "\" was not found; the material draws as \"Default\"");
    }
}

std::shared_ptr<Material> Material::Create(std::string shaderName) {
    return std::make_shared<Material>(std::move(shaderName));
}

std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

int Material::GetInt(const std::string& name, int fallback) const {
    auto it = floats_.find(name);
    // Rounds to the nearest integer instead of cutting off, so a stored 2.9999 reads as 3.
    return it == floats_.end() ? fallback : static_cast<int>(std::lround(it->second));
}

Color Material::GetColor(const std::string& name, Color fallback) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}

TexturePtr Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::Apply(DrawCommand& command) const {
    const ShaderEffect* effect = ShaderRegistry::Find(shaderFound_ ? shaderName_ : "Default");
    if (!effect)
        effect = ShaderRegistry::Find("Default");
    // Calling an empty std::function would throw, so an effect registered empty leaves the command
    // unchanged.
    if (effect && *effect)
        (*effect)(*this, command);
}

}  // namespace engine
