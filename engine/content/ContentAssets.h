#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Sprite;

namespace content {

// What the typed loads of the content service produce (sprites load as engine::Sprite).

struct TextAsset {
    std::string key;
    std::string text;
};

// A data asset as stored: JSON text that the caller parses into its own type.
struct DataAsset {
    std::string key;
    std::string json;
};

// An object template: the key resolved to the name of a registered template factory.
struct ObjectTemplate {
    std::string key;
    std::string factoryName;

    // Builds one instance under `parent` (TemplateRegistry); nullptr when the factory is gone.
    GameObject* Instantiate(GameObject* parent = nullptr) const;
};

// A scene loaded by content key: the registered scene name it resolved to.
struct SceneAsset {
    std::string key;
    std::string sceneName;
};

// A sound bank's file as stored (Ogg Vorbis or WAV); the audio engine decodes it.
struct SoundBankData {
    std::string key;
    std::vector<std::uint8_t> bytes;
};

// A video's file: checked bytes, and the path of the checked file for players that stream it.
struct VideoClip {
    std::string key;
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
};

}  // namespace content
}  // namespace engine
