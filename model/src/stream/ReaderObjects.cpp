// TReader: component records, properties and references.
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/core/Component.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/ScopeGuard.h"

namespace clavo::model {

namespace {
[[noreturn]] void invalidValue() { throw EReadError("Invalid property value"); }

// The codes an identifier is read from (text included, see ReadIdent).
bool isIdentCode(ValueType t) {
  return t == ValueType::Ident || t == ValueType::False || t == ValueType::True || t == ValueType::Nil ||
         t == ValueType::Null || IsStringCode(t);
}

// Splits a reference name into parts at each '.' and each '->', keeping empty parts;
// "Panel1->Button1.Font" gives "Panel1", "Button1" and "Font", and a lone '-' stays inside its
// part.
std::vector<std::string> splitPath(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '.') {
      // cur is cleared after the move so it is in a defined empty state before it collects the
      // next part.
      parts.push_back(std::move(cur));
      cur.clear();
    } else if (name[i] == '-' && i + 1 < name.size() && name[i + 1] == '>') {
      parts.push_back(std::move(cur));
      cur.clear();
      ++i;
    } else {
      cur += name[i];
    }
  }
  // The last part is pushed even when it is empty, so the result always has at least one element;
  // an empty name gives one empty part.
  parts.push_back(std::move(cur));
  return parts;
}

// An owned persistent object (a bevel, a font): a TPersistent that is no
// component. The component test reads the class table: a failed
// dynamic_cast walks the whole class chain.
TPersistent* ownedPersistent(TObject* obj) {
  return obj && !obj->classInfo().isComponent ? dynamic_cast<TPersistent*>(obj) : nullptr;
}

// A property the writer left out holds its declared default, so an object
// the reader creates starts from the declared defaults, not from whatever
// its constructor chose; owned persistent objects (bevels, fonts) too.
void resetToDeclaredDefaults(TObject& obj, int depth = 0) {
  // Bounds the recursion through owned persistent objects at kMaxNesting levels.
  if (depth > kMaxNesting) return;
  for (const PropInfo& p : obj.classInfo().props) {
    if (!p.readable()) continue;
    switch (p.kind()) {
      case PropKind::Integer:
      case PropKind::Char:
      case PropKind::Enumeration:
      case PropKind::Set:
      case PropKind::Int64:
        // Only ordinal properties that have a declared default, a setter and are stored for this
        // object are reset, and the setter runs only when the value differs, so equal values cause
        // no setter call.
        if (p.defaultValue && p.writable() && p.isStored(obj) && p.getOrd(obj) != *p.defaultValue)
          p.setOrd(obj, *p.defaultValue);
        break;
      case PropKind::Class: {
        // Owned persistent objects are reset one level deeper; referenced components are left
        // alone because ownedPersistent returns null for them.
        if (TPersistent* sub = ownedPersistent(p.getObj(obj))) resetToDeclaredDefaults(*sub, depth + 1);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

// Public entry point that starts the walk at depth 0.
void ResetToDeclaredDefaults(TObject& object) { resetToDeclaredDefaults(object); }

namespace {
// Names an object in error messages: a component's Name when it has one, otherwise the class name.
std::string objectName(const TObject& obj) {
  if (auto* c = dynamic_cast<const TComponent*>(&obj))
    if (!c->Name().empty()) return c->Name();
  return obj.ClassName();
}
}  // namespace

// Reads a record's head in stream order: the optional prefix with flags and child position, then
// the class name and the component name as short strings.
void TReader::readRecordHeader(FilerFlags& flags, int32_t& position, std::string& className, std::string& name) {
  ReadPrefix(flags, position);
  className = ReadStr();
  name = ReadStr();
}

// Reads a whole stream into root. When root is null, it is created from the recorded class, and
// the caller owns it on return. Fixups and the loaded list are cleared first, so nothing from an
// earlier read carries over.
TComponent* TReader::ReadRootComponent(TComponent* root) {
  ReadSignature();
  FilerFlags flags;
  int32_t position;
  std::string className, name;
  readRecordHeader(flags, position, className, name);

  std::unique_ptr<TComponent> created;
  if (!root) {
    const ClassInfo& cls = FindClass(className);
    // Only a registered component class with a factory can serve as the root; anything else raises
    // EClassNotFound.
    if (!cls.isComponent || !cls.create)
      throw EClassNotFound(formatMessage("Class %s not found", {ansiToUtf8(AnsiView(className))}));
    created.reset(static_cast<TComponent*>(cls.create(nullptr)));
    root = created.get();
    // A created root copies the designing state of destination when a destination is set.
    if (destination) root->SetDesigning(destination->Designing());
    // A created root starts from declared defaults, so properties the writer omitted as defaults
    // come out right.
    resetToDeclaredDefaults(*root);
  }
  fixups_.clear();
  loaded_.clear();
  {
    // On a failure the clean-up runs first; then `created` frees a root
    // the read made itself.
    const ScopeFail abandon([this] { abandonRead(); });
    // When the name is taken, suffixes are tried on the recorded name until one is free; if Form
    // and Form_1 are both taken, the root becomes Form_2.
    if (!name.empty() && isTopLevelNameTaken && isTopLevelNameTaken(name)) {
      std::string base = name;
      for (int i = 1; isTopLevelNameTaken(name); ++i) name = formatMessage("%s_%d", {base, std::to_string(i)});
    }
    root->SetName(name);
    // The root is the owner of the top-level children and the base for name lookups, and there is
    // no parent at the top.
    root_ = root;
    lookupRoot_ = root;
    owner_ = root;
    parent_ = nullptr;
    // Loading and reading flags stay set while the tree is read, and the root goes first in
    // loaded_, so finishRead handles it first.
    root->setStateFlag(csLoading, true);
    root->setStateFlag(csReading, true);
    loaded_.emplace_back(root);
    root->ReadState(*this);
    // References are resolved only after every record is read, so a name can refer to a component
    // that appears later in the stream; hold rules then run before any Loaded call.
    resolveReferences();
    holdReadValues();
  }
  // Runs outside the failure guard, so it is reached only when the read succeeded.
  finishRead();
  // release hands a created root to the caller; a root that was passed in is returned as it is.
  return created ? created.release() : root;
}

// Reads one component record into the tree under root, with parent as the parent for it. component
// may be null to find or create one. Unlike ReadRootComponent, the root's name and state flags are
// not touched.
TComponent* TReader::ReadComponentUnder(TComponent* component, TComponent* root, TComponent* parent) {
  ReadSignature();
  fixups_.clear();
  loaded_.clear();
  root_ = root;
  lookupRoot_ = root;
  owner_ = root;
  parent_ = parent;
  TComponent* result = nullptr;
  {
    const ScopeFail abandon([this] { abandonRead(); });
    result = ReadComponent(component);
    resolveReferences();
    holdReadValues();
  }
  finishRead();
  return result;
}

namespace {
// The values of an object and of the persistent objects it holds, each
// held to its rule in the order of the property table.
void holdObjectValues(TObject& obj, int depth) {
  if (depth > kMaxNesting) return;
  for (const PropInfo& p : obj.classInfo().props) {
    // A property with a hold rule passes its ordinal value through holdOrd, and the setter runs
    // only when the rule changes the value.
    if (p.holdOrd && p.getOrd && p.setOrd) {
      const int64_t v = p.getOrd(obj), held = p.holdOrd(obj, v);
      if (held != v) p.setOrd(obj, held);
    } else if (p.kind() == PropKind::Class && p.getObj) {
      if (TPersistent* sub = ownedPersistent(p.getObj(obj))) holdObjectValues(*sub, depth + 1);
    }
  }
}

}  // namespace

void HoldStoredValues(TComponent& component) {
  // Walks the component and everything it owns with an explicit stack rather than recursion;
  // because children are pushed and popped from the back, siblings are visited in reverse order of
  // components().
  std::vector<TComponent*> pending{&component};
  while (!pending.empty()) {
    TComponent* c = pending.back();
    pending.pop_back();
    holdObjectValues(*c, 0);
    for (TComponent* owned : c->components()) pending.push_back(owned);
  }
}

void TReader::holdReadValues() {
  // Each component this read loaded gets its hold rules; the WeakRef skips any that were destroyed
  // in the meantime.
  for (const WeakRef<TComponent>& c : loaded_)
    if (c) holdObjectValues(*c, 0);
}

// The failure path: it drops pending references, clears the loading and reading flags on the
// components that survive without calling Loaded, and returns unread buffered bytes to the stream.
// It is noexcept because it runs from a ScopeFail during unwinding.
void TReader::abandonRead() noexcept {
  fixups_.clear();
  for (auto& c : loaded_)
    if (c) {
      c->setStateFlag(csLoading, false);
      c->setStateFlag(csReading, false);
    }
  loaded_.clear();
  FlushBuffer();
}

void TReader::finishRead() {
  // The first component first, then every other one in the order its
  // reading ended.
  auto loaded = std::move(loaded_);
  // A moved-from vector is only valid, not necessarily empty; the clear makes loaded_ empty before
  // any Loaded handler runs.
  loaded_.clear();
  // Every reading flag is cleared and the buffer returned to the stream before the first Loaded
  // call.
  for (auto& c : loaded)
    if (c) c->setStateFlag(csReading, false);
  FlushBuffer();
  for (auto& c : loaded)
    if (c) c->Loaded();
}

void TReader::ReadComponentContent(TComponent* component) {
  NestingScope nesting(*this);
  while (!EndOfList()) ReadProperty(*component);
  // Consumes the Null that closes the property list.
  ReadValue();
  // Children are read with this component's child parent and child owner; the outer parent and
  // owner come back on any exit, including a throw.
  const ScopeExit restore([this, oldParent = parent_, oldOwner = owner_] {
    parent_ = oldParent;
    owner_ = oldOwner;
  });
  parent_ = component->GetChildParent();
  owner_ = component->GetChildOwner();
  // When the component names no child owner, its children are owned by the root.
  if (!owner_) owner_ = root_;
  while (!EndOfList()) ReadComponent(nullptr);
  // Consumes the Null that closes the child list.
  ReadValue();
}

// Reads one component record. It reads the header, then finds or creates the component, sets its
// flags, parent and name, and lets ReadState read its properties and children. Returns null when
// the component was destroyed during its own read.
TComponent* TReader::ReadComponent(TComponent* component) {
  FilerFlags flags;
  int32_t position;
  std::string className, name;
  readRecordHeader(flags, position, className, name);

  std::unique_ptr<TComponent> created;  // freed when the record fails
  {
    // If setup throws, the rest of the record is skipped so the stream stays aligned for the
    // catcher; created is freed after this guard has run.
    const ScopeFail skipRecord([this] { skipFailedRecord(); });
    if (!component) {
      // An inherited record updates a component the lookup root already has by that name, and it
      // is an error when none exists.
      if (flags.has(FilerFlag::Inherited)) {
        component = lookupRoot_ ? lookupRoot_->FindComponent(name) : nullptr;
        if (!component) throw EReadError(formatMessage("Ancestor for '%s' not found", {ansiToUtf8(AnsiView(name))}));
      } else if (TComponent* existing = OnFindExisting ? OnFindExisting(owner_, className, name) : nullptr) {
        component = existing;
      } else {
        const ClassInfo* cls = GetClass(className);
        if (!cls || !cls->isComponent || !cls->create)
          throw EClassNotFound(formatMessage("Class %s not found", {ansiToUtf8(AnsiView(className))}));
        // Created with owner_ as its owner; created keeps hold of it until setup succeeds.
        created.reset(static_cast<TComponent*>(cls->create(owner_)));
        component = created.get();
        resetToDeclaredDefaults(*component);
      }
    }
    component->setStateFlag(csLoading, true);
    component->setStateFlag(csReading, true);
    if (flags.has(FilerFlag::Inline)) component->setStateFlag(csInline, true);
    component->SetParentComponent(parent_);
    // An inherited component keeps its existing name.
    if (!flags.has(FilerFlag::Inherited)) component->SetName(name);
  }
  // Ownership of a created component leaves the unique_ptr here, before ReadState. From this point
  // a failure deletes it through dropFailedComponent, and the WeakRef tells whether it still
  // exists.
  const bool wasCreated = created != nullptr;
  TComponent* result = created ? created.release() : component;
  WeakRef<TComponent> guard(result);
  {
    const ScopeFail drop([this, &guard, wasCreated] { dropFailedComponent(guard, wasCreated); });
    const ScopeExit restoreLookup([this, oldLookup = lookupRoot_] { lookupRoot_ = oldLookup; });
    // An inline record becomes the lookup root for its own contents, so inherited records inside
    // it are looked up in it; the previous lookup root returns on any exit.
    if (flags.has(FilerFlag::Inline)) lookupRoot_ = result;
    result->ReadState(*this);
  }
  // The component may have destroyed itself during ReadState; the caller gets null.
  if (!guard) return nullptr;
  // The recorded child position is applied only after the read and only when there is a parent.
  if (flags.has(FilerFlag::ChildPos) && parent_) parent_->SetChildOrder(result, position);
  // The component is recorded once its own read has ended, after its children, which is the order
  // finishRead uses.
  loaded_.emplace_back(result);
  return result;
}

// A component this record created is deleted. A found or inherited one is kept and listed, so that
// abandonRead clears its flags.
void TReader::dropFailedComponent(const WeakRef<TComponent>& component, bool created) noexcept {
  if (!component) return;
  if (created)
    delete component.get();
  else
    loaded_.emplace_back(component.get());  // for the flag clean-up
}

void TReader::ReadProperty(TObject& instance) {
  // The name is read straight into propName_, whose room is kept from one
  // property to the next: no string is allocated per property. A nested read
  // (a collection item's properties) keeps the outer name aside and puts it
  // back however it ends.
  struct NameLevel {
    TReader& r;
    size_t level;
    // At level 0 the name is read straight into propName_. At level n, the outer name is swapped
    // into slot n-1 and propName_ takes that slot's old buffer, so both buffers keep their room;
    // while Items is being read, an item's property moves Items into slot 0.
    explicit NameLevel(TReader& reader) : r(reader), level(reader.propNesting_++) {
      if (level == 0) return;
      if (r.outerPropNames_.size() < level) r.outerPropNames_.resize(level);
      r.outerPropNames_[level - 1].swap(r.propName_);
    }
    ~NameLevel() {
      --r.propNesting_;
      if (level > 0) r.outerPropNames_[level - 1].swap(r.propName_);
    }
  } nameLevel(*this);
  readStrInto(propName_);
  const std::string& name = propName_;
  try {
    TObject* obj = &instance;
    size_t start = 0;
    // Each dotted segment before the last must name an owned persistent object; for Font.Size, the
    // loop steps into Font and then sets Size on it. The value is skipped before any throw so the
    // stream stays aligned.
    for (size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1) {
      std::string_view part(name.data() + start, dot - start);
      const PropInfo* p = obj->classInfo().findProp(part);
      if (!p) {
        SkipValue();
        throw EReadError(formatMessage("Property %s does not exist", {ansiToUtf8(AnsiView(part))}));
      }
      TObject* next = (p->kind() == PropKind::Class && p->getObj) ? ownedPersistent(p->getObj(*obj)) : nullptr;
      if (!next) {
        SkipValue();
        throw EReadError("Invalid property path");
      }
      obj = next;
    }
    // Taken again after each nested read, which may move propName_'s bytes
    // (it puts back the same text).
    auto last = [&] { return std::string_view(name).substr(start); };
    // A published property is read directly. Otherwise DefineProperties gets the chance to claim
    // the name through DefineProperty, which clears pending_.
    if (const PropInfo* p = obj->classInfo().findProp(last())) {
      readPropValue(*obj, *p);
    } else {
      pendingName_.assign(last());
      pending_ = true;
      if (auto* persistent = dynamic_cast<TPersistent*>(obj)) persistent->DefineProperties(*this);
      // If pending_ is still set, no defined property matched, so the value is skipped and the
      // read fails.
      if (pending_) {
        pending_ = false;
        SkipValue();
        throw EReadError(formatMessage("Property %s does not exist", {ansiToUtf8(AnsiView(last()))}));
      }
    }
  } catch (Exception& e) {
    // pending_ is reset so a failure inside DefineProperties leaves no stale claim. The message
    // gets the object and property path in front, as in "Error reading Button1.Font.Size: Invalid
    // property value", and each nesting level adds its own prefix.
    pending_ = false;
    e.setMessage(formatMessage("Error reading %s%s%s: %s", {ansiToUtf8(AnsiView(objectName(instance))), ".",
                                                            ansiToUtf8(AnsiView(name)), e.message()}));
    throw;
  }
}

void TReader::DefineProperty(const std::string& name, const std::function<void(TReader&)>& read,
                             const std::function<void(TWriter&)>&, bool) {
  // Runs the read callback only for the pending name, compared with sameText, and only once,
  // because pending_ is cleared first; a later definition with the same name is ignored.
  if (pending_ && read && sameText(name, pendingName_)) {
    pending_ = false;
    read(*this);
  }
}

void TReader::DefineBinaryProperty(const std::string& name, const std::function<void(Stream&)>& read,
                                   const std::function<void(Stream&)>&, bool) {
  if (pending_ && read && sameText(name, pendingName_)) {
    pending_ = false;
    // Binary data is a Binary code, a 4-byte count checked against the data left, and that many
    // bytes, copied into a memory stream for the callback.
    if (NextValue() != ValueType::Binary) {
      SkipValue();
      invalidValue();
    }
    ReadValue();
    uint32_t n = ReadCount(1);
    MemoryStream data;
    data.bytes().resize(n);
    Read(data.bytes().data(), n);
    read(data);
  }
}

void TReader::readPropValue(TObject& obj, const PropInfo& prop) {
  // Read-only values are skipped before the throw so the stream stays aligned.
  if (!prop.writable()) {
    SkipValue();
    throw EReadError("Property is read-only");
  }
  const TypeInfo& type = *prop.type;
  switch (type.kind) {
    case PropKind::Integer: {
      // An Integer may be streamed as an identifier that the type's map turns into a number; an
      // unknown name, or a type with no map, is an invalid value.
      if (NextValue() == ValueType::Ident) {
        std::string ident = ReadIdent();
        std::optional<int32_t> v = type.identMap ? type.identMap->valueOf(ident) : std::nullopt;
        if (!v) invalidValue();
        prop.setOrd(obj, *v);
      } else {
        prop.setOrd(obj, ReadInteger());
      }
      return;
    }
    case PropKind::Char: {
      std::string s = ReadString().bytes();
      // A Char is text of at most one byte, and empty text stores 0.
      if (s.size() > 1) invalidValue();
      prop.setOrd(obj, s.empty() ? 0 : uint8_t(s[0]));
      return;
    }
    case PropKind::Enumeration: {
      if (!isIdentCode(NextValue())) {
        SkipValue();
        invalidValue();
      }
      // enumValue gives a negative number for an unknown name.
      int v = type.enumValue(ReadIdent());
      if (v < 0) invalidValue();
      prop.setOrd(obj, v);
      return;
    }
    case PropKind::Float:
      prop.setFloat(obj, ReadFloat());
      return;
    case PropKind::String:
      prop.setStr(obj, ReadString());
      return;
    case PropKind::WString:
      prop.setWStr(obj, ReadWideString());
      return;
    case PropKind::Set: {
      // Unknown names and element numbers above 31 are dropped without error; names of elements 0
      // and 3 give a mask of 9.
      std::vector<std::string> names = ReadSetNames();
      int64_t mask = 0;
      for (const std::string& n : names) {
        int v = type.setElement ? type.setElement->enumValue(n) : -1;
        if (v >= 0 && v <= 31) mask |= int64_t(1) << v;
      }
      prop.setOrd(obj, mask);
      return;
    }
    case PropKind::Int64:
      prop.setOrd(obj, ReadInt64());
      return;
    case PropKind::Variant:
      // No streamed class has one.
      SkipValue();
      invalidValue();
    case PropKind::Method: {
      ValueType t = NextValue();
      if (t == ValueType::Nil) {
        ReadValue();
        prop.setMethod(obj, MethodValue{});
        return;
      }
      if (!isIdentCode(t)) {
        SkipValue();
        invalidValue();
      }
      std::string method = ReadIdent();
      // A handler name is accepted when the root publishes a method of that name, or when
      // OnFindMethod sets found.
      if (root_)
        for (const PublishedMethod& m : root_->classInfo().methods)
          if (sameText(m.name, method)) return;  // the system's roots publish none
      bool found = false;
      if (OnFindMethod) OnFindMethod(*this, method, found);
      if (!found) invalidValue();
      return;
    }
    case PropKind::Class: {
      ValueType t = NextValue();
      if (t == ValueType::Nil) {
        ReadValue();
        prop.setObj(obj, nullptr);
        return;
      }
      // A Collection value fills the collection the property already holds, through getObj,
      // without calling the property's setter.
      if (t == ValueType::Collection) {
        auto* coll = prop.getObj ? dynamic_cast<TCollection*>(prop.getObj(obj)) : nullptr;
        if (!coll) {
          SkipValue();
          invalidValue();
        }
        ReadValue();
        ReadCollection(*coll);
        return;
      }
      const ClassInfo* cls = type.classInfo();
      // Any other value must be an identifier for a component-typed property. It is queued as a
      // fixup, to be resolved after the whole read, and the WeakRef lets the fixup be dropped if
      // the object dies first.
      if (!isIdentCode(t) || !cls || !cls->isComponent) {
        SkipValue();
        invalidValue();
      }
      fixups_.push_back({WeakRef<TObject>(&obj), &prop, ReadIdent()});
      return;
    }
  }
  // Kinds not handled above are skipped and refused.
  SkipValue();
  invalidValue();
}

void TReader::ReadCollection(TCollection& collection) {
  // EndUpdate runs on any exit. An empty streamed list leaves the existing items in place, while a
  // non-empty one replaces them all.
  collection.BeginUpdate();
  const ScopeExit endUpdate([&collection] { collection.EndUpdate(); });
  if (!EndOfList()) collection.Clear();
  ReadCollectionItems([&]() -> TObject& {
    TCollectionItem* item = collection.Add();
    // Each new item starts from its declared defaults before its properties are read.
    resetToDeclaredDefaults(*item);
    return *item;
  });
}

// Each item is an optional integer index, which is ignored, followed by a List of properties
// closed by a Null; a final Null closes the collection. itemRead, when given, runs after each
// item.
void TReader::ReadCollectionItems(const std::function<TObject&()>& newItem, const std::function<void()>& itemRead) {
  NestingScope nesting(*this);
  while (!EndOfList()) {
    SkipItemIndex();
    TObject& item = newItem();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
    if (itemRead) itemRead();
  }
  ReadListEnd();
}

void TReader::resolveReferences() {
  // The fixups are taken out and the list left empty before any setter runs.
  auto fixups = std::move(fixups_);
  fixups_.clear();
  for (Fixup& f : fixups) {
    TObject* instance = f.instance.get();
    if (!instance) continue;
    std::vector<std::string> parts = splitPath(f.name);
    TComponent* cur = root_;
    // Each part names a component owned by the one before, starting at root_. Owner parts are
    // skipped, so "Owner" alone gives the root, and "Owner.Button1" and "Button1" find the same
    // component.
    for (const std::string& part : parts) {
      if (sameText(part, "Owner")) continue;
      cur = cur->FindComponent(part);
      if (!cur) break;
    }
    // A found component is assigned, and a single unknown name sets the property to null. An
    // unresolved dotted path leaves the property unchanged.
    if (cur)
      f.prop->setObj(*instance, cur);
    else if (parts.size() == 1)
      f.prop->setObj(*instance, nullptr);
  }
}

}  // namespace clavo::model
