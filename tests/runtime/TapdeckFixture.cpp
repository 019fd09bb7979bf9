/*
 * Gives each test a runtime window over fakes, with a registry in its own temporary folder that
 * the window keeps its settings in. SetUp registers the script classes and the keyboard component
 * classes so that keyboards built by tests can be written and read back. The window is built
 * lazily from services(): makeWindow discards any earlier window and resets the recording ports,
 * but keeps the registry, so a test can stop and start the program and see settings carried over.
 * TearDown destroys the window before the registry and the folder it works on.
 */
#include "TapdeckFixture.h"

#include <unistd.h>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/StaticControl.h"

namespace clavo::runtime::testing {

void TapdeckFixture::SetUp() {
  RegisterScriptClasses();
  // What the tests' keyboards hold, so they read back.
  for (const model::ClassInfo* cls :
       {&TqnKBRegion::staticClassInfo(), &model::TqnKBPanel::staticClassInfo(),
        &model::TqnKBStaticControl::staticClassInfo(), &model::TqnKBPageControl::staticClassInfo(),
        &model::TqnKBPage::staticClassInfo()})
    model::RegisterClass(*cls);
  // The process id and the test name make the folder unique, so tests running in parallel or one
  // after another never share a registry.
  dir = std::filesystem::temp_directory_path() /
        ("clavo-tapdeck-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears anything an earlier run with the same name left behind, so each test starts with no
  // stored settings.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  registry = std::make_unique<Registry>(RegistryPaths::inFolder(dir.string()));
}

void TapdeckFixture::TearDown() {
  // The window goes first, because the services it was built with hold a raw pointer to the
  // registry.
  windowPtr.reset();
  registry.reset();
  std::filesystem::remove_all(dir);
}

TfrmTapdeck& TapdeckFixture::makeWindow() {
  windowPtr.reset();
  // The ports are reset together with the window, so the recorded state and calls belong to the
  // new window only.
  ports.reset();
  windowPtr = std::make_unique<TfrmTapdeck>(services());
  windowPtr->HsScript()->SetRunBudget(runBudget);
  return *windowPtr;
}

TapdeckServices TapdeckFixture::services() {
  TapdeckServices s;
  s.variant = variant;
  s.ports = ports.ports();
  s.screens = &screens;
  s.keyboardState = &keys;
  s.registry = registry.get();
  s.clock = &clock;
  s.files = &files;
  // These callbacks capture the fixture, which outlives every window because TearDown and
  // makeWindow reset the window first.
  s.fileExists = [this](const std::string& f) { return existingFiles.count(f) > 0; };
  s.sendRepeat = [this](model::TqnKBKeyboard&, int count) { repeatsSent.push_back(count); };
  s.printError = [this](const std::string& message) { printed.push_back(message); };
  s.timerRunBudget = timerRunBudget;
  s.host.player = &player;
  return s;
}

void TapdeckFixture::finish() {
  // FormDestroy runs the program's own exit path, which is what writes the settings that a later
  // makeWindow and start read back.
  window().FormDestroy();
  windowPtr.reset();
}

RegKey TapdeckFixture::settingsKey() {
  RegKey k;
  // createKey is expected to open the settings key, or create it when it is missing, so tests can
  // write values before a start.
  registry->createKey(RootKey::CurrentUser, "\\Software\\Quillon\\Clavo", KEY_ALL_ACCESS, k);
  return k;
}

}  // namespace clavo::runtime::testing
