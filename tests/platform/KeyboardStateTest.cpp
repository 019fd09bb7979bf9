/*
 * Checks two things. FakeKeyboardState's getKeyState reports a lock key's toggle as 1 and every
 * other key as 0. TypematicReadAtStart copies the delay and speed of the state it wraps when it is
 * built, but asks the wrapped state about lock keys on every call.
 */
#include <gtest/gtest.h>

#include "clavo/platform/FakeKeyboardState.h"
#include "clavo/platform/TypematicReadAtStart.h"
#include "clavo/platform/VirtualKeys.h"

using namespace clavo;

TEST(KeyboardState, GetKeyStateGivesEachLockKeysToggleInBitZeroAndNothingForOtherKeys) {
  FakeKeyboardState state;
  state.numLock = true;
  EXPECT_EQ(state.getKeyState(VK_NUMLOCK), 1);
  EXPECT_EQ(state.getKeyState(VK_CAPITAL), 0);
  EXPECT_EQ(state.getKeyState(VK_SCROLL), 0);
  state.numLock = false;
  state.capsLock = true;
  state.scrollLock = true;
  EXPECT_EQ(state.getKeyState(VK_NUMLOCK), 0);
  EXPECT_EQ(state.getKeyState(VK_CAPITAL), 1);
  EXPECT_EQ(state.getKeyState(VK_SCROLL), 1);
  EXPECT_EQ(state.getKeyState(VK_SHIFT), 0);
  EXPECT_EQ(state.getKeyState('A'), 0);
}

// The settings stay as they were when it was made; the lock keys follow
// the wrapped state.
TEST(KeyboardState, TypematicReadAtStartKeepsTheSettingsAndFollowsTheLockKeys) {
  auto fake = std::make_unique<FakeKeyboardState>();
  FakeKeyboardState& keys = *fake;
  keys.delay = 2;
  keys.speed = 7;
  // The wrapper now owns the fake. keys still refers to it, so the test can change the fake
  // afterwards and see which readings follow.
  TypematicReadAtStart state(std::move(fake));
  keys.delay = 0;
  keys.speed = 31;
  keys.capsLock = true;
  EXPECT_EQ(state.keyboardDelay(), 2);
  EXPECT_EQ(state.keyboardSpeed(), 7);
  EXPECT_TRUE(state.isToggled(LockKey::CapsLock));
  keys.capsLock = false;
  EXPECT_FALSE(state.isToggled(LockKey::CapsLock));
}
