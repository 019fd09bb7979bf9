/*
 * Opens the designer's editing child windows in the main window's MDI area, one per edited
 * subject. Each Open call first looks for a window of its class already bound to the same subject
 * and brings that one forward instead. A new window gets its subject, is added and shown, then
 * placed beside the inspector. The sound editor is a modal dialog whose result is assigned into
 * the sound only when it is accepted. ApplyEditorsOf runs Apply on every open editor bound to a
 * given keyboard.
 */
#include "editors/QtEditorWindows.h"

#include <QMdiArea>

#include "MainWindow.h"
#include "clavo/designer/DesignerProgramFiles.h"
#include "DesignWindows.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "editors/CaptionEditorWindow.h"
#include "editors/IndicatorEditorWindow.h"
#include "editors/KeystrokeEditorWindow.h"
#include "editors/SoundEditorDialog.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {
// The first child window of the class that `matches`, brought to the front.
template <class Window, class Match>
bool raiseExisting(QMdiArea& mdi, Match matches) {
  for (QMdiSubWindow* w : mdi.subWindowList()) {
    // qobject_cast skips windows of other classes, so each Open call matches only its own kind.
    auto* editor = qobject_cast<Window*>(w);
    if (!editor || !matches(*editor)) continue;
    // A minimised or maximised window returns to normal size before it is activated.
    editor->showNormal();
    mdi.setActiveSubWindow(editor);
    return true;
  }
  return false;
}

void showChild(QMdiArea& mdi, QMdiSubWindow* w) {
  mdi.addSubWindow(w);
  w->show();
  mdi.setActiveSubWindow(w);
}
}  // namespace

void QtEditorWindows::OpenCaptionEditor(TqnKBControl& object, TqnKBCaptionList& list) {
  // A list that does not belong to the object opens nothing.
  if (!IsCaptionListOf(object, list)) return;
  QMdiArea& mdi = main_.MdiArea();
  if (raiseExisting<CaptionEditorWindow>(mdi, [&](CaptionEditorWindow& w) {
        return w.Editor().EditedObject() == &object && w.Editor().CaptionList() == &list;
      }))
    return;
  // The grid, snap and zoom settings are read from the designer options only when the window
  // opens.
  const TDesignerOptions& options = main_.Files().Options();
  auto* w = new CaptionEditorWindow(main_, options.CaptionShowGrid(), options.CaptionSnapToGrid(),
                                    options.CaptionZoom());
  // Captions drawn in the editor start with the document's defaults.
  if (TqnKBKeyboard* keyboard = object.GetKeyboard())
    if (auto* document = dynamic_cast<KeyboardDocument*>(keyboard->WindowHost())) {
      TqnKBDefaults& from = document->Defaults();
      TqnKBDefaults& to = w->Editor().Defaults();
      from.ApplyDefaults(*to.DefaultImage());
      from.ApplyDefaults(*to.DefaultIndicator());
      from.ApplyDefaults(*to.DefaultLabel());
    }
  showChild(mdi, w);
  main_.Windows().PlaceBesideInspector(*w);
  w->Bind(list, object);
}

void QtEditorWindows::OpenIndicatorEditor(TqnKBKeyboard& keyboard) {
  QMdiArea& mdi = main_.MdiArea();
  if (raiseExisting<IndicatorEditorWindow>(
          mdi, [&](IndicatorEditorWindow& w) { return w.Editor().Keyboard() == &keyboard; }))
    return;
  auto* w = new IndicatorEditorWindow;
  // The keyboard is set before the window is shown, so the list is already filled when it first
  // appears.
  w->SetKeyboard(&keyboard);
  showChild(mdi, w);
  // Its states are edited in the inspector: both stay in view.
  main_.Windows().PlaceBesideInspector(*w);
}

void QtEditorWindows::OpenKeystrokeEditor(TqnKBKey& key) {
  QMdiArea& mdi = main_.MdiArea();
  if (raiseExisting<KeystrokeEditorWindow>(
          mdi, [&](KeystrokeEditorWindow& w) { return w.Editor().EditedKeystrokes() == key.Keystrokes(); }))
    return;
  auto* w = new KeystrokeEditorWindow;
  w->SetKey(&key);
  showChild(mdi, w);
  main_.Windows().PlaceBesideInspector(*w);
}

bool QtEditorWindows::EditSound(TqnKBSound& sound) {
  SoundEditorDialog dialog(main_.Services().Ui(), &main_);
  dialog.Editor().SetSound(&sound);
  // Cancel returns false without assigning anything to the sound.
  if (!dialog.Execute()) return false;
  sound.Assign(dialog.Editor().Sound());
  return true;
}

void QtEditorWindows::ApplyEditorsOf(TqnKBKeyboard& keyboard) {
  for (QMdiSubWindow* w : main_.MdiArea().subWindowList()) {
    if (auto* c = qobject_cast<CaptionEditorWindow*>(w)) {
      TqnKBControl* object = c->Editor().EditedObject();
      // Editors with no bound object or key, or bound to another keyboard, are skipped.
      if (object && object->GetKeyboard() == &keyboard) c->Editor().Apply();
    } else if (auto* k = qobject_cast<KeystrokeEditorWindow*>(w)) {
      TqnKBKey* key = k->Editor().EditedKey();
      if (key && key->GetKeyboard() == &keyboard) k->Editor().Apply();
    } else if (auto* i = qobject_cast<IndicatorEditorWindow*>(w)) {
      if (i->Editor().Keyboard() == &keyboard) i->Editor().Apply();
    }
  }
}

ScriptEditorAccess* QtEditorWindows::GetScriptEditor() { return ScriptEditorOf(main_); }

}  // namespace clavo::designer
