#pragma once
// A page: a surface that lives in a page control and fills it; only
// activation shows it.
#include "clavo/model/keyboard/Surface.h"

namespace clavo::model {

class TqnKBPage : public TqnKBSurface {
  CLAVO_CLASS()
 public:
  explicit TqnKBPage(TComponent* owner);
  // Leaves its page control first, which may activate another page.
  ~TqnKBPage() override;

  // Makes this page the active page of the page control it lives in.
  void Activate();

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
};

const TypeInfo& typePageClass();

}  // namespace clavo::model
