#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/IContentService.h"

// What the asset store needs to know of an asset type: how it loads, and its simple name for errors.
// Engine asset types load as themselves. A game data asset type (an event list, a banner list) loads
// as the JSON text of a data asset and parses it with its own FromJson:
//
//   struct EventList {
//       static constexpr std::string_view kAssetTypeName = "EventList";
//       static std::optional<EventList> FromJson(std::string_view json, std::string& error);
//   };
template <class T>
struct AssetTraits;

template <class T>
concept JsonDataAsset = requires(std::string_view json, std::string& error) {
    { T::kAssetTypeName } -> std::convertible_to<std::string_view>;
    { T::FromJson(json, error) } -> std::same_as<std::optional<T>>;
};

template <class T>
struct EngineAssetTraits {
    using Loaded = T;
    static std::shared_ptr<const T> Convert(const std::shared_ptr<const T>& loaded, std::string& /*error*/) {
        return loaded;
    }
};

template <>
struct AssetTraits<engine::Sprite> : EngineAssetTraits<engine::Sprite> {
    static constexpr std::string_view kTypeName = "Sprite";
};
template <>
struct AssetTraits<engine::content::ObjectTemplate> : EngineAssetTraits<engine::content::ObjectTemplate> {
    static constexpr std::string_view kTypeName = "ObjectTemplate";
};
template <>
struct AssetTraits<engine::content::TextAsset> : EngineAssetTraits<engine::content::TextAsset> {
    static constexpr std::string_view kTypeName = "TextAsset";
};
template <>
struct AssetTraits<engine::content::DataAsset> : EngineAssetTraits<engine::content::DataAsset> {
    static constexpr std::string_view kTypeName = "DataAsset";
};
template <>
struct AssetTraits<engine::content::SoundBankData> : EngineAssetTraits<engine::content::SoundBankData> {
    static constexpr std::string_view kTypeName = "SoundBankData";
};
template <>
struct AssetTraits<engine::content::VideoClip> : EngineAssetTraits<engine::content::VideoClip> {
    static constexpr std::string_view kTypeName = "VideoClip";
};

template <JsonDataAsset T>
struct AssetTraits<T> {
    using Loaded = engine::content::DataAsset;
    static constexpr std::string_view kTypeName = T::kAssetTypeName;
    // A document that does not parse makes the load a failure; `error` says why.
    static std::shared_ptr<const T> Convert(const std::shared_ptr<const Loaded>& loaded, std::string& error) {
        if (!loaded)
            return nullptr;
        std::optional<T> parsed = T::FromJson(loaded->json, error);
        if (!parsed)
            return nullptr;
        return std::make_shared<const T>(std::move(*parsed));
    }
};
