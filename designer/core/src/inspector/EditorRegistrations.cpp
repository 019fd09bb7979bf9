// The inspector's registration table and the model types it names.
#include "clavo/designer/inspector/EditorRegistrations.h"

#include <type_traits>

#include "clavo/designer/inspector/KeyboardEditors.h"
#include "clavo/model/core/Font.h"
#include "clavo/model/core/Strings.h"
#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/keyboard/CaptionList.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/model/sending/Keystrokes.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;
using namespace clavo::designlib;

namespace {

// Takes the type the model declares for the property, so the registered type is the same object
// the class's property info points at.
const TypeInfo& declaredType(const ClassInfo& cls, const char* property) { return *cls.findProp(property)->type; }

// Built once, on the first call, as a function-local static; the lambda fetches the class info
// only when the type asks for it.
const TypeInfo& keystrokesClassType() {
  static const TypeInfo t = makeClassType("TqnKBKeystrokes", [] { return &TqnKBKeystrokes::staticClassInfo(); });
  return t;
}
// The model keeps its string lists and object lists in these classes.
const TypeInfo& stringListType() {
  // The type is named TStringList, but its class info is that of TStrings.
  static const TypeInfo t = makeClassType("TStringList", [] { return &TStrings::staticClassInfo(); });
  return t;
}
// Any: a row for every class.
struct Any {};
using ClassGetter = const ClassInfo& (*)();
// Any gives a null getter, which RegisterInspectorEditors passes on as a null class. Example:
// classGetter<TqnKBKey>() gives &TqnKBKey::staticClassInfo.
template <class T>
ClassGetter classGetter() {
  if constexpr (std::is_same_v<T, Any>)
    return nullptr;
  else
    return &T::staticClassInfo;
}

// The type is named TObjectList and backed by TqnKBIndStateList's class info; the keyboard's
// IndStates row uses it.
const TypeInfo& objectListType() {
  static const TypeInfo t = makeClassType("TObjectList", [] { return &TqnKBIndStateList::staticClassInfo(); });
  return t;
}

}  // namespace

// Compares the name with each listed type in order and returns the first match; a name not in the
// list throws. Every type token in the registration table below must appear here, or
// RegisterInspectorEditors throws for that row. Example: "TFontName" gives the declared type of
// TFont's Name property.
const TypeInfo& RegisteredType(std::string_view name) {
  // The types the registrations name, as the model declares its properties.
#define CLAVO_REGISTERED_TYPES(X)                                            \
  X(TqnKBBevel, typeBevelClass())                                            \
  X(TColor, typeColor())                                                     \
  X(TPicture, typePictureClass())                                            \
  X(TFont, typeFontClass())                                                  \
  X(TComponentName, declaredType(TComponent::staticClassInfo(), "Name"))     \
  X(Integer, typeInteger())                                                  \
  X(TqnKBPageControl, typePageControlClass())                                \
  X(TObjectList, objectListType())                                           \
  X(TqnKBSound, typeSoundClass())                                            \
  X(String, typeAnsiString())                                                \
  X(Boolean, typeBoolean())                                                  \
  X(TqnKBPage, typePageClass())                                              \
  X(TqnKBCaptionList, typeCaptionListClass())                                \
  X(TKeyState, typeKeyState())                                               \
  X(TqnKBKeystrokes, keystrokesClassType())                                  \
  X(TStringList, stringListType())                                           \
  X(TBevelCut, typeBevelCut())                                               \
  X(TFontCharset, typeFontCharset())                                         \
  X(TFontName, declaredType(TFont::staticClassInfo(), "Name"))               \
  X(TFontPitch, typeFontPitch())                                             \
  X(TFontStyles, typeFontStyles())                                           \
  X(TNotifyEvent, typeNotifyEvent())                                         \
  X(TChangeEvent, typeChangeEvent())                                         \
  X(TPosEvent, typePosEvent())
// Each entry becomes an if that compares the name with the type's spelled-out token, exactly and
// case-sensitively. Only the matching entry's info expression is evaluated, so the type getters
// run only on demand.
#define CLAVO_TYPE_CASE(type, info) \
  if (name == #type) return info;
  CLAVO_REGISTERED_TYPES(CLAVO_TYPE_CASE)
#undef CLAVO_TYPE_CASE
#undef CLAVO_REGISTERED_TYPES
  throw Exception(formatMessage("Unknown property type %s", {name}));
}

// Each row holds the grid, the property type's name, a class getter, a property name and an editor
// class. An empty property name means every property of that type on the class, and Any means
// every class.
const std::vector<EditorRegistration>& InspectorRegistrations() {
  // (grid, property type, class, property, editor); Any: every class or
  // every property.
#define CLAVO_INSPECTOR_REGISTRATIONS(X)                                         \
  X(P, TqnKBBevel, Any, "", TqnBevelEditor)                                     \
  X(P, TColor, Any, "", TqnColorEditor)                                         \
  X(P, TPicture, Any, "", TqnPictureEditor)                                     \
  X(P, TFont, Any, "", TqnFontEditor)                                           \
  X(P, TComponentName, TqnKBPage, "Name", TqnKBNameEditor)                      \
  X(P, TComponentName, TqnKBSizeableSurface, "Name", TqnKBNameEditor)           \
  X(P, Integer, TqnKBSizeableSurface, "sHeight", TqnIntEditor)                  \
  X(P, Integer, TqnKBSizeableSurface, "sWidth", TqnIntEditor)                   \
  X(P, TqnKBPageControl, TqnKBKeyboard, "GlobalPageControl", TqnComponentEditor) \
  X(P, Integer, TqnKBKeyboard, "GridHeight", TqnIntEditor)                      \
  X(P, Integer, TqnKBKeyboard, "GridWidth", TqnIntEditor)                       \
  X(P, TObjectList, TqnKBKeyboard, "IndStates", TqnIndStatesEditor)             \
  X(P, TqnKBSound, TqnKBKeyboard, "KeySound", TqnSoundEditor)                   \
  X(P, String, TqnKBKeyboard, "ScriptLanguage", TqnStrEditor)                   \
  X(P, Boolean, TqnKBKeyboard, "TimerEnabled", TqnEnumEditor)                   \
  X(P, Integer, TqnKBKeyboard, "TimerInterval", TqnIntEditor)                   \
  X(P, Integer, TqnKBMoveableSurface, "pLeft", TqnIntEditor)                    \
  X(P, Integer, TqnKBMoveableSurface, "pTop", TqnIntEditor)                     \
  X(P, TqnKBPage, TqnKBPageControl, "DefaultPage", TqnDefaultPageEditor)        \
  X(P, TComponentName, TqnKBControl, "Name", TqnKBNameEditor)                   \
  X(P, Integer, TqnKBControl, "pLeft", TqnIntEditor)                            \
  X(P, Integer, TqnKBControl, "pTop", TqnIntEditor)                             \
  X(P, Integer, TqnKBControl, "sHeight", TqnIntEditor)                          \
  X(P, Integer, TqnKBControl, "sWidth", TqnIntEditor)                           \
  X(P, TqnKBCaptionList, TqnKBControl, "", TqnCaptionEditor)                    \
  X(P, Boolean, TqnKBControl, "Transparent", TqnEnumEditor)                     \
  X(P, Boolean, TqnKBKey, "CloseKeyboard", TqnEnumEditor)                       \
  X(P, TqnKBPageControl, TqnKBKey, "ClosePage", TqnComponentEditor)             \
  X(P, TKeyState, TqnKBKey, "KeyState", TqnEnumEditor)                          \
  X(P, TqnKBKeystrokes, TqnKBKey, "Keystrokes", TqnKeystrokesEditor)            \
  X(P, Boolean, TqnKBKey, "KeyType", TqnEnumEditor)                             \
  X(P, Boolean, TqnKBKey, "MoveKeyboard", TqnEnumEditor)                        \
  X(P, Integer, TqnKBKey, "PressedOffsetX", TqnIntEditor)                       \
  X(P, Integer, TqnKBKey, "PressedOffsetY", TqnIntEditor)                       \
  X(P, Boolean, TqnKBKey, "Repeating", TqnEnumEditor)                           \
  X(P, TqnKBPage, TqnKBKey, "SelectPage", TqnSelectPageEditor)                  \
  X(P, Boolean, TqnKBLabel, "AutoSize", TqnEnumEditor)                          \
  X(P, TStringList, TqnKBLabel, "Lines", TqnStringsEditor)                      \
  X(P, String, TqnKBLabel, "Text", TqnStrEditor)                                \
  X(P, Boolean, TqnKBImage, "AutoSize", TqnEnumEditor)                          \
  X(P, Boolean, TqnKBImage, "UseColor", TqnEnumEditor)                          \
  X(P, String, TqnKBIndicator, "MonitorIndicator", TqnKBMonitorIndEditor)       \
  X(P, Boolean, TqnKBIndicator, "State", TqnEnumEditor)                         \
  X(P, Integer, TqnKBBevel, "", TqnIntEditor)                                   \
  X(P, TBevelCut, TqnKBBevel, "", TqnEnumEditor)                                \
  X(P, Integer, TqnKBIndState, "IndNo", TqnIntEditor)                           \
  X(P, String, TqnKBIndState, "Name", TqnStrEditor)                             \
  X(P, Boolean, TqnKBIndState, "State", TqnEnumEditor)                          \
  X(P, TFontCharset, TFont, "Charset", TqnCharsetEditor)                        \
  X(P, Integer, TFont, "Height", TqnIntEditor)                                  \
  X(P, TFontName, TFont, "Name", TqnFontNameEditor)                             \
  X(P, TFontPitch, TFont, "Pitch", TqnEnumEditor)                               \
  X(P, Integer, TFont, "Size", TqnIntEditor)                                    \
  X(P, TFontStyles, TFont, "Style", TqnSetEditor)                               \
  X(E, TNotifyEvent, Any, "", TqnEventEditor)                                   \
  X(E, TChangeEvent, Any, "", TqnEventEditor)                                   \
  X(E, TPosEvent, Any, "", TqnEventEditor)
// The row's grid letter is pasted onto CLAVO_GRID_, so P becomes InspectorGrid::Properties and E
// becomes InspectorGrid::Events.
#define CLAVO_GRID_P InspectorGrid::Properties
#define CLAVO_GRID_E InspectorGrid::Events
// Example: X(P, Integer, TFont, "Height", TqnIntEditor) becomes {InspectorGrid::Properties,
// "Integer", &TFont::staticClassInfo, "Height", &TqnIntEditor::staticEditorClass()}.
#define CLAVO_ROW(grid, type, cls, prop, editor) \
  {CLAVO_GRID_##grid, #type, classGetter<cls>(), prop, &editor::staticEditorClass()},
  // A static, so the table and its editor-class lookups are built on the first call and every
  // later call returns the same vector.
  static const std::vector<EditorRegistration> table{CLAVO_INSPECTOR_REGISTRATIONS(CLAVO_ROW)};
#undef CLAVO_ROW
#undef CLAVO_GRID_E
#undef CLAVO_GRID_P
#undef CLAVO_INSPECTOR_REGISTRATIONS
  return table;
}

void RegisterInspectorEditors(TqnPropertyEditor& properties, TqnPropertyEditor& events) {
  // Registers the rows in table order. The properties grid gets the P rows and the events grid
  // gets the E rows.
  for (const EditorRegistration& r : InspectorRegistrations()) {
    TqnPropertyEditor& grid = r.grid == InspectorGrid::Properties ? properties : events;
    // The type name is resolved through RegisteredType, which throws on a name it does not know.
    // The class getter is called only when it is set; Any rows register with a null class.
    grid.RegisterEditor(RegisteredType(r.propertyType), r.componentClass ? &r.componentClass() : nullptr,
                        r.propertyName, *r.editor);
  }
}

}  // namespace clavo::designer
