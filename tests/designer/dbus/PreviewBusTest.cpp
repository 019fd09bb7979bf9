// PadForge's preview with Tapdeck reachable on a private session bus: Run
// shows the designed keyboard in a runtime with its menu off, Close runtime
// lets that runtime go, and a keyboard changed afterwards reaches the
// runtime of the next Run. The main window runs offscreen with the real
// preview port; the runtime is read back through the port's own object.
#include <QApplication>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BusFixture.h"
#include "DBusPreviewPort.h"
#include "DesignerFixtures.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "MainWindowDriver.h"
#include "clavo/automation/ResultTexts.h"
#include "clavo/automation/SoftkeysProxy.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Registry.h"

namespace clavo::designer::testing {
namespace {

using namespace std::chrono_literals;
using automation::testing::eventually;
using automation::testing::processGone;
namespace fs = std::filesystem;

class PreviewOverTheBus : public automation::testing::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    model::RegisterKeyboardClasses();
    RegisterDesignerClasses();
    dir_ = fs::path(std::getenv("XDG_DATA_HOME")) / "padforge";
    fs::create_directories(dir_);
    registry_ = std::make_unique<Registry>(RegistryPaths::inFolder(dir_.string()));
    setup_.ui = &ui_;
    setup_.preview = &port_;
    setup_.programPath = (dir_ / "PadForge").string();
    setup_.registry = registry_.get();
    main_ = std::make_unique<MainWindow>(setup_);
    main_->show();
  }
  void TearDown() override {
    if (main_) {
      ui_.boxAnswers.assign(20, BoxAnswer::No);
      main_->close();
      main_.reset();
      settleEvents();
    }
    port_.Disconnect();
    BusTest::TearDown();
  }

  void run(ActionId id) { triggerAction(*main_, id); }
  void drawKey(QPoint from, QPoint to) {
    run(ActionId::ToolsKey);
    dragMouse(&main_->Windows().GetActiveKeyboard()->View(), from, to);
    settleEvents();
  }
  std::u16string designed() {
    return ansiToUtf16(AnsiView(main_->Windows().GetActiveKeyboard()->Document().GetKeyboard()->SaveToTextString()));
  }
  // The runtime behind the open preview shows this keyboard with its menu
  // off; its process, remembered for the clean-up.
  pid_t expectShown(const std::u16string& keyboard) {
    automation::SoftkeysProxy* runtime = port_.Runtime();
    EXPECT_TRUE(runtime && !runtime->IsReleased());
    if (!runtime) return 0;
    const pid_t pid = pidOf(runtime->ServerName());
    remember(pid);
    std::int32_t menuOn = -1;
    EXPECT_EQ(runtime->get_MenuOn(&menuOn), com::S_OK);
    EXPECT_EQ(menuOn, 0);
    std::u16string shown;
    EXPECT_EQ(runtime->get_KeyboardAsText(&shown), com::S_OK);
    EXPECT_EQ(shown, keyboard);
    return pid;
  }

  fs::path dir_;
  std::unique_ptr<Registry> registry_;
  ScriptedDesignerUi ui_;
  // The Tapdeck built with the designer.
  DBusPreviewPort port_{RuntimeProgramPath("/no/such/folder/PadForge")};
  MainWindowSetup setup_;
  std::unique_ptr<MainWindow> main_;
};

TEST_F(PreviewOverTheBus, RunShowsTheDesignAndARunAfterCloseShowsItsChanges) {
  run(ActionId::FileNew);
  drawKey({20, 20}, {60, 60});
  run(ActionId::FileRun);
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front();
  ASSERT_TRUE(main_->Documents().RuntimeRunning());
  const std::u16string first = designed();
  ASSERT_NE(first.find(u"TqnKBKey"), std::u16string::npos);
  const pid_t firstRuntime = expectShown(first);
  ASSERT_NE(firstRuntime, 0);

  // Close runtime lets the object go; the runtime the bus started ends.
  run(ActionId::FileCloseRuntime);
  EXPECT_FALSE(main_->Documents().RuntimeRunning());
  EXPECT_EQ(port_.Runtime(), nullptr);
  EXPECT_TRUE(eventually([&] { return processGone(firstRuntime); }, 60s));

  // A second key, then Run again: the new runtime shows the changed design.
  drawKey({100, 20}, {140, 60});
  const std::u16string second = designed();
  ASSERT_NE(second, first);
  run(ActionId::FileRun);
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front();
  expectShown(second);

  // Run while open puts the changed keyboard into the same runtime.
  automation::SoftkeysProxy* same = port_.Runtime();
  drawKey({20, 100}, {60, 140});
  const std::u16string third = designed();
  ASSERT_NE(third, second);
  run(ActionId::FileRun);
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front();
  EXPECT_EQ(port_.Runtime(), same);
  expectShown(third);
}

TEST_F(PreviewOverTheBus, RunRegistersTheBuiltTapdeckAndStartsAgainAfterThePreviewWentAway) {
  // A session bus that knows no runtime.
  ASSERT_EQ(automation::testing::runTapdeck({"-UnregServer"}), 0);
  run(ActionId::FileNew);
  drawKey({20, 20}, {60, 60});
  run(ActionId::FileRun);
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front();
  const pid_t first = expectShown(designed());
  ASSERT_NE(first, 0);

  // The preview goes away (its window closed, or it ended): the next Run
  // shows the design in a new one instead of failing.
  kill(first, SIGTERM);
  ASSERT_TRUE(eventually([&] { return processGone(first); }, 60s));
  drawKey({100, 20}, {140, 60});
  run(ActionId::FileRun);
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front();
  EXPECT_TRUE(main_->Documents().RuntimeRunning());
  const pid_t second = expectShown(designed());
  EXPECT_NE(second, first);
}

TEST_F(PreviewOverTheBus, FailuresToReachARuntimeAreSentencesThatSayWhatToDo) {
  ASSERT_EQ(automation::testing::runTapdeck({"-UnregServer"}), 0);
  struct Case {
    const char* name;
    std::string program;  // the Tapdeck found with the designer
    const char* begins;
  };
  const Case cases[] = {
      {"none found", "", "Tapdeck, the keyboard runtime, was not found beside PadForge, and none is registered"},
      {"registering fails", "/bin/false", "Tapdeck (/bin/false) could not register itself on the session bus."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DBusPreviewPort port(c.program);
    try {
      port.Connect();
      ADD_FAILURE() << "connected";
    } catch (const Exception& e) {
      EXPECT_EQ(e.message().rfind(c.begins, 0), 0u) << e.message();
      EXPECT_EQ(e.message().find('$'), std::string::npos) << e.message();
    }
  }
  // A registration whose program has gone: the bus cannot start it.
  const fs::path services = fs::path(std::getenv("XDG_DATA_HOME")) / "dbus-1" / "services";
  fs::create_directories(services);
  std::ofstream(services / "Clavo.qnSoftkeys.service")
      << "[D-BUS Service]\nName=Clavo.qnSoftkeys\nExec=/no/such/folder/Tapdeck -Embedding\n";
  DBusPreviewPort port("");
  try {
    port.Connect();
    ADD_FAILURE() << "connected";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), automation::SoftkeysResultText(com::CO_E_SERVER_EXEC_FAILURE));
    EXPECT_EQ(e.message().rfind("Tapdeck, the keyboard runtime, could not be started", 0), 0u) << e.message();
  }
}

}  // namespace
}  // namespace clavo::designer::testing

// Qt's bus support and the designer's windows want an application object;
// it draws offscreen, also while ctest lists the cases.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
