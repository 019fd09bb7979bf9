#pragma once
// The ordered, non-owning list of a key's or an indicator's caption
// controls. The captions are owned by that key or indicator; a caption that
// is destroyed leaves every list that holds it.
#include <vector>

#include "clavo/model/core/Object.h"

namespace clavo::model {

class TComponent;
class TqnKBStaticControl;
class TqnKBControl;

class TqnKBCaptionList : public TObject {
  CLAVO_CLASS()
 public:
  TqnKBCaptionList() = default;
  ~TqnKBCaptionList() override;
  TqnKBCaptionList(const TqnKBCaptionList&) = delete;
  TqnKBCaptionList& operator=(const TqnKBCaptionList&) = delete;

  int Count() const { return int(entries_.size()); }
  // Fails with "List index out of bounds (%d)".
  TqnKBStaticControl* Items(int index) const;
  // Appends; returns the new index.
  int Add(TqnKBStaticControl* caption);
  void Clear();
  std::vector<TqnKBStaticControl*> items() const;

  // Appends, for each caption of source in order, a clone of the caption's
  // own class owned by `owner` and assigned from it. The clones have no name
  // and no parent.
  void CopyFrom(const TqnKBCaptionList& source, TqnKBControl* owner);
  // Gives each caption without a name, in order, a name unique where its
  // owner stands: in the owner's keyboard, else among the prototypes of
  // the defaults above it, else among the owner's own components. Every
  // caption a list holds is then named in the streams ("CaptionList" and
  // the indicator's lists), so the keyboard writes as text and reads back
  // with its captions. Named captions keep their names.
  void NameUnnamed(const TqnKBControl& owner) const;

 private:
  struct Entry {
    TqnKBStaticControl* caption;
    int handlerId;
  };
  void detach(const Entry& e);
  void forget(const TComponent* caption, int handlerId);

  std::vector<Entry> entries_;
};

const TypeInfo& typeCaptionListClass();

}  // namespace clavo::model
