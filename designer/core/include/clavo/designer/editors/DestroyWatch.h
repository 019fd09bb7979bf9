#pragma once
// Calls back when a watched component is destroyed: an editing window
// closes when the key, indicator or keyboard it edits goes away.
#include <functional>

#include "clavo/model/core/Component.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::designer {

class DestroyWatch {
 public:
  DestroyWatch() = default;
  DestroyWatch(const DestroyWatch&) = delete;
  DestroyWatch& operator=(const DestroyWatch&) = delete;
  ~DestroyWatch() { Watch(nullptr, {}); }

  // Watches one component at a time; none stops watching.
  void Watch(model::TComponent* component, std::function<void()> gone) {
    if (model::TComponent* old = watched_.get()) old->RemoveDestroyHandler(id_);
    watched_ = component;
    if (component) id_ = component->AddDestroyHandler([gone = std::move(gone)](model::TComponent*) { gone(); });
  }

 private:
  WeakRef<model::TComponent> watched_;
  int id_ = 0;
};

}  // namespace clavo::designer
