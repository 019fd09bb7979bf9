#include "clavo/designer/NameIndex.h"

#include "clavo/model/core/Component.h"
#include "clavo/platform/CodePage.h"

namespace clavo::designer {

NameIndex::NameIndex(const model::TComponent& root) { Add(root); }

void NameIndex::Add(const model::TComponent& component) {
  count(component);
  for (const model::TComponent* c : component.components()) Add(*c);
}

void NameIndex::count(const model::TComponent& component) {
  std::string upper = upperCase(component.Name());
  auto [at, fresh] = countedAs_.try_emplace(&component, upper);
  if (!fresh) {
    if (at->second == upper) return;
    uncount(at->second);
    at->second = upper;
  }
  if (!upper.empty()) ++counts_[std::move(upper)];
}

void NameIndex::uncount(const std::string& upperName) {
  if (upperName.empty()) return;
  auto it = counts_.find(upperName);
  if (it != counts_.end() && --it->second == 0) {
    counts_.erase(it);
    cursors_.clear();
  }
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
