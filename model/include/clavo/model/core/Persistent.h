#pragma once
// Persistent objects: what the component streams can write and read.
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/core/Object.h"

namespace clavo::model {

class TFiler;

class TPersistent : public TObject {
  CLAVO_CLASS()
 public:
  // Declares defined properties; descendants call the base first.
  virtual void DefineProperties(TFiler& filer) {}
  // Copies the content of another object. Assigning an object to itself
  // changes nothing; an unsupported source fails with "Cannot assign a %s to a %s".
  virtual void Assign(const TPersistent& source);

 protected:
  virtual void AssignTo(TPersistent& dest) const;
};

class TCollection;

class TCollectionItem : public TPersistent {
  CLAVO_CLASS()
 public:
  TCollectionItem() = default;
  ~TCollectionItem() override;
  TCollection* Collection() const { return collection_; }
  int Index() const;

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
};

// An owned list of items of one class, streamed as a collection value.
class TCollection : public TPersistent {
  CLAVO_CLASS()
 public:
  explicit TCollection(const ClassInfo& itemClass);
  ~TCollection() override;

  int Count() const { return int(items_.size()); }
  TCollectionItem* Items(int i) const { return items_.at(size_t(i)).get(); }
  // Appends a new item of the item class.
  virtual TCollectionItem* Add();
  void Clear();
  void Assign(const TPersistent& source) override;

  // Change notice for owners that must react (compile, repaint).
  std::function<void()> onChanged;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();

 protected:
  virtual void Changed();
  std::vector<std::unique_ptr<TCollectionItem>> items_;

 private:
  friend class TCollectionItem;
  const ClassInfo* itemClass_;
  int updateCount_ = 0;
};

}  // namespace clavo::model
