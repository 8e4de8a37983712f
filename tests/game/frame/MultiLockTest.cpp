/*
 * Replays short strings of lock operations on a MultiLock and compares the remaining holds and the
 * number of callback calls. The count stops at zero, OnLock runs when it leaves zero and OnUnlock
 * when it comes back to zero. Two further tests cover a callback that unlocks again and a lock
 * without callbacks.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/frame/MultiLock.h"

namespace {

// Steps: 'L' Lock, 'U' Unlock, 'A' UnlockAll.
struct LockCase {
    const char* steps;
    int count;
    int onLockCalls;
    int onUnlockCalls;
};

class MultiLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(MultiLockTest, CountsHoldsAndCallsBackOnFirstLockAndLastUnlock) {
    const LockCase& c = GetParam();
    MultiLock lock("T");
    int locks = 0, unlocks = 0;
    lock.OnLock = [&] { ++locks; };
    lock.OnUnlock = [&] { ++unlocks; };
    for (const char* s = c.steps; *s; ++s) {
        switch (*s) {
            case 'L':
                lock.Lock();
                break;
            case 'U':
                lock.Unlock();
                break;
            case 'A':
                lock.UnlockAll();
                break;
        }
    }
    EXPECT_EQ(lock.Count(), c.count);
    EXPECT_EQ(lock.Locked(), c.count > 0);
    EXPECT_EQ(locks, c.onLockCalls);
    EXPECT_EQ(unlocks, c.onUnlockCalls);
}

// In "LLALU" the first L calls OnLock, the second only counts, A drops two holds with one
// OnUnlock, and the last L and U add one call each: count 0, calls 2 and 2. In "UUL" the early
// unlocks leave no debt, so L ends at 1.
INSTANTIATE_TEST_SUITE_P(Sequences, MultiLockTest,
                         ::testing::Values(LockCase{"LLU", 1, 1, 0}, LockCase{"LLUU", 0, 1, 1},
                                           LockCase{"U", 0, 0, 0}, LockCase{"UUL", 1, 1, 0},
                                           LockCase{"LUUL", 1, 2, 1}, LockCase{"LLLA", 0, 1, 1},
                                           LockCase{"A", 0, 0, 0}, LockCase{"LAAL", 1, 2, 1},
                                           LockCase{"LLALU", 0, 2, 2}),
                         [](const auto& info) { return std::string(info.param.steps); });

TEST(MultiLockCallbacks, AnUnlockCallbackThatUnlocksAgainLeavesTheCountAtZero) {
    MultiLock lock("T");
    int unlocks = 0;
    lock.OnUnlock = [&] {
        ++unlocks;
        // This runs while the count is already zero, so it must change nothing; calling back again
        // here would recurse without end.
        lock.Unlock();
    };
    lock.Lock();
    lock.Unlock();
    EXPECT_EQ(lock.Count(), 0);
    EXPECT_EQ(unlocks, 1);
    lock.Lock();
    EXPECT_EQ(lock.Count(), 1);
}

TEST(MultiLockCallbacks, WithoutCallbacksItStillCounts) {
    MultiLock lock("B");
    lock.Lock();
    lock.Unlock();
    lock.Unlock();
    EXPECT_EQ(lock.Count(), 0);
    EXPECT_EQ(lock.Name(), "B");
}

}  // namespace
