/*
 * Wires a scripted content service into a headless app and gives the asset store tests their
 * helpers for finding loads and counting warnings.
 */
#include "tests/game/content/AssetStoreFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>

std::optional<NumberList> NumberList::FromJson(std::string_view json, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // and so ends in the same error as a document of another shape.
    auto document = nlohmann::json::parse(json, nullptr, false);
    if (!document.is_array()) {
        error = "not a list";
        return std::nullopt;
    }
    NumberList list;
    for (const auto& item : document) {
        // A single item that is not an integer, such as 1.5, rejects the whole list.
        if (!item.is_number_integer()) {
            error = "not a number";
            return std::nullopt;
        }
        list.numbers.push_back(item.get<int>());
    }
    return list;
}

AssetStoreFixture::AssetStoreFixture() : service_(std::make_shared<engine::content::FakeContentService>()) {
    SaveManagement::Configure(store_, "AssetStoreTestKey-0123456789ABCD", "AssetStoreIv-012");
    auto& app = runner_.GetApp();
    app.Services().Set<engine::content::IContentService>(service_);
    // Operations finish when a frame pumps the service, so tests step the runner to see results.
    // The hook holds a raw pointer; service_ keeps the object alive even when a test clears the
    // app's services.
    app.AddPhaseHook(engine::FramePhase::AsyncCompletions, [service = service_.get()] { service->Pump(); });
    host_ = engine::GameObject::Create("host")->AddComponent<TaskHost>();
}

std::vector<std::shared_ptr<engine::content::ContentOperation>> AssetStoreFixture::LoadsOf(
    const std::string& key) const {
    std::vector<std::shared_ptr<engine::content::ContentOperation>> ops;
    for (const auto& started : service_->StartedOperations()) {
        if (started.kind == Kind::Load && started.key == key)
            ops.push_back(started.op);
    }
    return ops;
}

int AssetStoreFixture::WarningCount(std::string_view text) const {
    auto warnings = log_.Messages(engine::LogLevel::Warning);
    // Counts messages equal to the whole text, not those merely containing it.
    return static_cast<int>(std::count(warnings.begin(), warnings.end(), std::string(text)));
}
