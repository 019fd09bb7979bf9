/*
 * Opens a caption or keystroke editor only when exactly one object is selected in the design
 * window. A key opens its caption or keystrokes. An indicator opens its on or off caption, chosen
 * by onCaption. Any other object opens nothing.
 */
#include "clavo/designer/editors/OpenEditors.h"

#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"

namespace clavo::designer {

using namespace clavo::model;

void OpenSelectedCaptionEditor(DesignSurface& window, EditorWindows& editors, bool onCaption) {
  const std::vector<TControl*> selection = window.Selection().Objects();
  if (selection.size() != 1) return;
  if (auto* key = dynamic_cast<TqnKBKey*>(selection[0])) editors.OpenCaptionEditor(*key, *key->Caption());
  if (auto* ind = dynamic_cast<TqnKBIndicator*>(selection[0]))
    editors.OpenCaptionEditor(*ind, onCaption ? *ind->OnCaption() : *ind->OffCaption());
}

void OpenSelectedKeystrokeEditor(DesignSurface& window, EditorWindows& editors) {
  const std::vector<TControl*> selection = window.Selection().Objects();
  if (selection.size() != 1) return;
  if (auto* key = dynamic_cast<TqnKBKey*>(selection[0])) editors.OpenKeystrokeEditor(*key);
}

}  // namespace clavo::designer
