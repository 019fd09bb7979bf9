#pragma once
// Keys and pointer buttons the X server still holds down. A client that ends
// between a press it faked and the release leaves the key down for everyone:
// it repeats into whatever window has the focus and swallows the next press
// of that key. The X test fixtures release whatever is down before a test
// and fail the test that left something down.
#include <chrono>
#include <string>

typedef struct _XDisplay Display;

namespace clavo::x11::testing {

// What the server holds down ("a (keycode 38), button 1"); empty when
// nothing is.
std::string heldInput(Display* display);

// Releases every key and button the server holds down, through XTest, and
// says what was down (empty when nothing was).
std::string releaseHeldInput(Display* display);

// For a fixture's SetUp: releases what an earlier test left down, and says
// so on the output.
void releaseInputLeftBefore(Display* display);

// For a fixture's TearDown: releases what the test left down, and fails
// the test when it left something. Releases the test or its program faked
// last are waited for up to `settle`.
void expectNothingLeftDown(Display* display, std::chrono::milliseconds settle = std::chrono::seconds(60));

}  // namespace clavo::x11::testing
