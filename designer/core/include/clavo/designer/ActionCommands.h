#pragma once
// What the designer's commands act on, and the command each row of the
// action table runs: the file commands, the frame's, the keypool's and the
// windows', the current tool, and the design window the Edit, View and Zoom
// commands act on.
#include <functional>

#include "clavo/designer/DesignTool.h"

namespace clavo::designer {

struct ActionInfo;
class DesignSurface;
class DesignerUi;
class KeyboardDocument;

// The commands of the File menu on keyboard files and the preview.
class DocumentCommands {
 public:
  virtual ~DocumentCommands() = default;
  virtual void NewDocument() = 0;
  virtual void OpenDocument() = 0;
  // False when nothing was saved (failed, or the name dialog cancelled).
  virtual bool SaveDocument() = 0;
  virtual bool SaveDocumentAs() = 0;
  virtual void CloseDocument() = 0;
  // Shows the active keyboard in the runtime, what is being edited written
  // back first; nothing without an active keyboard.
  virtual void RunDocument() = 0;
  virtual void CloseRuntime() = 0;
};

// The frame's own commands.
class FrameCommands {
 public:
  virtual ~FrameCommands() = default;
  virtual void Exit() = 0;
  virtual void ShowOptions() = 0;
  virtual void ShowHelpContents() = 0;
  virtual void ShowAbout() = 0;
};

class KeypoolCommands {
 public:
  virtual ~KeypoolCommands() = default;
  virtual void ShowKeypool(bool shown) = 0;
  // Asks for a keypool file; a chosen one is shown and kept in the options.
  virtual void ChooseKeypoolFile() = 0;
};

enum class TextEdit { Cut, Copy, Paste, SelectAll };

class WindowCommands {
 public:
  virtual ~WindowCommands() = default;
  // Lines the minimised windows up along the bottom of the client area.
  virtual void ArrangeMinimised() = 0;
  // Edits the text field with the focus, when one has it.
  virtual void EditText(TextEdit edit) = 0;
};

// The current design tool, and whether it stays current after an object is
// made.
class ToolSelection {
 public:
  virtual ~ToolSelection() = default;
  virtual TDesignTool Tool() const = 0;
  virtual bool ToolLocked() const = 0;
  virtual void SetTool(TDesignTool tool) = 0;
  virtual void SetToolLocked(bool locked) = 0;
};

struct CommandTargets {
  DocumentCommands& documents;
  FrameCommands& frame;
  KeypoolCommands& keypool;
  WindowCommands& windows;
  ToolSelection& tools;
  DesignSurface* surface = nullptr;      // what Edit, View and Zoom act on, or none
  KeyboardDocument* keyboard = nullptr;  // the active keyboard window's, or none
};

// An action's command; checked is the action's check state after the click.
using ActionHandler = void (*)(const CommandTargets& targets, const ActionInfo& action, bool checked);

// Runs a command; an error is shown in a box.
void RunReportingErrors(DesignerUi& ui, const std::function<void()>& run);

// The commands the rows of the action table name.
namespace commands {
using Targets = CommandTargets;
// File.
void NewKeyboard(const Targets& targets, const ActionInfo& action, bool checked);
void OpenKeyboard(const Targets& targets, const ActionInfo& action, bool checked);
void SaveKeyboard(const Targets& targets, const ActionInfo& action, bool checked);
void SaveKeyboardAs(const Targets& targets, const ActionInfo& action, bool checked);
void CloseKeyboard(const Targets& targets, const ActionInfo& action, bool checked);
void RunKeyboard(const Targets& targets, const ActionInfo& action, bool checked);
void CloseRuntime(const Targets& targets, const ActionInfo& action, bool checked);
void ChooseKeypool(const Targets& targets, const ActionInfo& action, bool checked);
void Exit(const Targets& targets, const ActionInfo& action, bool checked);
// Edit: on the design window, else on the text field with the focus.
void Undo(const Targets& targets, const ActionInfo& action, bool checked);
void Redo(const Targets& targets, const ActionInfo& action, bool checked);
void Cut(const Targets& targets, const ActionInfo& action, bool checked);
void Copy(const Targets& targets, const ActionInfo& action, bool checked);
void Paste(const Targets& targets, const ActionInfo& action, bool checked);
void SelectAll(const Targets& targets, const ActionInfo& action, bool checked);
void DeleteSelection(const Targets& targets, const ActionInfo& action, bool checked);
// View.
void ShowGrid(const Targets& targets, const ActionInfo& action, bool checked);
void SnapToGrid(const Targets& targets, const ActionInfo& action, bool checked);
void ShowRegions(const Targets& targets, const ActionInfo& action, bool checked);
void ShowKeypool(const Targets& targets, const ActionInfo& action, bool checked);
void ShowOptions(const Targets& targets, const ActionInfo& action, bool checked);
void ZoomIn(const Targets& targets, const ActionInfo& action, bool checked);
void ZoomOut(const Targets& targets, const ActionInfo& action, bool checked);
// The zoom the action's caption names ("&300%": 3).
void ZoomTo(const Targets& targets, const ActionInfo& action, bool checked);
// Tools, Window and Help.
void SelectTool(const Targets& targets, const ActionInfo& action, bool checked);
// The action's tool: another tool becomes current and unlocked; the current
// one chosen again is locked, a third time unlocked.
void StepTool(const Targets& targets, const ActionInfo& action, bool checked);
void NewPage(const Targets& targets, const ActionInfo& action, bool checked);
void ArrangeMinimised(const Targets& targets, const ActionInfo& action, bool checked);
void ShowHelp(const Targets& targets, const ActionInfo& action, bool checked);
void ShowAbout(const Targets& targets, const ActionInfo& action, bool checked);
}  // namespace commands

}  // namespace clavo::designer
