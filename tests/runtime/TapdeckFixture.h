#pragma once
// A runtime window over fakes: recording window ports on two monitors, a
// fake lock-key state and clock, a registry in a private folder and the
// stream keyboard files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>

#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/platform/FakeKeyboardState.h"
#include "clavo/platform/RecordingSoundPlayer.h"
#include "clavo/runtime/KeyboardFilesPort.h"
#include "clavo/runtime/RecordingWindowPorts.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/runtime/ScriptClasses.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime::testing {

using model::TqnKBRegion;

class TapdeckFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new window over the same fakes and registry (the next program start).
  TfrmTapdeck& makeWindow();
  // What makeWindow builds a window with: the fakes above.
  TapdeckServices services();
  bool start(const std::vector<std::string>& args, bool comStart = false) {
    return window().FormCreate(args, comStart);
  }
  TfrmTapdeck& window() { return windowPtr ? *windowPtr : makeWindow(); }
  // Ends the current window the way the program does.
  void finish();
  RegKey settingsKey();

  // The build of the window that makeWindow makes.
  TapdeckVariant variant = TapdeckVariant::Program;
  // The time budgets of its scripts and of its timer ticks' procedures.
  // The tests' scripts are not meant to be stopped: they run without one,
  // however slow or loaded the machine; a test that stops a script sets
  // its own.
  std::chrono::milliseconds runBudget{0}, timerRunBudget{0};
  std::filesystem::path dir;
  std::unique_ptr<Registry> registry;
  RecordingWindowPorts ports;
  RecordingSurface& surface = ports.surface;
  RecordingTray& tray = ports.tray;
  RecordingDesktop& desktop = ports.desktop;
  CallLog& calls = ports.calls;
  FakeScreens screens{{{{0, 0, 1280, 1024}, {0, 0, 1280, 1000}}, {{1280, 0, 2560, 1024}, {1280, 24, 2560, 1024}}}};
  FakeKeyboardState keys;
  RecordingSoundPlayer player;  // the program host's sound player
  FakeClock clock;
  ModelKeyboardFiles files;
  std::set<std::string> existingFiles;
  std::vector<int> repeatsSent;
  // What the window wrote to standard error.
  std::vector<std::string> printed;
  std::unique_ptr<TfrmTapdeck> windowPtr;
};

}  // namespace clavo::runtime::testing
