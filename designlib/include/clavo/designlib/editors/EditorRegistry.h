#pragma once
// Editor registrations: which editor class serves a property, chosen by the
// property's type, the object's class and the property's name. The
// registrations are the whitelist of what the inspector shows.
#include <memory>
#include <string>
#include <vector>

#include "clavo/designlib/editors/Editor.h"
#include "clavo/model/core/TypeInfo.h"

namespace clavo::designlib {

using model::ClassInfo;
using model::TypeInfo;

// One registration.
struct TqnEditorItem {
  const TypeInfo* PropertyType = nullptr;
  const ClassInfo* ComponentClass = nullptr;  // null: any class
  std::string PropertyName;                   // empty: any name
  const TqnEditorClass* EditorClass = nullptr;
};

class TqnEditorList {
 public:
  void Add(TqnEditorItem item) { items_.push_back(std::move(item)); }
  int Count() const { return int(items_.size()); }
  const TqnEditorItem& Items(int i) const { return items_.at(size_t(i)); }

  // The best-fitting registration's editor class; the earlier one on a tie.
  const TqnEditorClass* FindEditorClass(const ClassInfo& objClass, const model::PropInfo& prop) const;
  // A new, empty editor for the published property of obj, or none.
  std::unique_ptr<TqnEditor> CreateEditor(const TObject& obj, std::string_view propName) const;

 private:
  std::vector<TqnEditorItem> items_;
};

// Stand-ins that match any enumeration or any set.
const TypeInfo& typeGenericEnum();  // TqnGenericEnum
const TypeInfo& typeGenericSet();   // TqnGenericSet
// Types the default registrations name.
const TypeInfo& typeComponentClass();  // TComponent
const TypeInfo& typeObjectClass();     // TObject
const TypeInfo& typeFontObjectClass(); // TFont
const TypeInfo& typeCaption();         // TCaption
const TypeInfo& typeComponentName();   // TComponentName
const TypeInfo& typeConstraintSize();
const TypeInfo& typeBevelWidth();
const TypeInfo& typeBorderWidth();
const TypeInfo& typeHelpContext();
const TypeInfo& typeTabOrder();

// Appends the twenty default registrations, in their order.
void AddDefaultEditors(TqnEditorList& list);

// The published properties of a class sorted by name, letter case ignored
// (on a common prefix the shorter name first).
std::vector<const model::PropInfo*> sortedProperties(const ClassInfo& cls);

}  // namespace clavo::designlib
