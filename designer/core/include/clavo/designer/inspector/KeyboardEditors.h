#pragma once
// The property editors that teach the inspector the keyboard classes:
// object rows with short class names, the rows that open the designer's
// editing windows (captions, indicator states, keystrokes, key sound),
// component names checked across the whole keyboard, indicator states and
// pages offered as values, font charsets, and events bound to script
// procedures. The editors reach the designer through the keyboard window
// of the objects they edit.
#include <string>
#include <vector>

#include "clavo/designlib/editors/LibraryEditors.h"

namespace clavo::model {
class TObject;
class TPersistent;
class TqnKBKeyboard;
}  // namespace clavo::model
namespace clavo::scripting {
class TEventFakerList;
}

namespace clavo::designer {

class DesignerServices;
class KeyboardDocument;

// The keyboard of a surface (itself when it is one), a control (through its
// owners) or an indicator state; nullptr for anything else.
model::TqnKBKeyboard* KeyboardOf(const model::TObject* object);
// The keyboard window showing a keyboard, or nullptr.
KeyboardDocument* KeyboardWindowOf(const model::TqnKBKeyboard* keyboard);
// The designer services reached through an object's keyboard window.
DesignerServices* ServicesOf(const model::TObject* object);

// "(TqnKBBevel)" shows as "(TBevel)": the class editor's text without the
// model's "qnKB" after "(T".
class TqnKBClassEditor : public designlib::TqnClassEditor {
  CLAVO_EDITOR(TqnKBClassEditor)
 public:
  AnsiString GetValue() override;
};

// A row with a "..." button only: no child rows, one object.
class TqnKBDialogEditor : public TqnKBClassEditor {
 public:
  designlib::TqnPropertyAttribute GetAttributes() override;
};

class TqnCaptionEditor : public TqnKBDialogEditor {
  CLAVO_EDITOR(TqnCaptionEditor)
 public:
  void Edit() override;
};

class TqnBevelEditor : public TqnKBClassEditor {
  CLAVO_EDITOR(TqnBevelEditor)
 public:
  bool AllEqual() override;
};

class TqnIndStatesEditor : public TqnKBDialogEditor {
  CLAVO_EDITOR(TqnIndStatesEditor)
 public:
  void Edit() override;
};

// Works on the first object; keeps its child rows.
class TqnSoundEditor : public TqnKBClassEditor {
  CLAVO_EDITOR(TqnSoundEditor)
 public:
  designlib::TqnPropertyAttribute GetAttributes() override;
  void Edit() override;
};

class TqnKeystrokesEditor : public TqnKBDialogEditor {
  CLAVO_EDITOR(TqnKeystrokesEditor)
 public:
  void Edit() override;
};

// Fails with "Duplicate component name" for a name any component of the
// keyboard has (letter case ignored, the object itself included).
class TqnKBNameEditor : public designlib::TqnNameEditor {
  CLAVO_EDITOR(TqnKBNameEditor)
 public:
  void SetValue(const AnsiString& text) override;
};

// "<None>", then the keyboard's indicator states in list order.
class TqnKBMonitorIndEditor : public designlib::TqnStrEditor {
  CLAVO_EDITOR(TqnKBMonitorIndEditor)
 public:
  designlib::TqnPropertyAttribute GetAttributes() override;
  void GetValues(const designlib::TqnGetValueProc& proc) override;
  // Refuses a name that is no state of the indicator's keyboard.
  void SetValue(const AnsiString& text) override;
};

class TqnCharsetEditor : public designlib::TqnStrEditor {
  CLAVO_EDITOR(TqnCharsetEditor)
 public:
  designlib::TqnPropertyAttribute GetAttributes() override;
  AnsiString GetValue() override;
  void GetValues(const designlib::TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

// Every page of the keyboard, nested ones included.
class TqnSelectPageEditor : public designlib::TqnComponentEditor {
  CLAVO_EDITOR(TqnSelectPageEditor)
 public:
  void GetValues(const designlib::TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

// "<None>", then the pages of the one selected page control.
class TqnDefaultPageEditor : public designlib::TqnComponentEditor {
  CLAVO_EDITOR(TqnDefaultPageEditor)
 public:
  designlib::TqnPropertyAttribute GetAttributes() override;
  AnsiString GetValue() override;
  void GetValues(const designlib::TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

// The name of the script procedure bound to an event. A new name binds it
// through the keyboard window's binding list and, when the script editor
// shows this keyboard, jumps to the procedure there.
class TqnEventEditor : public designlib::TqnEditor {
  CLAVO_EDITOR(TqnEventEditor)
 public:
  bool AllEqual() override;
  designlib::TqnPropertyAttribute GetAttributes() override;
  AnsiString GetValue() override;
  void GetValues(const designlib::TqnGetValueProc& proc) override;
  // Fails for a name that is no identifier.
  void SetValue(const AnsiString& text) override;

  // The procedure bound to the event of selected object i ("" when none).
  std::string ProcNameAt(int i) const;
};

// The parameter names of an event type ("TPosEvent": Sender, X, Y); empty
// for a type that is no script event.
const std::vector<std::string>& EventParameters(const std::string& eventTypeName);

// Whether a text can name a script procedure: a letter or underscore, then
// letters, digits and underscores.
bool IsProcedureName(std::string_view text);

// The procedure bound to an event of the object in the list, counting only
// a binding the event still holds: one whose event was cleared since (an
// undo restoring the object unbound) is none.
std::string BoundProcedure(const scripting::TEventFakerList& list, const model::TPersistent& object,
                           const std::string& eventName);

}  // namespace clavo::designer
