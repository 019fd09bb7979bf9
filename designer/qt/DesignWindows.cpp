/*
 * Answers questions about the MDI area's windows: which keyboard windows and design surfaces
 * exist, which keyboard or surface commands act on, and whether an edit field has focus. It also
 * owns the inspector window, which is created on first use and kept with its dock form, and places
 * keyboard windows beside it. It commits pending edits, arranges minimised windows and routes text
 * edit commands to the focused field.
 */
#include "DesignWindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "KeyboardWindow.h"
#include "clavo/designlib/qt/QtDockForm.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "editors/CaptionEditorWindow.h"
#include "inspector/InspectorWindow.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer {

using namespace clavo::model;

DesignWindows::DesignWindows(QMdiArea& mdi, designlib::Dialogs* dialogs) : mdi_(mdi), dialogs_(dialogs) {}

DesignWindows::~DesignWindows() = default;

std::vector<KeyboardWindow*> DesignWindows::KeyboardWindows() const {
  std::vector<KeyboardWindow*> out;
  for (QMdiSubWindow* w : mdi_.subWindowList())
    if (auto* k = qobject_cast<KeyboardWindow*>(w)) out.push_back(k);
  return out;
}

std::vector<DesignSurface*> DesignWindows::SurfaceWindows() const {
  std::vector<DesignSurface*> out;
  for (QMdiSubWindow* w : mdi_.subWindowList()) {
    // Keyboard documents and caption editors are both design surfaces, so tool cursors reach both
    // kinds.
    if (auto* k = qobject_cast<KeyboardWindow*>(w)) out.push_back(&k->Document());
    if (auto* c = qobject_cast<CaptionEditorWindow*>(w)) out.push_back(&c->Editor());
  }
  return out;
}

KeyboardWindow* DesignWindows::FindKeyboardForm(const TqnKBKeyboard* keyboard) const {
  for (KeyboardWindow* k : KeyboardWindows())
    if (keyboard && k->Document().GetKeyboard() == keyboard) return k;
  return nullptr;
}

KeyboardWindow* DesignWindows::GetActiveKeyboard() const {
  // When the inspector is in front, the keyboard it inspects counts as active.
  if (inspector_ && mdi_.activeSubWindow() == inspector_) return FindKeyboardForm(inspector_->Inspector().Keyboard());
  // For the script editor: the window of the keyboard whose script it edits.
  if (auto* editor = qobject_cast<ScriptEditorWindow*>(mdi_.activeSubWindow()))
    return FindKeyboardForm(editor->EditedKeyboard());
  // For a caption editor: the window of the keyboard its key or indicator
  // belongs to.
  if (auto* caption = qobject_cast<CaptionEditorWindow*>(mdi_.activeSubWindow())) {
    TqnKBControl* edited = caption->Editor().EditedObject();
    return edited ? FindKeyboardForm(edited->GetKeyboard()) : nullptr;
  }
  return ActiveKeyboardWindow();
}

KeyboardWindow* DesignWindows::ActiveKeyboardWindow() const {
  return qobject_cast<KeyboardWindow*>(mdi_.activeSubWindow());
}

DesignSurface* DesignWindows::ActiveSurface() const {
  // The inspector and the script editor are not surfaces, so with either of them in front the
  // answer is null.
  if (auto* caption = qobject_cast<CaptionEditorWindow*>(mdi_.activeSubWindow())) return &caption->Editor();
  KeyboardWindow* w = ActiveKeyboardWindow();
  return w ? &w->Document() : nullptr;
}

DesignSurface* DesignWindows::CommandSurface() const {
  if (DesignSurface* s = ActiveSurface()) return s;
  // With focus in a text field, commands go to the field, so no surface is offered in its place.
  if (EditFocused()) return nullptr;
  // Otherwise the answer is the first surface, in sub-window order, whose objects the inspector
  // shows.
  for (DesignSurface* s : SurfaceWindows())
    if (s->ShownInInspector()) return s;
  return nullptr;
}

bool DesignWindows::EditFocused() {
  QWidget* f = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f);
}

InspectorWindow* DesignWindows::GetPropEditor() {
  // Created on the first call; later calls answer the same window.
  if (inspector_) return inspector_;
  QMdiSubWindow* active = mdi_.activeSubWindow();
  inspector_ = new InspectorWindow;
  inspector_->PropGrid().grid().SetDialogs(dialogs_);
  inspector_->EventGrid().grid().SetDialogs(dialogs_);
  mdi_.addSubWindow(inspector_);
  // The dock form is held here and lives as long as this object.
  inspectorDock_ = std::make_unique<designlib::qt::QtDockForm>(inspector_);
  // Top left, as tall as the client area.
  inspector_->setGeometry(0, 0, inspector_->width(), std::max(inspector_->height(), mdi_.viewport()->height()));
  inspector_->show();
  // Showing it leaves the active window active.
  if (active) mdi_.setActiveSubWindow(active);
  return inspector_;
}

void DesignWindows::PlaceBesideInspector(QMdiSubWindow& window) {
  // Calling this creates the inspector if needed. A window at x 10 beside a 200-pixel inspector
  // moves to x 210 and keeps its y.
  if (const int inspectorWidth = GetPropEditor()->width(); window.x() < inspectorWidth)
    window.move(inspectorWidth + window.x(), window.y());
}

void DesignWindows::CommitEditors() {
  // Handing the inspector its own selection again writes a value being
  // typed in its grids.
  if (inspector_ && mdi_.activeSubWindow() == inspector_) {
    ObjectInspector& inspector = inspector_->Inspector();
    inspector.SelectObjects(inspector.GetSelection(), false);
  }
  // The active script editor writes its text back into its keyboard.
  if (auto* editor = qobject_cast<ScriptEditorWindow*>(mdi_.activeSubWindow())) editor->Logic().CommitText();
}

void DesignWindows::ArrangeMinimised() {
  int x = 0;
  const int bottom = mdi_.viewport()->height();
  // Minimised windows line up left to right along the viewport's bottom edge. Three windows 160
  // pixels wide land at x 0, 160 and 320.
  for (QMdiSubWindow* w : mdi_.subWindowList()) {
    if (!w->isMinimized()) continue;
    w->move(x, bottom - w->height());
    x += w->width();
  }
}

void DesignWindows::EditText(TextEdit edit) {
  // The generic lambda serves all three field types, which share the cut, copy, paste and
  // selectAll calls.
  auto apply = [edit](auto* field) {
    switch (edit) {
      case TextEdit::Cut: return field->cut();
      case TextEdit::Copy: return field->copy();
      case TextEdit::Paste: return field->paste();
      case TextEdit::SelectAll: return field->selectAll();
    }
  };
  QWidget* focus = QApplication::focusWidget();
  // When focus is on anything other than these three kinds of field, the command does nothing.
  if (auto* line = qobject_cast<QLineEdit*>(focus))
    apply(line);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
    apply(plain);
  else if (auto* rich = qobject_cast<QTextEdit*>(focus))
    apply(rich);
}

}  // namespace clavo::designer
