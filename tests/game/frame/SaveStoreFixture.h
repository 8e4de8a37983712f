#pragma once

#include <gtest/gtest.h>

#include "engine/core/Statics.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "game/frame/SaveManagement.h"

// Test key texts only; tests/data/save_store_answers.sh derives the key and IV from them and
// computes the ciphertexts the tests expect with the openssl command line.
inline constexpr const char* kTestKeyText = "QuorvelTestKey-0123456789ABCDEF!";
inline constexpr const char* kTestIvText = "TestIv-fedcba987";

// The save store configured with the test keys over a memory store; every static is reset after.
class SaveStoreFixture : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SaveManagement::Configure(store_, kTestKeyText, kTestIvText)); }
    void TearDown() override { engine::StaticReset::ResetAll(); }

    engine::MemoryPreferenceStore store_;
};
