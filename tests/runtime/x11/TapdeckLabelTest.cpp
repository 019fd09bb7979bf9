// Auto-sized labels in the Tapdeck program on a real X display: a label
// sizes itself to its text in the font as the screen draws it, and the
// caption of a version 1.x key stands in its row where the font's metrics
// put it.
#include "LegacyFiles.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/platform/Stream.h"
#include "clavo/qt/QtConvert.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include "TapdeckProcessFixture.h"

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;

constexpr unsigned long kWhite = 0xFFFFFF;

// The font's metrics as Qt gives them on this display, where Tapdeck
// measures and draws (the test's application object must exist).
QFontMetrics metricsOf(const char* family, int pixels) {
  clavo::Font font;
  font.name = AnsiString(family);
  font.height = -pixels;
  return QFontMetrics(qt::toQFont(font));
}

class TapdeckLabels : public runtime::testing::TapdeckProcessTest {
 protected:
  void SetUp() override {
    TapdeckProcessTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    static int argc = 3;
    static char name[] = "test", option[] = "-platform", platform[] = "xcb";
    static char* argv[] = {name, option, platform, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override {
    app_.reset();
    TapdeckProcessTest::TearDown();
  }

  // A part of the screen, row by row.
  struct Pixels {
    Rect area;
    std::vector<unsigned long> values;
    bool operator==(const Pixels& o) const { return values == o.values; }
  };

  // What the window shows in `part` (window coordinates) once the keyboard
  // is painted there: white shows, with something that is not white.
  Pixels shown(Window w, Rect part) {
    Pixels p{part, {}};
    eventually([&] {
      const Rect at = geometry(w);
      XImage* img =
          XGetImage(display_, DefaultRootWindow(display_), at.x + part.x, at.y + part.y, part.w, part.h, AllPlanes, ZPixmap);
      if (!img) return false;
      p.values.clear();
      for (int y = 0; y < part.h; ++y)
        for (int x = 0; x < part.w; ++x) p.values.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
      XDestroyImage(img);
      const auto white = std::count(p.values.begin(), p.values.end(), kWhite);
      return white > 0 && size_t(white) < p.values.size();
    });
    return p;
  }

  // The smallest rectangle (window coordinates) holding every pixel that is
  // not white, or that differs from `other` when that is given.
  static Rect inkOf(const Pixels& p, const Pixels* other = nullptr) {
    int left = p.area.w, top = p.area.h, right = -1, bottom = -1;
    for (int y = 0; y < p.area.h; ++y)
      for (int x = 0; x < p.area.w; ++x)
        if (const size_t i = size_t(y * p.area.w + x); other ? p.values[i] != other->values[i] : p.values[i] != kWhite) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return {p.area.x + left, p.area.y + top, right - left + 1, bottom - top + 1};
  }

  std::unique_ptr<QGuiApplication> app_;

  Window show(const std::string& file, const std::string& bytes) {
    const std::string path = (dir_ / file).string();
    writeFileAtomic(path, bytes);
    launch({path, "-p1"});
    return findTapdeck();
  }
};

// A white keyboard with two auto-sized labels on red and blue that were
// stored far larger than their text.
std::string twoLabels() {
  std::string text = "object Labels: TqnKBKeyboard\n  sHeight = 200\n  sWidth = 400\n  Color = clWhite\n";
  const char* labels[][4] = {{"Short", "10", "clRed", "'A'"}, {"Long", "200", "clBlue", "'Wg'\n      'A longer line'"}};
  for (const auto& l : labels)
    text += std::string("  object ") + l[0] + ": TqnKBLabel\n    pLeft = " + l[1] +
            "\n    pTop = 20\n    sHeight = 150\n    sWidth = 150\n    AutoSize = True\n"
            "    Bevel.Border = bvNone\n    Bevel.Inner = bvNone\n    Bevel.Outer = bvNone\n    Color = " +
            l[2] +
            "\n    Font.Height = -20\n    Font.Name = 'DejaVu Sans'\n    Lines.Strings = (\n      " + l[3] +
            ")\n    Transparent = False\n  end\n";
  return text + "end\n";
}

TEST_F(TapdeckLabels, AnAutoSizedLabelTakesTheSizeOfItsTextInTheScreensFont) {
  const QFontMetrics fm = metricsOf("DejaVu Sans", 20);
  const Window tapdeck = show("labels.kbt", twoLabels());
  ASSERT_NE(tapdeck, None);
  struct Case {
    const char* label;
    Rect area;  // where to look
    Rect expected;
  } cases[] = {
      // The widest line plus one pixel on each side, the lines' height plus one.
      {"Short", {0, 0, 190, 200}, {10, 20, fm.horizontalAdvance(QStringLiteral("A")) + 2, fm.height() + 1}},
      {"Long", {190, 0, 210, 200}, {200, 20, fm.horizontalAdvance(QStringLiteral("A longer line")) + 2, 2 * fm.height() + 1}},
  };
  for (const Case& c : cases) {
    const Rect ink = inkOf(shown(tapdeck, c.area));
    EXPECT_EQ((std::vector<int>{ink.x, ink.y, ink.w, ink.h}),
              (std::vector<int>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
        << c.label;
  }
}

TEST_F(TapdeckLabels, AVersion1CaptionStandsInItsRowWhereTheFontsMetricsPutIt) {
  // A white key of 100 x 100 at the top left whose one caption row holds
  // "Hi" in 12-point DejaVu Sans in its centre slot, the row at the top.
  legacy::V1Key key;
  key.rows = key.columns = 2;
  key.alignment = 0;
  legacy::V1Slot hi = legacy::TextSlot("Hi", 12);
  hi.font = "DejaVu Sans";
  key.captions = {legacy::V1Caption{std::array<legacy::V1Slot, 3>{legacy::V1Slot{}, hi, legacy::V1Slot{}}}};
  legacy::V1Page page;
  page.gridWidth = page.gridHeight = 50;
  page.keys = {key};
  legacy::V1File v1;
  v1.width = 200;
  v1.height = 100;
  v1.pages = {page};
  const std::string bytes = legacy::Write(v1);

  // Where the row puts the label: 12 points are 16 pixels, the row's height;
  // it starts half of that (its spacing) below the caption area's top at 2,
  // so it ends at 26. The label sits on the row's bottom, centred between 2
  // and 96 (the key's width less 4).
  const QFontMetrics fm = metricsOf("DejaVu Sans", 16);
  const int width = fm.horizontalAdvance(QStringLiteral("Hi")) + 2, height = fm.height() + 1;
  const int left = 2 + (96 - 2 - width) / 2, top = 26 - height;

  // The same keyboard with the caption placed there by hand, in the text
  // form, which keeps a caption's bounds as they are stored.
  model::RegisterKeyboardClasses();
  model::TqnKBKeyboard placed(nullptr);
  model::ReadKeyboardFileRuntime(placed, "old.kb1", bytes);
  auto* caption = dynamic_cast<model::TqnKBLabel*>(placed.FindComponentDeep("Label1"));
  ASSERT_NE(caption, nullptr);
  caption->SetBounds(left, top, width, height);

  const Rect keyArea{0, 0, 100, 100};
  Window tapdeck = show("placed.kbt", placed.SaveToTextString());
  ASSERT_NE(tapdeck, None);
  const Pixels expected = shown(tapdeck, keyArea);
  stop();
  tapdeck = show("old.kb1", bytes);
  ASSERT_NE(tapdeck, None);
  const Pixels imported = shown(tapdeck, keyArea);
  const Rect differs = inkOf(imported, &expected);
  EXPECT_TRUE(imported == expected) << "the pixels differ in " << differs.x << "," << differs.y << " " << differs.w
                                    << "x" << differs.h << "; the caption belongs at " << left << "," << top << " "
                                    << width << "x" << height;
}

}  // namespace
