// The shipped keyboard as a user first sees it: every caption fits its key
// in the font it asks for (measured with the real text measurer), no keys
// overlap on any page and all lie inside the keyboard, the keys users hold
// repeat, each keypad has Num Lock with its lamp, and a picture of each page
// is written under the build folder.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/VirtualKeys.h"
#include "clavo/qt/QtCanvas.h"
#include "clavo/qt/QtTextMeasurer.h"

namespace clavo::model {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class StandardKeyboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "runtime_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc, argv);
    RegisterKeyboardClasses();
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  void SetUp() override {
    kb.LoadFromTextString(readFile(CLAVO_SOURCE_DIR "/examples/standard.kbt"));
    pages = kb.GlobalPageControl();
    ASSERT_NE(pages, nullptr);
  }

  std::vector<TqnKBKey*> keysOf(TqnKBPage* page) {
    std::vector<TqnKBKey*> keys;
    for (TControl* c : page->controls())
      if (auto* k = dynamic_cast<TqnKBKey*>(c)) keys.push_back(k);
    return keys;
  }

  static inline QGuiApplication* app_ = nullptr;
  TqnKBKeyboard kb{nullptr};
  TqnKBPageControl* pages = nullptr;
};

TEST_F(StandardKeyboard, EveryCaptionFitsItsKeyInAFontTheSystemHas) {
  qt::QtTextMeasurer measurer;
  for (TqnKBPage* page : pages->Pages()) {
    for (TqnKBKey* key : keysOf(page)) {
      SCOPED_TRACE(key->Name());
      const Rect client = key->ClientRect();
      std::vector<Rect> taken;
      for (TqnKBStaticControl* caption : key->Caption()->items()) {
        const Rect r = caption->BoundsRect();
        // Inside the key's face, within its 2-pixel frame.
        EXPECT_TRUE(r.Left >= client.Left + 2 && r.Top >= client.Top + 2 && r.Right <= client.Right - 2 &&
                    r.Bottom <= client.Bottom - 2)
            << caption->Name() << " " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
        for (const Rect& other : taken) EXPECT_TRUE(r.intersected(other).isEmpty()) << caption->Name();
        taken.push_back(r);
        auto* label = dynamic_cast<TqnKBLabel*>(caption);
        if (!label || label->Lines()->Count() == 0) continue;
        const Font font = label->ScaledFont();
        EXPECT_EQ(QFontInfo(measurer.qFont(font)).family().toStdString(), font.name.bytes());
        int height = 0;
        for (int i = 0; i < label->Lines()->Count(); ++i) {
          std::string line = label->Lines()->Strings(i).bytes();
          // "&&" shows one ampersand.
          for (size_t p = line.find("&&"); p != std::string::npos; p = line.find("&&", p + 1)) line.erase(p, 1);
          const Size extent = measurer.textExtent(font, AnsiView(line));
          EXPECT_LE(extent.cx, r.width()) << "\"" << line << "\" is cut off";
          height += extent.cy;
        }
        EXPECT_LE(height, r.height()) << label->GetText().bytes();
      }
    }
  }
}

TEST_F(StandardKeyboard, KeysNeitherOverlapNorLeaveTheKeyboardOnAnyPage) {
  const Rect board{0, 0, kb.sWidth(), kb.sHeight()};
  for (TqnKBPage* page : pages->Pages()) {
    SCOPED_TRACE(page->Name());
    const std::vector<TqnKBKey*> keys = keysOf(page);
    int right = 0, bottom = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      const Rect a = keys[i]->BoundsRect();
      EXPECT_TRUE(a.intersected(board) == a) << keys[i]->Name();
      right = std::max(right, a.Right);
      bottom = std::max(bottom, a.Bottom);
      for (size_t j = i + 1; j < keys.size(); ++j)
        EXPECT_TRUE(a.intersected(keys[j]->BoundsRect()).isEmpty()) << keys[i]->Name() << " and " << keys[j]->Name();
    }
    if (page == pages->GetPage(0)) {
      // The keys fill the keyboard up to an even margin.
      EXPECT_EQ(board.Right - right, keys.front()->Left());
      EXPECT_EQ(board.Bottom - bottom, keys.front()->Top());
    }
  }
}

TEST_F(StandardKeyboard, HeldKeysRepeatAndEachKeypadHasNumLockWithItsLamp) {
  for (const char* name : {"KeyBackspace", "KeyDelete", "KeySpace", "KeyLeft", "KeyRight", "KeyUp", "KeyDown", "KeyA",
                           "KeyZ", "KeyM"}) {
    auto* key = dynamic_cast<TqnKBKey*>(kb.FindComponentDeep(name));
    ASSERT_NE(key, nullptr) << name;
    EXPECT_TRUE(key->Repeating()) << name;
  }
  for (TqnKBPage* page : pages->Pages()) {
    SCOPED_TRACE(page->Name());
    bool keypad = false, numLock = false;
    for (TqnKBKey* key : keysOf(page)) {
      const TqnKBKeyNode* head = key->Keystrokes()->Head();
      if (!head) continue;
      keypad |= head->VirtualKey() == VK_NUMPAD7;
      if (head->VirtualKey() != VK_NUMLOCK) continue;
      for (TqnKBStaticControl* c : key->Caption()->items())
        if (auto* lamp = dynamic_cast<TqnKBIndicator*>(c)) numLock |= lamp->IndState() && lamp->IndState()->IndNo() == -2;
    }
    // Each page has Num Lock with its lamp. Only the main page's digits are
    // the keypad's, which follow it; the numbers page's type digits either
    // way.
    EXPECT_TRUE(numLock);
    EXPECT_EQ(keypad, page == pages->GetPage(0));
  }
}

TEST_F(StandardKeyboard, PicturesOfEveryPage) {
  for (int i = 0; i < pages->PageCount(); ++i) {
    pages->SetActivePageIndex(i);
    QImage image(kb.sWidth(), kb.sHeight(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
      QPainter painter(&image);
      qt::QtCanvas canvas(painter);
      kb.SetBounds(0, 0, kb.sWidth(), kb.sHeight());
      kb.PaintTree(canvas);
    }
    const std::string file = std::string(CLAVO_BUILD_DIR) + "/standard-keyboard-" + pages->GetPage(i)->Name() + ".png";
    EXPECT_TRUE(image.save(QString::fromStdString(file))) << file;
    // The keyboard's colour frames the keys: nothing is left unpainted.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(Qt::magenta)) {
          ADD_FAILURE() << "unpainted at " << x << "," << y;
          return;
        }
  }
}

}  // namespace
}  // namespace clavo::model
