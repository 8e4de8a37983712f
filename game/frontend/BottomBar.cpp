/*
 * Defines the shared lock and replaces it with a fresh one on static reset.
 */
#include "game/frontend/BottomBar.h"

#include "engine/core/Statics.h"

MultiLock BottomBar::BackLock{"B"};

namespace {
engine::StaticReset reset_([] { BottomBar::BackLock = MultiLock("B"); });
}  // namespace
