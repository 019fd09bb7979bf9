#pragma once
// The base of every property editor: one row of the inspector grid. An
// editor converts one property of the selected objects between its value
// and the row's text through the property tables, says how the row behaves
// (attributes), offers drop-down values, reports child editors and may open
// a dialog.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clavo/com/Variant.h"
#include "clavo/model/core/Object.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::designlib {

using model::PropInfo;
using model::TObject;

class TqnEditor;
class TqnPropertyEditor;

// TqnPropertyAttribute: the 16-bit attribute set of an editor.
using TqnPropertyAttribute = uint16_t;
constexpr TqnPropertyAttribute paValueList = 0x0001;      // drop-down list from GetValues
constexpr TqnPropertyAttribute paSortList = 0x0002;       // that list sorted
constexpr TqnPropertyAttribute paSubProperties = 0x0004;  // child rows (GetProperties)
constexpr TqnPropertyAttribute paDialog = 0x0008;         // ellipsis button calling Edit
constexpr TqnPropertyAttribute paMultiSelect = 0x0010;    // may stay for several objects
constexpr TqnPropertyAttribute paReadOnly = 0x0040;       // value cell not typed into
constexpr TqnPropertyAttribute paBit7 = 0x0080;           // passed on, never tested
constexpr TqnPropertyAttribute kBaseAttributes = paMultiSelect | paBit7;

using TqnGetValueProc = std::function<void(const AnsiString&)>;
// Receives a new child editor; its ownership passes to the receiver.
using TqnGetEditorProc = std::function<void(std::unique_ptr<TqnEditor>)>;

// The objects an editor reads from (the first) and writes to (all). Objects
// destroyed meanwhile read as null and are skipped by writes.
class TInstanceList {
 public:
  int Count() const { return int(items_.size()); }
  TObject* Items(int i) const { return i >= 0 && i < Count() ? items_[size_t(i)].get() : nullptr; }
  void Add(TObject* object) { items_.emplace_back(object); }
  void Clear() { items_.clear(); }
  bool Contains(const TObject* object) const;
  // Removes the entry of object and those of destroyed objects.
  void Remove(const TObject* object);
  std::vector<TObject*> Live() const;
  // How many of the objects still live, counting no further than `limit`.
  int LiveCount(int limit) const;

 private:
  std::vector<WeakRef<TObject>> items_;
};

// An editor class: what registrations name and the grid compares.
struct TqnEditorClass {
  const char* name;
  std::unique_ptr<TqnEditor> (*create)();
};

class TqnEditor {
 public:
  TqnEditor() = default;
  virtual ~TqnEditor();
  TqnEditor(const TqnEditor&) = delete;
  TqnEditor& operator=(const TqnEditor&) = delete;

  virtual const TqnEditorClass& EditorClass() const;

  // Virtual operations, in slot order.
  virtual bool AllEqual();
  virtual void Edit() {}
  virtual TqnPropertyAttribute GetAttributes() { return kBaseAttributes; }
  virtual std::string GetName();
  virtual void GetProperties(const TqnGetEditorProc& proc) {}
  virtual AnsiString GetValue();
  virtual void GetValues(const TqnGetValueProc& proc) {}
  virtual void SetValue(const AnsiString& text) {}

  // Fields.
  const PropInfo* propInfo() const { return propInfo_; }
  void SetPropInfo(const PropInfo* p) {
    propInfo_ = p;
    propClass_ = nullptr;
  }
  TInstanceList* Instances() const { return instances_; }
  // A list the editor does not own (the grid's selection, a parent's list).
  void SetInstances(TInstanceList* list);
  TqnPropertyEditor* Grid() const { return grid_; }
  void SetGrid(TqnPropertyEditor* grid) { grid_ = grid; }
  int Level() const { return level_; }
  void SetLevel(int level) { level_ = level; }
  bool OwnsInstances() const { return ownedInstances_ != nullptr; }
  // True gives the editor a new, empty list of its own.
  void SetOwnsInstances(bool value);
  TqnEditor* Parent() const { return parent_; }
  void SetParent(TqnEditor* parent) { parent_ = parent; }
  // Whether this editor's parent chain reaches e.
  bool DescendsFrom(const TqnEditor* e) const;

  // Reading from object i (the At forms) or the first object; missing
  // objects read as 0, "", empty.
  int64_t GetOrdValue() const { return GetOrdValueAt(0); }
  int64_t GetOrdValueAt(int i) const;
  double GetFloatValue() const { return GetFloatValueAt(0); }
  double GetFloatValueAt(int i) const;
  AnsiString GetStrValue() const { return GetStrValueAt(0); }
  AnsiString GetStrValueAt(int i) const;
  com::Variant GetVarValue() const { return GetVarValueAt(0); }
  com::Variant GetVarValueAt(int i) const;
  model::MethodValue GetMethodValue() const { return GetMethodValueAt(0); }
  model::MethodValue GetMethodValueAt(int i) const;
  // The object an object-valued property of object i holds.
  TObject* GetObjValueAt(int i) const;
  // Writing to every object, in list order.
  void SetOrdValue(int64_t value);
  void SetFloatValue(double value);
  void SetStrValue(const AnsiString& text);
  void SetVarValue(const com::Variant& value);
  void SetObjValue(TObject* value);

  // Lets the grid revalidate and refresh every row.
  void Modified();

 protected:
  TObject* instance(int i) const { return instances_ ? instances_->Items(i) : nullptr; }
  int instanceCount() const { return instances_ ? instances_->Count() : 0; }
  template <class F>
  void forEachInstance(F&& f) const {
    if (!instances_) return;
    for (TObject* o : instances_->Live()) f(*o);
  }

 private:
  // The property as the class of o publishes it (nullptr when it does not).
  const PropInfo* propFor(const TObject& o) const;

  const PropInfo* propInfo_ = nullptr;
  // The last class looked up by propFor and its entry.
  mutable const model::ClassInfo* propClass_ = nullptr;
  mutable const PropInfo* propOwn_ = nullptr;
  TInstanceList* instances_ = nullptr;
  std::unique_ptr<TInstanceList> ownedInstances_;
  TqnPropertyEditor* grid_ = nullptr;
  int level_ = 0;
  TqnEditor* parent_ = nullptr;
};

// The editor class of T: its name and a factory.
template <class T>
const TqnEditorClass& editorClassOf(const char* name) {
  static const TqnEditorClass cls{name, []() -> std::unique_ptr<TqnEditor> { return std::make_unique<T>(); }};
  return cls;
}

#define CLAVO_EDITOR(T)                                                                                       \
 public:                                                                                                     \
  static const ::clavo::designlib::TqnEditorClass& staticEditorClass() {                                     \
    return ::clavo::designlib::editorClassOf<T>(#T);                                                         \
  }                                                                                                          \
  const ::clavo::designlib::TqnEditorClass& EditorClass() const override { return staticEditorClass(); }

// Values of variants compared as the editors compare them: same type and
// same text.
bool sameVariant(const com::Variant& a, const com::Variant& b);
// A set as "[a,b]": its element names in ascending order (elements 0..31).
std::string setToText(const model::TypeInfo& setType, int64_t mask);
// The text of a variant (empty and null give "").
AnsiString variantText(const com::Variant& v);

// The platform's integer conversion: decimal with an optional sign, or
// hexadecimal after "$" (or "0x"); nullopt for anything else.
std::optional<int64_t> parseInteger(std::string_view text);

// Refuses a text a row cannot take: every row refuses with this one
// message, and nothing is written.
[[noreturn]] void RefuseValue();

}  // namespace clavo::designlib
