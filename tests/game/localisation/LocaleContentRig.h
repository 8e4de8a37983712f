#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/content/FakeContentService.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "game/frame/SaveManagement.h"

// The headless engine with a scripted content service behind the asset store, and the save store
// that keeps the store's loading locks.
class LocaleContentRig : public testing::Test {
protected:
    LocaleContentRig() : service_(std::make_shared<engine::content::FakeContentService>()) {
        SaveManagement::Configure(store_, "LocaleTestKey-0123456789ABCDEF!!", "LocaleTestIv-012");
        auto& app = runner_.GetApp();
        app.Services().Set<engine::content::IContentService>(service_);
        app.AddPhaseHook(engine::FramePhase::AsyncCompletions,
                         [service = service_.get()] { service->Pump(); });
    }

    engine::MemoryPreferenceStore store_;
    engine::HeadlessRunner runner_;
    std::shared_ptr<engine::content::FakeContentService> service_;
};
