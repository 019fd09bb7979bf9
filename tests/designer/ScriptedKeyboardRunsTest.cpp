// A keyboard whose script was extended in the designer's script editor runs
// in Tapdeck on a real X display: the procedure the editor appended from the
// shipped template, with a line added to its body, is called when the key
// is pressed (it paints the key blue).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DesignerFixtures.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/scripts/ScriptEditorLogic.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/scripting/ScriptHost.h"
#include "clavo/vbscript/VBScriptEngine.h"

// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include "TapdeckProcessFixture.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace clavo;
using clavo::x11::testing::eventually;

// One red key filling a 200x100 keyboard, its press bound to a procedure
// the script does not have yet.
constexpr const char* kKeyboard =
    "object Scripted: TqnKBKeyboard\n"
    "  sHeight = 100\n  sWidth = 200\n  ScriptLanguage = 'VBScript'\n"
    "  KeyboardScript.Strings = (\n    'Dim Presses')\n"
    "  object Key1: TqnKBKey\n"
    "    pLeft = 0\n    pTop = 0\n    sHeight = 100\n    sWidth = 200\n    Color = clRed\n"
    "    OnKeyPressed = Key1KeyPressed\n"
    "  end\n"
    "end\n";

class ScriptedKeyboardRuns : public runtime::testing::TapdeckProcessTest {
 protected:
  unsigned long pixel(int x, int y) { return screenPixel(x, y); }
};

TEST_F(ScriptedKeyboardRuns, AProcedureAppendedInTheScriptEditorRunsWhenTheKeyIsPressed) {
  const std::string source = (dir_ / "scripted.kbt").string();
  std::ofstream(source) << kKeyboard;
  const std::string saved = (dir_ / "scripted.clavo").string();
  {
    designer::RegisterDesignerClasses();
    vbscript::registerEngine();
    designer::testing::FakeServices services;
    designer::KeyboardDocument doc(services, 100, 100);
    ASSERT_TRUE(model::LoadKeyboardFileDesigner(*doc.GetKeyboard(), source, &doc.Defaults()));
    doc.HookAll();

    designer::TDesignerOptions options(nullptr);
    ASSERT_TRUE(designer::LoadOptions(options, SHIPPED_OPTIONS));
    designer::testing::RecordingScriptEditView view;
    designer::ScriptEditorLogic editor(options, services.debugLines, view);
    // The editor scripts run to their end however slow or loaded the
    // machine.
    editor.HsScript().SetRunBudget(std::chrono::milliseconds(0));
    editor.SetKeyboard(doc.GetKeyboard());
    editor.GotoProcedure("Key1KeyPressed", {"Sender"});
    ASSERT_EQ(view.lines.size(), 5u);
    // The caret waits in the new procedure's body, where the user types.
    ASSERT_GT(view.caret, 0);
    ASSERT_EQ(view.lines[size_t(view.caret) - 1], "Sub Key1KeyPressed(Sender)"_ansi);
    view.lines[size_t(view.caret)] = "  Sender.Color = &HFF0000"_ansi;
    editor.SetKeyboard(nullptr);  // writes the text back
    model::SaveKeyboardFile(*doc.GetKeyboard(), doc.Defaults(), saved);
    EXPECT_TRUE(services.debugLines.empty());
  }

  launch({saved, "-p1"});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  Rect g{};
  ASSERT_TRUE(eventually([&] {
    g = geometry(tapdeck);
    return g.w == 200 && pixel(g.x + 100, g.y + 50) == 0xFF0000;
  })) << std::hex << pixel(g.x + 100, g.y + 50);
  XTestFakeMotionEvent(display_, -1, g.x + 100, g.y + 50, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
  EXPECT_TRUE(eventually([&] { return pixel(g.x + 100, g.y + 50) == 0x0000FF; }))
      << std::hex << pixel(g.x + 100, g.y + 50);
}

}  // namespace
