#pragma once
// The context menu's editor commands on the selection of a design window:
// the caption editor of the one selected key (its Caption) or indicator (its
// OnCaption or OffCaption), and the keystroke editor of the one selected key.
// Any other selection does nothing.
#include "clavo/designer/DesignSurface.h"

namespace clavo::designer {

void OpenSelectedCaptionEditor(DesignSurface& window, EditorWindows& editors, bool onCaption);
void OpenSelectedKeystrokeEditor(DesignSurface& window, EditorWindows& editors);

}  // namespace clavo::designer
