#pragma once
// The editors of the component library: basic types, sets and their
// elements, enumerations, colours, cursors, names, font names, variants
// and their type rows, objects, component references, fonts, string lists
// and pictures.
#include "clavo/designlib/editors/Editor.h"
#include "clavo/model/core/TypeInfo.h"

namespace clavo::designlib {

// Ordinal values as decimal numbers; out-of-range values clamp to the
// type's bounds; a text that is no integer writes nothing.
class TqnOrdEditor : public TqnEditor {
  CLAVO_EDITOR(TqnOrdEditor)
 public:
  AnsiString GetValue() override;
  void SetValue(const AnsiString& text) override;
};

class TqnIntEditor : public TqnOrdEditor {
  CLAVO_EDITOR(TqnIntEditor)
};

class TqnByteEditor : public TqnOrdEditor {
  CLAVO_EDITOR(TqnByteEditor)
};

class TqnCharEditor : public TqnOrdEditor {
  CLAVO_EDITOR(TqnCharEditor)
 public:
  AnsiString GetValue() override;
  void SetValue(const AnsiString& text) override;
};

class TqnEnumEditor : public TqnOrdEditor {
  CLAVO_EDITOR(TqnEnumEditor)
 public:
  TqnPropertyAttribute GetAttributes() override { return kBaseAttributes | paValueList | paSortList; }
  AnsiString GetValue() override;
  void GetValues(const TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

class TqnSetEditor : public TqnOrdEditor {
  CLAVO_EDITOR(TqnSetEditor)
 public:
  TqnPropertyAttribute GetAttributes() override { return kBaseAttributes | paSubProperties | paReadOnly; }
  AnsiString GetValue() override;
  void GetValues(const TqnGetValueProc&) override {}
  void GetProperties(const TqnGetEditorProc& proc) override;
  // Fails with "Invalid property element: %s" for a name that is no
  // element.
  void SetValue(const AnsiString& text) override;
};

// One element of a set, as "True" or "False".
class TqnSetItemEditor : public TqnEditor {
  CLAVO_EDITOR(TqnSetItemEditor)
 public:
  bool AllEqual() override;
  TqnPropertyAttribute GetAttributes() override { return kBaseAttributes | paValueList | paSortList; }
  std::string GetName() override;
  AnsiString GetValue() override;
  void GetValues(const TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;

  const model::TypeInfo* ElementType = nullptr;
  TqnSetEditor* SetEditor = nullptr;
  int Index = 0;
};

class TqnColorEditor : public TqnOrdEditor {
  CLAVO_EDITOR(TqnColorEditor)
 public:
  TqnPropertyAttribute GetAttributes() override { return kBaseAttributes | paValueList; }
  AnsiString GetValue() override;
  void GetValues(const TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

class TqnCursorEditor : public TqnOrdEditor {
  CLAVO_EDITOR(TqnCursorEditor)
 public:
  TqnPropertyAttribute GetAttributes() override { return kBaseAttributes | paValueList; }
  AnsiString GetValue() override;
  void GetValues(const TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

class TqnStrEditor : public TqnEditor {
  CLAVO_EDITOR(TqnStrEditor)
 public:
  AnsiString GetValue() override { return GetStrValue(); }
  void SetValue(const AnsiString& text) override;
};

// Component names: one object only; a name another component of the same
// owner has fails with "Duplicate name".
class TqnNameEditor : public TqnStrEditor {
  CLAVO_EDITOR(TqnNameEditor)
 public:
  bool AllEqual() override { return instanceCount() == 1; }
  TqnPropertyAttribute GetAttributes() override { return paBit7; }
  void SetValue(const AnsiString& text) override;
};

class TqnFontNameEditor : public TqnStrEditor {
  CLAVO_EDITOR(TqnFontNameEditor)
 public:
  TqnPropertyAttribute GetAttributes() override { return kBaseAttributes | paValueList | paSortList; }
  void GetValues(const TqnGetValueProc& proc) override;
};

// The "Type" row of a variant.
class TqnVarTypeEditor : public TqnStrEditor {
  CLAVO_EDITOR(TqnVarTypeEditor)
 public:
  TqnPropertyAttribute GetAttributes() override { return kBaseAttributes | paValueList | paSortList; }
  std::string GetName() override { return "Type"; }
  AnsiString GetValue() override;
  void GetValues(const TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

class TqnFloatEditor : public TqnEditor {
  CLAVO_EDITOR(TqnFloatEditor)
 public:
  AnsiString GetValue() override;
  void SetValue(const AnsiString& text) override;
};

class TqnVariantEditor : public TqnEditor {
  CLAVO_EDITOR(TqnVariantEditor)
 public:
  TqnPropertyAttribute GetAttributes() override { return kBaseAttributes | paSubProperties; }
  AnsiString GetValue() override { return variantText(GetVarValue()); }
  void GetProperties(const TqnGetEditorProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

// Object-valued properties: "(TClassName)", unfolded into the object's
// own properties.
class TqnClassEditor : public TqnEditor {
  CLAVO_EDITOR(TqnClassEditor)
 public:
  TqnPropertyAttribute GetAttributes() override;
  AnsiString GetValue() override;
  void SetValue(const AnsiString&) override {}
  void GetProperties(const TqnGetEditorProc& proc) override;
  // Removes the child rows (and theirs).
  virtual void ClearSubRows();
  // Points unfolded child rows at the objects the property holds now.
  virtual void UpdateSubRows();
};

// References to other components of the root, chosen by name.
class TqnComponentEditor : public TqnClassEditor {
  CLAVO_EDITOR(TqnComponentEditor)
 public:
  TqnPropertyAttribute GetAttributes() override;
  AnsiString GetValue() override;
  void GetValues(const TqnGetValueProc& proc) override;
  void SetValue(const AnsiString& text) override;
};

class TqnFontEditor : public TqnClassEditor {
  CLAVO_EDITOR(TqnFontEditor)
 public:
  bool AllEqual() override;
  TqnPropertyAttribute GetAttributes() override { return TqnClassEditor::GetAttributes() | paDialog; }
  void Edit() override;
};

class TqnStringsEditor : public TqnClassEditor {
  CLAVO_EDITOR(TqnStringsEditor)
 public:
  TqnPropertyAttribute GetAttributes() override {
    return (TqnClassEditor::GetAttributes() & ~paMultiSelect) | paDialog;
  }
  void Edit() override;
};

class TqnPictureEditor : public TqnClassEditor {
  CLAVO_EDITOR(TqnPictureEditor)
 public:
  TqnPropertyAttribute GetAttributes() override {
    return (TqnClassEditor::GetAttributes() & ~paMultiSelect) | paDialog;
  }
  void Edit() override;
};

// The variant type codes the type row names, in table order.
struct VarTypeName {
  int code;
  const char* name;
};
const std::vector<VarTypeName>& varTypeNames();

}  // namespace clavo::designlib
