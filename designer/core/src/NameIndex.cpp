#include "clavo/designer/NameIndex.h"

#include "clavo/model/core/Component.h"
#include "clavo/platform/CodePage.h"

namespace clavo::designer {

NameIndex::NameIndex(const model::TComponent& root) { Add(root); }

void NameIndex::Add(const model::TComponent& component) {
  add(component.Name());
  for (const model::TComponent* c : component.components()) Add(*c);
}

void NameIndex::add(std::string_view name) {
  if (!name.empty()) ++counts_[upperCase(name)];
}

void NameIndex::Rename(std::string_view from, std::string_view to) {
  if (!from.empty()) {
    auto it = counts_.find(upperCase(from));
    if (it != counts_.end() && --it->second == 0) {
      counts_.erase(it);
      cursors_.clear();
    }
  }
  add(to);
}

int NameIndex::Count(std::string_view name) const {
  if (name.empty()) return 0;
  auto it = counts_.find(upperCase(name));
  return it == counts_.end() ? 0 : it->second;
}

int NameIndex::NextNumber(std::string_view base, int start, std::string_view ownName) {
  const std::string upper = upperCase(base);
  const std::string own = upperCase(ownName);
  auto& [from, reached] = cursors_[upper];
  int n = from == start && reached > start ? reached : start;
  from = start;
  for (;; ++n) {
    const std::string name = upper + std::to_string(n);
    auto it = counts_.find(name);
    const int others = it == counts_.end() ? 0 : it->second - (name == own ? 1 : 0);
    if (others <= 0) break;
  }
  // Only numbers every other component holds are passed over next time;
  // the one found may go to this component, or stay free.
  reached = n;
  // A number passed over because the component itself held it alone is
  // its own to keep.
  if (own.size() > upper.size() && own.compare(0, upper.size(), upper) == 0 && Count(own) == 1) {
    const std::string digits = own.substr(upper.size());
    if (digits.size() < 10 && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string::npos) {
      const int k = std::stoi(digits);
      if (k >= start && k < n) return k;
    }
  }
  return n;
}

}  // namespace clavo::designer
