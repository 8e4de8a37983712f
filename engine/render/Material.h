#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Material;

// Shaders are CPU-side effects here: each is a function run on every draw command made with a
// material of that shader, after the command's screen geometry is built.
using ShaderEffect = std::function<void(const Material& material, DrawCommand& command)>;

// Shaders by name. Built in:
//   "Default"  - vertex colours × "_Color"; "_MainTex" textures a command that has no texture.
//   "Additive" - the same, drawn with additive blending.
// Register more where the program starts (main thread, outside frames).
class ShaderRegistry {
public:
    static void Register(const std::string& name, ShaderEffect effect);
    static bool Has(const std::string& name);
    // nullptr when no such shader exists.
    static const ShaderEffect* Find(const std::string& name);
};

// A shader and its named float, colour and texture parameters. Renderers share materials through
// MaterialPtr, so a change of one parameter shows on every renderer that uses the material.
class Material {
public:
    // An unknown shader name logs a warning and the material draws as "Default".
    explicit Material(std::string shaderName = "Default");
    static std::shared_ptr<Material> Create(std::string shaderName = "Default");
    // An independent copy with the same shader and parameters.
    std::shared_ptr<Material> Clone() const;

    const std::string& ShaderName() const { return shaderName_; }
    // False when the name was not found and "Default" stands in.
    bool ShaderFound() const { return shaderFound_; }

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0) const;
    bool HasFloat(const std::string& name) const { return floats_.count(name) > 0; }
    // Integers are kept as floats, as shader parameters are.
    void SetInt(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(const std::string& name, int fallback = 0) const;

    void SetColor(const std::string& name, Color value) { colors_[name] = value; }
    Color GetColor(const std::string& name, Color fallback = Color::White()) const;
    bool HasColor(const std::string& name) const { return colors_.count(name) > 0; }

    void SetTexture(const std::string& name, TexturePtr texture) { textures_[name] = std::move(texture); }
    TexturePtr GetTexture(const std::string& name) const;
    bool HasTexture(const std::string& name) const { return textures_.count(name) > 0; }

    // "_Color" and "_MainTex", the parameters renderers and images use.
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    TexturePtr MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }

    // Runs the shader's effect on a command (Draw phase, by renderers and canvases).
    void Apply(DrawCommand& command) const;

private:
    std::string shaderName_;
    bool shaderFound_ = true;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, TexturePtr> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
