/*
 * Counts how many components under a root carry each name. For each component it remembers which
 * counted name it holds, so a rename moves the count from the old name to the new one. NextNumber
 * finds the lowest base-plus-number name that no other component holds. It caches, per base, where
 * its last search started and stopped. The cursors are cleared whenever a name's count falls to
 * zero, because a freed name can make a cached position too high.
 */
#include "clavo/designer/NameIndex.h"

#include <charconv>

#include "clavo/model/core/Component.h"
#include "clavo/platform/CodePage.h"

namespace clavo::designer {

NameIndex::NameIndex(const model::TComponent& root) { Add(root); }

void NameIndex::Add(const model::TComponent& component) {
  count(component);
  for (const model::TComponent* c : component.components()) Add(*c);
}

void NameIndex::count(const model::TComponent& component) {
  const std::string& name = component.Name();
  // A component seen for the first time has counted nothing yet. A known one that kept its name
  // returns early. Otherwise its old name is uncounted before the new one is counted.
  auto [at, fresh] = countedAs_.try_emplace(&component, nullptr);
  if (!fresh) {
    const std::string* before = at->second;
    if (before ? sameText(*before, name) : name.empty()) return;
    uncount(before);
    at->second = nullptr;
  }
  if (name.empty()) return;
  auto it = counts_.find(std::string_view(name));
  if (it == counts_.end())
    it = counts_.emplace(name, 1).first;
  else
    ++it->second;
  // The component now points at the key string held in counts_, which uncount later looks up.
  at->second = &it->first;
}

void NameIndex::uncount(const std::string* counted) {
  if (!counted) return;
  auto it = counts_.find(std::string_view(*counted));
  if (it != counts_.end() && --it->second == 0) {
    counts_.erase(it);
    cursors_.clear();
  }
}

int NameIndex::Count(std::string_view name) const {
  if (name.empty()) return 0;
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

// Example with base "Key" and start 1, where Key1 and Key2 are held by others: n ends at 3 and
// reached becomes 3, so the next call with start 1 begins at 3. A different start ignores the
// cursor. A candidate equal to ownName counts one holder fewer, so a component's own name never
// counts as taken.
int NameIndex::NextNumber(std::string_view base, int start, std::string_view ownName) {
  auto cursor = cursors_.find(base);
  if (cursor == cursors_.end()) cursor = cursors_.emplace(std::string(base), std::pair{0, 0}).first;
  auto& [from, reached] = cursor->second;
  int n = from == start && reached > start ? reached : start;
  from = start;
  for (;; ++n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    candidate_.assign(base).append(digits, end);
    auto it = counts_.find(std::string_view(candidate_));
    const int others = it == counts_.end() ? 0 : it->second - (sameText(candidate_, ownName) ? 1 : 0);
    if (others <= 0) break;
  }
  // Only numbers every other component holds are passed over next time;
  // the one found may go to this component, or stay free.
  reached = n;
  // A number passed over because the component itself held it alone is
  // its own to keep.
  if (ownName.size() > base.size() && sameText(ownName.substr(0, base.size()), base) && Count(ownName) == 1) {
    const std::string_view digits = ownName.substr(base.size());
    // Leading zeros and strings of 10 or more digits are rejected, which keeps the parsed value
    // within int.
    if (digits.size() < 10 && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string::npos) {
      int k = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), k);
      if (k >= start && k < n) return k;
    }
  }
  return n;
}

}  // namespace clavo::designer
