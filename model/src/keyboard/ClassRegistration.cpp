#include "clavo/model/keyboard/ClassRegistration.h"

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/core/Font.h"
#include "clavo/model/core/Picture.h"
#include "clavo/model/core/Strings.h"
#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/keyboard/CaptionList.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/IndState.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/sending/KeyNode.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/sending/Keystrokes.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/model/keyboard/StaticControl.h"

namespace clavo::model {

void RegisterKeyboardClasses() {
  // TqnKBControl and TqnKBDefaults are not registered: no stream holds a
  // bare control, and a defaults component is always the root of its
  // stream, read into an existing object.
  RegisterClass(TqnKBNonVisual::staticClassInfo());
  RegisterClass(TqnKBKeystrokes::staticClassInfo());
  RegisterClass(TqnKBKeyNode::staticClassInfo());
  RegisterClass(TqnKBSound::staticClassInfo());
  RegisterClass(TqnKBBevel::staticClassInfo());
  RegisterClass(TqnKBIndState::staticClassInfo());
  RegisterClass(TqnKBSurface::staticClassInfo());
  RegisterClass(TqnKBPage::staticClassInfo());
  RegisterClass(TqnKBCaption::staticClassInfo());
  RegisterClass(TqnKBSizeableSurface::staticClassInfo());
  RegisterClass(TqnKBKeyboard::staticClassInfo());
  RegisterClass(TqnKBMoveableSurface::staticClassInfo());
  RegisterClass(TqnKBPanel::staticClassInfo());
  RegisterClass(TqnKBPageControl::staticClassInfo());
  RegisterClass(TqnKBKey::staticClassInfo());
  RegisterClass(TqnKBRegion::staticClassInfo());
  RegisterClass(TqnKBStaticControl::staticClassInfo());
  RegisterClass(TqnKBIndicator::staticClassInfo());
  RegisterClass(TqnKBLabel::staticClassInfo());
  RegisterClass(TqnKBImage::staticClassInfo());
  // Not named by streams, but every keyboard read fills such objects: their
  // tables are built now too rather than in the middle of the first read.
  for (const ClassInfo& (*table)() : {&TFont::staticClassInfo, &TStrings::staticClassInfo, &TPicture::staticClassInfo,
                                       &TqnKBCaptionList::staticClassInfo, &TqnKBIndStateList::staticClassInfo})
    table();
}

}  // namespace clavo::model
