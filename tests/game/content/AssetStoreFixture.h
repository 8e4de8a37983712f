#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FakeContentService.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "game/content/AssetStore.h"
#include "game/frame/SaveManagement.h"

// A game data asset as the event and banner lists are: JSON text parsed by the type itself.
struct NumberList {
    static constexpr std::string_view kAssetTypeName = "NumberList";
    std::vector<int> numbers;
    static std::optional<NumberList> FromJson(std::string_view json, std::string& error);
};

class TaskHost : public engine::Component {};

// The asset store over a scripted content service on the headless engine, with a configured save
// store for the loading locks.
class AssetStoreFixture : public testing::Test {
protected:
    using Kind = engine::content::FakeContentService::Kind;
    using TextRef = std::shared_ptr<AssetStore::AssetRef<engine::content::TextAsset>>;

    AssetStoreFixture();

    bool LockSet(const std::string& key) { return SaveManagement::LoadBool(LockKey(key), false); }
    bool LockPresent(const std::string& key) { return SaveManagement::HasKey(LockKey(key)); }
    static std::string LockKey(const std::string& key) { return "AssetStore:LoadingLock:" + key; }
    // The content service's load operations of a key, oldest first.
    std::vector<std::shared_ptr<engine::content::ContentOperation>> LoadsOf(const std::string& key) const;
    int WarningCount(std::string_view text) const;

    engine::MemoryPreferenceStore store_;
    engine::HeadlessRunner runner_;
    std::shared_ptr<engine::content::FakeContentService> service_;
    engine::LogCapture log_;
    TaskHost* host_ = nullptr;
};
