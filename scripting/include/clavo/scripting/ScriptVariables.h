#pragma once
// Script variables: the holder ThsVar (the named item "hsVariants") and its
// invoker, which lets scripts create variables with AddVar, use them like
// properties, and remove them with DeleteVar, reporting each step to the
// holder's events.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clavo/com/Variant.h"
#include "clavo/model/core/Method.h"
#include "clavo/model/core/Persistent.h"
#include "clavo/scripting/Invoker.h"

namespace clavo::scripting {

// (Sender, aName)
using THsVarEvent = model::Event<void(model::TObject* sender, const std::string& name)>;
// (Sender, aName, canChange, oldValue, newValue): clearing canChange refuses
// the write; the handler may replace newValue.
using THsVarChangeEvent = model::Event<void(model::TObject* sender, const std::string& name, bool& canChange,
                                            const com::Variant& oldValue, com::Variant& newValue)>;

// Holds no variables itself; carries the events.
class ThsVar : public model::TPersistent {
  CLAVO_CLASS()
 public:
  ThsVar() = default;
  THsVarChangeEvent OnVarChange;  // after an add, and before a script's write is stored
  THsVarEvent OnVarDelete;        // after a delete
  THsVarEvent OnVarAdd;           // before an add
  void SetOnVarChange(THsVarChangeEvent e) { OnVarChange = std::move(e); }
  void SetOnVarDelete(THsVarEvent e) { OnVarDelete = std::move(e); }
  void SetOnVarAdd(THsVarEvent e) { OnVarAdd = std::move(e); }
};

// One variable.
class ThsVariant : public model::TPersistent {
  CLAVO_CLASS()
 public:
  ThsVariant(std::string name, com::Variant value) : name_(std::move(name)), value_(std::move(value)) {}
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  com::Variant GetValue() const { return value_; }
  void SetValue(const com::Variant& value) { value_ = value; }

 private:
  std::string name_;
  com::Variant value_;
};

class ThsVarInvoke : public ThsInvoke {
  CLAVO_CLASS()
 public:
  explicit ThsVarInvoke(model::TObject* object) : ThsInvoke(object) {}
  ~ThsVarInvoke() override;

  // Nothing when the name is held already (also after a delete).
  virtual void AddVar(const std::string& name, const com::Variant& value);
  // Frees the variable and keeps the name; nothing for a name not held.
  virtual void DeleteVar(const std::string& name);

  bool HasMember(std::string_view name) override;
  bool Invoke(ThsInvokeKind kind, std::string_view name, const com::Variant& args,
              com::Variant& result) override;

  // The variable of that name, nullptr when none (or deleted).
  ThsVariant* FindVar(std::string_view name) const;

 protected:
  void RegisterMembers() override;

 private:
  ThsVar* holder() const { return dynamic_cast<ThsVar*>(Object()); }
  // Index in vars_, -1 when the name was never added.
  int indexOf(std::string_view name) const;
  void DoAddVar(ThsInvokeKind kind, const std::string& name, const com::Variant& args, com::Variant& result);
  void DoDeleteVar(ThsInvokeKind kind, const std::string& name, const com::Variant& args, com::Variant& result);

  std::vector<std::pair<std::string, std::unique_ptr<ThsVariant>>> vars_;
};

}  // namespace clavo::scripting
