// The runtime's Qt window on the offscreen platform: its never-activated
// window settings, the keyboard painted and fed the pointer through the
// window, one script message box at a time, and a screenshot of the shipped
// keyboard as Tapdeck starts with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "QtScriptDialogs.h"
#include "StoredValueFiles.h"
#include "QtTapdeckWindow.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/Color.h"
#include "clavo/platform/Stream.h"
#include "clavo/runtime/KeyboardFilesPort.h"
#include "clavo/runtime/ScriptClasses.h"

namespace clavo::runtime {
namespace {

// Holds the window's first-paint fallback instead of arming a timer: the
// test fires it when it chooses.
struct HeldFallback {
  std::function<void()> fire;
  FirstPaintFallback arm() {
    return [this](QObject*, std::function<void()> f) { fire = std::move(f); };
  }
};

class QtTapdeckWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "runtime_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) app_ = new QApplication(argc, argv);
    RegisterScriptClasses();
  }
  // Font caches go with the application.
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  void SetUp() override {
    TapdeckServices s;
    s.ports = window.ports();
    s.screens = &screens;
    logic = std::make_unique<TfrmTapdeck>(std::move(s));
    window.attach(logic.get());
    ASSERT_TRUE(logic->FormCreate({}, false));
    window.attach(logic.get());
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w)) delete box;
    logic.reset();
  }

  // A new window as the program starts with the keyboard file on its
  // command line, read through `files`.
  bool startWithFile(ModelKeyboardFiles& files, const std::string& path) {
    model::RegisterKeyboardClasses();
    TapdeckServices s;
    s.ports = window.ports();
    s.screens = &screens;
    s.files = &files;
    s.fileExists = [](const std::string& f) { return std::filesystem::is_regular_file(f); };
    logic = std::make_unique<TfrmTapdeck>(std::move(s));
    window.attach(logic.get());
    const bool started = logic->FormCreate({path}, false);
    window.attach(logic.get());
    return started;
  }

  void press(QPoint local, QEvent::Type type, Qt::MouseButtons buttons) {
    const QPointF global = window.geometry().topLeft() + local;
    QMouseEvent e(type, QPointF(local), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &e);
  }

  static inline QApplication* app_ = nullptr;
  FakeScreens screens{{{{0, 0, 1280, 1024}, {0, 0, 1280, 1000}}}};
  HeldFallback fallback;
  QtTapdeckWindow window{fallback.arm()};
  std::unique_ptr<TfrmTapdeck> logic;
};

TEST_F(QtTapdeckWindowTest, NeverTakesTheFocus) {
  const Qt::WindowFlags flags = window.windowFlags();
  for (Qt::WindowType f : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
    EXPECT_TRUE(flags.testFlag(f)) << f;
  EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(window.testAttribute(Qt::WA_X11DoNotAcceptFocus));
  EXPECT_EQ(window.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(1280 - 262, 1000 - 6, 262, 6));
}

TEST_F(QtTapdeckWindowTest, PaintsTheKeyboardAndFeedsItThePointer) {
  model::TqnKBKeyboard* kb = logic->Keyboard();
  kb->SetBounds(0, 0, 120, 50);
  kb->SetColor(colors::clNavy);
  logic->KeyboardLoaded();
  EXPECT_EQ(window.geometry().size(), QSize(120, 50));
  const QImage image = window.grab().toImage();
  EXPECT_EQ(image.pixelColor(60, 25), QColor(0, 0, 0x80));

  std::vector<std::pair<int, int>> downs;
  kb->OnButtonDown = model::TPosEvent(this, [&](model::TObject*, int x, int y) { downs.emplace_back(x, y); });
  press({30, 20}, QEvent::MouseButtonPress, Qt::LeftButton);
  press({30, 20}, QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{30, 20}}));

  // A moveable keyboard follows a drag of its background.
  logic->Settings().SetPosition(uint8_t(kpMoveable));
  const QPoint start = window.geometry().topLeft();
  press({30, 20}, QEvent::MouseButtonPress, Qt::LeftButton);
  press({10, 5}, QEvent::MouseMove, Qt::LeftButton);
  press({10, 5}, QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_EQ(window.geometry().topLeft(), start + QPoint(-20, -15));
}

TEST_F(QtTapdeckWindowTest, StartsWithTheShippedKeyboardAtItsSizeInTheLowerRightCorner) {
  ModelKeyboardFiles files;
  ASSERT_TRUE(startWithFile(files, CLAVO_SOURCE_DIR "/examples/standard.kbt"));
  const model::TqnKBKeyboard* kb = logic->Keyboard();
  ASSERT_GT(kb->sWidth(), 262);
  EXPECT_EQ(window.geometry(), QRect(1280 - kb->sWidth(), 1000 - kb->sHeight(), kb->sWidth(), kb->sHeight()));
  const QImage image = window.grab().toImage();
  EXPECT_EQ(image.size(), QSize(kb->sWidth(), kb->sHeight()));
  EXPECT_TRUE(image.save(CLAVO_BUILD_DIR "/tapdeck-screenshot.png"));
  logic.reset();  // before the files it reads through
}

// Keyboards stored with values beyond the rule of stored geometry (a grid
// step of 0 or less, negative sizes, an edge far out, a 2.x file) start
// Tapdeck as the file on its command line: each loads with the value held
// and paints, its grid shown, without overflowing.
TEST_F(QtTapdeckWindowTest, StartsWithKeyboardsStoredBeyondTheRule) {
  ModelKeyboardFiles files;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("clavo-stored-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const clavo::testing::StoredValueFile& f : clavo::testing::StoredValueFiles()) {
    SCOPED_TRACE(f.what);
    const std::string path = (dir / f.name).string();
    writeFileAtomic(path, f.bytes);
    ASSERT_TRUE(startWithFile(files, path));
    model::TqnKBKeyboard* kb = logic->Keyboard();
    EXPECT_EQ(f.loaded(*kb), f.held);
    kb->SetShowGrid(true);
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.size(), QSize(kb->sWidth(), kb->sHeight()));
    EXPECT_TRUE(image.save(QString(CLAVO_BUILD_DIR "/tapdeck-stored-") + QString::fromStdString(f.name) + ".png"));
    logic.reset();  // before the files it reads through
  }
  std::filesystem::remove_all(dir);
}

TEST_F(QtTapdeckWindowTest, OneScriptMessageBoxAtATime) {
  logic->ScriptErrors().ReportScriptProblem("Error 13:Type mismatch");
  logic->ScriptErrors().ReportScriptProblem("Script function not found: Key1_Click");
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w)) boxes.push_back(box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0]->text().contains("Type mismatch"));
  EXPECT_TRUE(boxes[0]->text().contains("Key1_Click"));
  boxes[0]->done(QMessageBox::Ok);
  QCoreApplication::processEvents();
  logic->ScriptErrors().ReportScriptProblem("again");
  int open = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) ++open;
  EXPECT_EQ(open, 1);
}

TEST_F(QtTapdeckWindowTest, TheScriptMessageBoxStaysOnTheScreen) {
  for (int i = 0; i < 40; ++i)
    logic->ScriptErrors().ReportScriptProblem("Error " + std::to_string(i) + ":" + std::string(3000, 'w') + " " +
                                              std::string(300, '\n') + "x");
  QMessageBox* box = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
  ASSERT_NE(box, nullptr);
  QCoreApplication::processEvents();
  const QRect area = box->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(box->frameGeometry())) << area.width() << "x" << area.height() << " "
                                                   << box->frameGeometry().width() << "x"
                                                   << box->frameGeometry().height();
}

TEST_F(QtTapdeckWindowTest, ADocumentWithoutAnOpenerIsNotFound) {
  // A PATH without xdg-open, as on a desktop-less machine.
  const QByteArray path = qgetenv("PATH");
  const std::string empty = ::testing::TempDir() + "no-opener";
  std::filesystem::create_directories(empty);
  qputenv("PATH", QByteArray::fromStdString(empty));
  EXPECT_EQ(window.desktop().startProgram("open", "notes.pdf", {}, ""), DesktopPort::StartResult::NotFound);
  qputenv("PATH", path);
  EXPECT_EQ(window.desktop().startProgram("open", "/bin/true", {}, ""), DesktopPort::StartResult::Started);
}

TEST_F(QtTapdeckWindowTest, ShapeAndOpacity) {
  const Region shape = Region(Rect{0, 0, 262, 6}).subtracted(Region(Rect{0, 0, 20, 6}));
  window.setShape(&shape);
  EXPECT_FALSE(window.mask().contains(QPoint(5, 3)));
  EXPECT_TRUE(window.mask().contains(QPoint(25, 3)));
  window.setShape(nullptr);
  EXPECT_TRUE(window.mask().isEmpty());
  logic->Settings().SetBlend(-56);
  EXPECT_NEAR(window.windowOpacity(), 200 / 255.0, 0.01);
}

}  // namespace
}  // namespace clavo::runtime

namespace clavo::runtime {
namespace {

std::vector<std::string> visibleItems(const QMenu& menu) {
  std::vector<std::string> items;
  for (QAction* a : menu.actions())
    if (a->isVisible()) items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return items;
}

TEST_F(QtTapdeckWindowTest, TrayMenuFollowsVisibilityAndPages) {
  QMenu& menu = window.tray().menu();
  EXPECT_EQ(visibleItems(menu), (std::vector<std::string>{"&Move", "-", "&Hide", "-", "&Close"}));
  EXPECT_EQ(visibleItems(*menu.actions()[0]->menu()),
            (std::vector<std::string>{"&Upper left", "U&pper right", "&Center", "&Lower left", "L&ower right", "-",
                                      "&Anywhere", "&Moveable"}));
  logic->HideKeyboard();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(visibleItems(menu), (std::vector<std::string>{"&Move", "-", "&Show", "-", "&Close"}));

  window.tray().setPageMenu({"Letters", "A&B"});
  const std::vector<std::string> items = visibleItems(menu);
  ASSERT_EQ(items.at(1), "Select &page");
  // Page names are shown as they are, without accelerators.
  EXPECT_EQ(visibleItems(*menu.actions()[1]->menu()), (std::vector<std::string>{"Letters", "A&&B"}));
  window.tray().setPageMenu({});
  EXPECT_EQ(visibleItems(menu).at(1), "-");

  // The "Upper left" item places the window.
  menu.actions()[0]->menu()->actions()[0]->trigger();
  EXPECT_EQ(logic->Settings().Position(), kpUpperLeft);
  EXPECT_EQ(window.geometry().topLeft(), QPoint(0, 0));
}

}  // namespace
}  // namespace clavo::runtime

namespace clavo::runtime {
namespace {

TEST_F(QtTapdeckWindowTest, ScriptMessageBoxFollowsTheMsgBoxStyle) {
  com::ComPtr<QtScriptDialogs> dialogs(new QtScriptDialogs);
  QStringList seen;
  // vbYesNo + vbQuestion + vbDefaultButton2: the default button answers.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        for (QAbstractButton* b : box->buttons()) seen << (box->standardButton(b) == QMessageBox::Yes ? "Yes" : "other");
        seen << box->windowTitle();
        box->defaultButton()->click();
      }
  });
  std::int32_t answer = 0;
  ASSERT_EQ(dialogs->MessageBox(u"Go on?", 4 + 32 + 256, u"", &answer), com::S_OK);
  EXPECT_EQ(answer, 7);  // vbNo
  EXPECT_TRUE(seen.contains("Yes"));
  EXPECT_EQ(seen.size(), 3);
}

TEST_F(QtTapdeckWindowTest, ClosingAsksTheGuardOnceAndANoKeepsTheWindow) {
  ASSERT_TRUE(window.isVisible());
  int asked = 0;
  bool answer = false;
  window.setCloseGuard([&] {
    ++asked;
    return answer;
  });
  // Closed by the window manager, then by the tray menu or a close key.
  window.close();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.isVisible());
  logic->Close();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(window.isVisible());
  answer = true;
  logic->Close();
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(window.isVisible());
}

// What need not delay the keyboard runs once, after the window's first
// paint; a window that is not painted gets it when its fallback fires. The
// fallbacks are held, so the test alone decides whether one fires.
TEST_F(QtTapdeckWindowTest, TheLatePartOfTheStartFollowsTheFirstPaintOnce) {
  int runs = 0;
  window.afterFirstPaint([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 60000));
  window.repaint();
  QCoreApplication::processEvents();
  ASSERT_TRUE(fallback.fire);
  fallback.fire();
  EXPECT_EQ(runs, 1) << "a later paint or the fallback ran the work again";

  HeldFallback unpaintedFallback;
  QtTapdeckWindow unpainted(unpaintedFallback.arm());
  int late = 0;
  unpainted.afterFirstPaint([&] { ++late; });
  QCoreApplication::processEvents();
  EXPECT_EQ(late, 0);
  ASSERT_TRUE(unpaintedFallback.fire);
  unpaintedFallback.fire();
  EXPECT_EQ(late, 1);
  unpaintedFallback.fire();
  EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace clavo::runtime
