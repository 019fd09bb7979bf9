#include "ImportTarget.h"

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"

namespace clavo::model {

namespace {
// The stem a class's components are numbered under (Key for TqnKBKey).
std::string stemOf(const ClassInfo& cls) { return cls.name.size() > 5 ? upperCase(cls.name.substr(5)) : std::string(); }
}  // namespace

ImportTarget::ImportTarget(const TqnKBKeyboard& current) : keyboard_(current.EmptyCopy()) {}

void ImportTarget::commitTo(TqnKBKeyboard& current) {
  // Geometry the file gave beyond the rule of stored values is held
  // inside it, as the stream reader does.
  HoldStoredValues(*keyboard_);
  current.ReplaceContent(*keyboard_);
}

void ImportTarget::assignName(TComponent& component) {
  const std::string stem = stemOf(component.classInfo());
  uint64_t& n = lowest_.try_emplace(stem, 1).first->second;
  while (used_.count(stem + std::to_string(n))) ++n;
  const std::string name = component.classInfo().name.substr(5) + std::to_string(n);
  component.SetName(name);
  used_.insert(upperCase(name));
  ++n;
}

void ImportTarget::setName(TComponent& component, const std::string& name) {
  component.SetName(name);
  used_.insert(upperCase(name));
}

void ImportTarget::forget(const TComponent& component) {
  for (const TComponent* owned : component.components()) forget(*owned);
  const std::string name = upperCase(component.Name());
  if (name.empty() || !used_.erase(name)) return;
  // A freed numbered name makes its number the lowest free one again.
  const std::string stem = stemOf(component.classInfo());
  if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) return;
  const std::string digits = name.substr(stem.size());
  if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') return;
  auto it = lowest_.find(stem);
  if (it != lowest_.end()) it->second = std::min<uint64_t>(it->second, std::stoull(digits));
}

void ImportTarget::destroy(TComponent* component) {
  if (!component) return;
  forget(*component);
  delete component;
}

}  // namespace clavo::model
