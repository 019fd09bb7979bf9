#pragma once
// Shared pieces of the designer tests: the keyboard classes registered, and
// the main window's services with scripted boxes and a recording debug log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clavo/designer/DesignerServices.h"
#include "clavo/designer/DesignerUi.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/designer/inspector/ObjectInspector.h"
#include "clavo/designer/scripts/ScriptEditView.h"
#include "clavo/model/keyboard/Defaults.h"

namespace clavo::designer::testing {

// Records what the property editors ask of the editing windows.
class RecordingEditorWindows : public EditorWindows {
 public:
  void OpenCaptionEditor(model::TqnKBControl& object, model::TqnKBCaptionList& list) override {
    captionEditors.push_back({&object, &list});
  }
  void OpenIndicatorEditor(model::TqnKBKeyboard& keyboard) override { indicatorEditors.push_back(&keyboard); }
  void OpenKeystrokeEditor(model::TqnKBKey& key) override { keystrokeEditors.push_back(&key); }
  bool EditSound(model::TqnKBSound& sound) override {
    soundEdits.push_back(&sound);
    return confirmSound;
  }
  ScriptEditorAccess* GetScriptEditor() override { return scriptEditor; }

  std::vector<std::pair<model::TqnKBControl*, model::TqnKBCaptionList*>> captionEditors;
  std::vector<model::TqnKBKeyboard*> indicatorEditors;
  std::vector<model::TqnKBKey*> keystrokeEditors;
  std::vector<model::TqnKBSound*> soundEdits;
  bool confirmSound = false;
  ScriptEditorAccess* scriptEditor = nullptr;
};

// The bytes of code-page lines, for comparing with a table of literals.
inline std::vector<std::string> lineBytes(const std::vector<AnsiString>& lines) {
  std::vector<std::string> out;
  for (const AnsiString& line : lines) out.push_back(line.bytes());
  return out;
}

// The script editor's view as a plain list of lines.
class RecordingScriptEditView : public ScriptEditView {
 public:
  std::vector<AnsiString> Lines() const override { return lines; }
  void ShowLines(const std::vector<AnsiString>& l) override { lines = l; }
  void AppendLines(const std::vector<AnsiString>& l) override { lines.insert(lines.end(), l.begin(), l.end()); }
  void PutCaret(int line, int column) override {
    caret = line;
    caretColumn = column;
  }
  void SetColouring(const TLanguageSettings* s) override { colouring = s; }
  void SetErrorNotice(const std::string& text) override { notice = text; }

  std::vector<AnsiString> lines;
  int caret = -1;
  int caretColumn = -1;
  const TLanguageSettings* colouring = nullptr;
  std::string notice;
};

// The script editor as the event rows see it.
class RecordingScriptEditor : public ScriptEditorAccess {
 public:
  model::TqnKBKeyboard* EditedKeyboard() const override { return keyboard; }
  std::vector<std::string> GetProcList(const std::vector<std::string>& params) override {
    asked.push_back(params);
    return procs;
  }
  void GotoProcedure(const std::vector<std::string>& params, const std::string& name) override {
    jumps.push_back({params, name});
  }
  void Show() override { ++shown; }

  model::TqnKBKeyboard* keyboard = nullptr;
  std::vector<std::string> procs;
  std::vector<std::vector<std::string>> asked;
  std::vector<std::pair<std::vector<std::string>, std::string>> jumps;
  int shown = 0;
};

class FakeServices : public DesignerServices {
 public:
  FakeServices();
  ~FakeServices() override;
  TDesignTool Tool() const override { return tool; }
  bool ToolLocked() const override { return locked; }
  void SetTool(TDesignTool t) override { tool = t; }
  model::TqnKBDefaults& SystemDefaults() override { return *systemDefaults; }
  std::vector<AnsiString>& DebugLines() override { return debugLines; }
  DesignerUi& Ui() override { return ui; }
  void PasteKeyboard(const std::string& text) override { pastedKeyboards.push_back(text); }
  std::vector<DesignSurface*> SurfaceWindows() override { return windows; }
  void RunNewPage() override { ++newPageRuns; }
  EditorWindows& Editors() override { return editors; }
  ObjectInspector& PropEditor() override;
  ObjectInspector* PropEditorIfCreated() override { return inspector.get(); }

  TDesignTool tool = dtSelect;
  bool locked = false;
  std::unique_ptr<model::TqnKBDefaults> systemDefaults;
  std::vector<AnsiString> debugLines;
  ScriptedDesignerUi ui;
  std::vector<std::string> pastedKeyboards;
  std::vector<DesignSurface*> windows;
  int newPageRuns = 0;
  RecordingEditorWindows editors;
  // The inspector's two grids without a window.
  designlib::TqnPropertyEditor inspectorProps, inspectorEvents;
  std::unique_ptr<ObjectInspector> inspector;
};

// A test with a 400 x 300 keyboard document.
class DesignerTest : public ::testing::Test {
 protected:
  DesignerTest();
  ~DesignerTest() override;

  // A left-button drag in root coordinates with a few steps between.
  void drag(Point from, Point to, model::TShiftState shift = 0);
  void click(Point at, model::TShiftState shift = 0);
  // Draws an object with a tool.
  model::TControl* draw(TDesignTool tool, Rect band);

  FakeServices services_;
  std::unique_ptr<KeyboardDocument> doc_;
};

// Types a value into a row of a grid, as the in-place editor does.
void TypeInRow(designlib::TqnPropertyEditor& grid, const std::string& row, const std::string& text);

// The names of the objects, in the order given.
std::vector<std::string> namesOf(const std::vector<model::TControl*>& objects);

}  // namespace clavo::designer::testing
