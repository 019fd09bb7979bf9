/*
 * Provides the base copy protocol for persistent objects, plus a collection of items created
 * through a class descriptor. Assign hands off to the source's AssignTo, whose default throws, so
 * two classes can copy between each other only if one side overrides. EndUpdate decrements the
 * update count and notifies on reaching zero. Changed stays silent while the count is nonzero, so
 * a bulk edit produces a single onChanged notice.
 */
#include "clavo/model/core/Persistent.h"

#include <algorithm>

#include "clavo/platform/Error.h"
#include "clavo/platform/ScopeGuard.h"

namespace clavo::model {

const ClassInfo& TPersistent::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TPersistent>("TPersistent", &TObject::staticClassInfo()).build();
  return info;
}

void TPersistent::Assign(const TPersistent& source) {
  if (&source == this) return;
  source.AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent& dest) const {
  throw EConvertError(formatMessage("Cannot assign a %s to a %s", {ClassName(), dest.ClassName()}));
}

const ClassInfo& TCollectionItem::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TCollectionItem>("TCollectionItem", &TPersistent::staticClassInfo()).collectionItem().build();
  return info;
}

TCollectionItem::~TCollectionItem() = default;

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  // A linear search, so the cost of finding an item's index grows with the size of the collection.
  for (int i = 0; i < collection_->Count(); ++i)
    if (collection_->Items(i) == this) return i;
  return -1;
}

const ClassInfo& TCollection::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TCollection>("TCollection", &TPersistent::staticClassInfo()).build();
  return info;
}

TCollection::TCollection(const ClassInfo& itemClass) : itemClass_(&itemClass) {}

TCollection::~TCollection() {
  expireWeakReferences();
  ++updateCount_;  // no change notices while tearing down
  items_.clear();
}

TCollectionItem* TCollection::Add() {
  if (!itemClass_->create) throw EInvalidOperation("Cannot create an item of class " + itemClass_->name);
  std::unique_ptr<TObject> obj(itemClass_->create(nullptr));
  auto* item = dynamic_cast<TCollectionItem*>(obj.get());
  if (!item) throw EInvalidOperation(itemClass_->name + " is not a collection item");
  // Ownership passes to items_ only after the type check succeeds, so an object of the wrong class
  // is freed by the unique_ptr.
  obj.release();
  item->collection_ = this;
  items_.emplace_back(item);
  Changed();
  return item;
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  items_.clear();
  EndUpdate();
}

void TCollection::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* other = dynamic_cast<const TCollection*>(&source);
  if (!other) return TPersistent::Assign(source);
  BeginUpdate();
  // The guard ends the update even if an item's Assign throws, leaving the collection with the
  // items copied so far.
  const ScopeExit endUpdate([this] { EndUpdate(); });
  items_.clear();
  for (int i = 0; i < other->Count(); ++i) Add()->Assign(*other->Items(i));
}

void TCollection::EndUpdate() {
  if (--updateCount_ == 0) Changed();
}

void TCollection::Changed() {
  if (updateCount_ == 0 && onChanged) onChanged();
}

}  // namespace clavo::model
