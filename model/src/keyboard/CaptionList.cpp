/*
 * Keeps pointers to static-control captions, which it does not delete, in an order addressed by
 * index. Add registers a destroy handler on each caption, and the handler removes that entry
 * through a weak reference to the list, so a destroyed caption leaves the list by itself. Clear
 * and the destructor unregister these handlers. CopyFrom appends clones of another list's
 * captions, and NameUnnamed gives unnamed captions a name that is unique under the nearest
 * keyboard or defaults component.
 */
#include "clavo/model/keyboard/CaptionList.h"

#include <algorithm>
#include <memory>

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/model/keyboard/UniqueNames.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

const TypeInfo& typeCaptionListClass() {
  static const TypeInfo t = makeClassType("TqnKBCaptionList", [] { return &TqnKBCaptionList::staticClassInfo(); });
  return t;
}

const ClassInfo& TqnKBCaptionList::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBCaptionList>("TqnKBCaptionList", &TObject::staticClassInfo()).creatable().build();
  return info;
}

TqnKBCaptionList::~TqnKBCaptionList() {
  // Weak references expire first, so any handler that runs during teardown gets null from
  // self.get() and leaves entries_ alone.
  expireWeakReferences();
  for (const Entry& e : entries_) detach(e);
}

TqnKBStaticControl* TqnKBCaptionList::Items(int index) const {
  // Out-of-range indices throw EInvalidOperation instead of reading past the vector.
  if (index < 0 || index >= Count())
    throw EInvalidOperation(formatMessage("List index out of bounds (%d)", {std::to_string(index)}));
  return entries_[size_t(index)].caption;
}

int TqnKBCaptionList::Add(TqnKBStaticControl* caption) {
  // A null caption adds nothing and returns -1; the same caption added twice gets two entries,
  // each with its own handler.
  if (!caption) return -1;
  WeakRef<TqnKBCaptionList> self(this);
  // The id is known only after registering, so the handler finds its entry
  // through a shared cell.
  auto id = std::make_shared<int>(0);
  *id = caption->AddDestroyHandler([self, id](TComponent* destroyed) {
    // The handler does nothing once the list itself is gone.
    if (TqnKBCaptionList* list = self.get()) list->forget(destroyed, *id);
  });
  entries_.push_back({caption, *id});
  return Count() - 1;
}

void TqnKBCaptionList::Clear() {
  // The entries are moved out first, so entries_ is already empty while the handlers are being
  // removed.
  auto entries = std::move(entries_);
  entries_.clear();
  for (const Entry& e : entries) detach(e);
}

std::vector<TqnKBStaticControl*> TqnKBCaptionList::items() const {
  std::vector<TqnKBStaticControl*> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.caption);
  return out;
}

void TqnKBCaptionList::detach(const Entry& e) { e.caption->RemoveDestroyHandler(e.handlerId); }

void TqnKBCaptionList::forget(const TComponent* caption, int handlerId) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) {
                                  // Both the id and the pointer must match, so if one entry of a
                                  // caption added twice is forgotten, the other stays.
                                  return e.handlerId == handlerId &&
                                         static_cast<const TComponent*>(e.caption) == caption;
                                }),
                 entries_.end());
}

void TqnKBCaptionList::CopyFrom(const TqnKBCaptionList& source, TqnKBControl* owner) {
  // A copy of the source, which may be this very list.
  for (TqnKBStaticControl* caption : source.items()) {
    const ClassInfo& cls = caption->classInfo();
    // Classes with no factory are skipped; an object that is not a static control is freed by the
    // unique_ptr.
    if (!cls.create) continue;
    std::unique_ptr<TObject> obj(cls.create(owner));
    auto* clone = dynamic_cast<TqnKBStaticControl*>(obj.get());
    if (!clone) continue;
    clone->Assign(*caption);
    // Ownership leaves the unique_ptr only after Assign, so a throwing Assign still frees the
    // clone.
    obj.release();
    Add(clone);
  }
}

namespace {
// The namer of the components that an owner under a keyboard or under the
// defaults holds; nullptr when there is neither.
const UniqueNamer* namerAbove(const TqnKBControl& owner) {
  // A keyboard is preferred; otherwise the nearest owner that inherits from TqnKBDefaults is used.
  if (const TqnKBKeyboard* keyboard = owner.GetKeyboard()) return keyboard;
  for (const TComponent* o = owner.Owner(); o; o = o->Owner())
    if (o->classInfo().inheritsFrom("TqnKBDefaults")) return dynamic_cast<const UniqueNamer*>(o);
  return nullptr;
}
}  // namespace

void TqnKBCaptionList::NameUnnamed(const TqnKBControl& owner) const {
  const UniqueNamer* namer = namerAbove(owner);
  for (TqnKBStaticControl* c : items()) {
    // Captions that already have a name are left as they are.
    if (!c->Name().empty()) continue;
    // Without a namer, uniqueness is checked against a deep search under the owner.
    const std::string name =
        namer ? namer->MakeUniqueName(c->classInfo(), c, "")
              : GenerateUniqueName(c->classInfo(), c, "", false,
                                   [&owner](const std::string& n) { return FindComponentDeep(owner, n); });
    // A caption that cannot take the name (one owned elsewhere that clashes
    // with its owner's) keeps none.
    c->TrySetName(name);
  }
}

}  // namespace clavo::model
