// Clipboard text pasted onto a keyboard in the designer. A text of which no
// object pastes must leave the keyboard exactly as it was; the objects that
// paste must land on the target, each with a name of its own, and the
// keyboard must still save and read back.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/designer/inspector/ObjectInspector.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/CodePage.h"

using namespace clavo;
using namespace clavo::designer;
using namespace clavo::model;

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

class Services : public DesignerServices {
 public:
  Services() : defaults_(nullptr) {}
  TDesignTool Tool() const override { return dtSelect; }
  bool ToolLocked() const override { return false; }
  void SetTool(TDesignTool) override {}
  TqnKBDefaults& SystemDefaults() override { return defaults_; }
  std::vector<AnsiString>& DebugLines() override { return lines_; }
  DesignerUi& Ui() override { return ui; }
  void PasteKeyboard(const std::string&) override {}
  std::vector<DesignSurface*> SurfaceWindows() override { return {}; }
  void RunNewPage() override {}
  EditorWindows& Editors() override { return editors_; }
  // No inspector is shown while pasting.
  ObjectInspector& PropEditor() override {
    if (!inspector_) inspector_ = std::make_unique<ObjectInspector>(props_, events_);
    return *inspector_;
  }
  ObjectInspector* PropEditorIfCreated() override { return inspector_.get(); }
  ScriptedDesignerUi ui;

 private:
  designlib::TqnPropertyEditor props_, events_;
  std::unique_ptr<ObjectInspector> inspector_;
  TqnKBDefaults defaults_;
  std::vector<AnsiString> lines_;
  // Pasting never opens an editing window.
  class NoEditors : public EditorWindows {
   public:
    void OpenCaptionEditor(TqnKBControl&, TqnKBCaptionList&) override {}
    void OpenIndicatorEditor(TqnKBKeyboard&) override {}
    void OpenKeystrokeEditor(TqnKBKey&) override {}
    bool EditSound(TqnKBSound&) override { return false; }
    ScriptEditorAccess* GetScriptEditor() override { return nullptr; }
  } editors_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterKeyboardClasses();
    return true;
  }();
  (void)registered;
  // Large texts only repeat what small ones reach.
  if (size > 8192) return 0;
  Services services;
  KeyboardDocument doc(services, 300, 200);
  doc.GetKeyboard()->LoadFromTextString(
      "object Keyboard: TqnKBKeyboard\n object Panel1: TqnKBPanel\n  object Key1: TqnKBKey\n  end\n end\nend\n");
  doc.HookAll();
  doc.SetZoom(2);
  auto* target = dynamic_cast<TControl*>(doc.GetKeyboard()->FindComponentDeep("Panel1"));
  doc.Selection().Select(target);
  const std::string before = doc.GetKeyboard()->SaveToBinaryString();
  services.ui.clipboard = std::string(reinterpret_cast<const char*>(data), size);
  doc.Clipboard().Paste();
  const std::string after = doc.GetKeyboard()->SaveToBinaryString();
  // What was pasted is selected; with nothing pasted, the keyboard is (or
  // the target still, when a whole keyboard went to a window of its own).
  const std::vector<TControl*> pasted = doc.Selection().Objects();
  const bool nothing = pasted.size() == 1 && (pasted[0] == doc.GetKeyboard() || pasted[0] == target);
  if (nothing && after != before) fail("a paste of nothing changed the keyboard");
  if (!nothing)
    for (TControl* c : pasted)
      if (c->Parent() != target) fail("a pasted object is not on the target");
  std::set<std::string> names;
  for (TControl* c : doc.AllObjects()) {
    if (c->Owner() != doc.GetKeyboard()) fail("a pasted object is not owned by the keyboard");
    if (!names.insert(upperCase(c->Name())).second) fail("two objects share a name");
  }
  TqnKBKeyboard copy(nullptr);
  copy.LoadFromBinaryString(after);
  return 0;
}
