/*
 * Holds a registry tree whose key and value names match without regard to case. Each is indexed by
 * its upperCase form while the name as first given is kept. Values keep insertion order in a
 * vector with a name-to-position index, and children live in a map keyed by the upper-cased name.
 * RegTree walks backslash-separated paths from its root.
 */
#include "clavo/platform/RegTree.h"

#include <algorithm>

#include "clavo/platform/CodePage.h"

namespace clavo {

// Stores the value as four bytes, low byte first. asDword reads them back and refuses any other
// type or length.
RegValue RegValue::dword(uint32_t v) {
  std::string d(4, '\0');
  for (int i = 0; i < 4; ++i) d[size_t(i)] = char(v >> (8 * i) & 0xFF);
  return {REG_DWORD, d};
}

std::optional<uint32_t> RegValue::asDword() const {
  if (type != REG_DWORD || data.size() != 4) return std::nullopt;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(data[size_t(i)]);
  return v;
}

RegNode* RegNode::findChild(std::string_view name) const {
  auto it = children_.find(upperCase(name));
  return it == children_.end() ? nullptr : it->second.get();
}

// A name differing only by case returns the existing child, which keeps the spelling first given.
RegNode& RegNode::child(std::string_view name) {
  auto& slot = children_[upperCase(name)];
  if (!slot) slot = std::make_unique<RegNode>(std::string(name));
  return *slot;
}

bool RegNode::removeChild(std::string_view name) { return children_.erase(upperCase(name)) > 0; }

std::vector<const RegNode*> RegNode::children() const {
  std::vector<const RegNode*> out;
  out.reserve(children_.size());
  for (auto& [key, node] : children_) out.push_back(node.get());
  return out;
}

const RegValue* RegNode::findValue(std::string_view name) const {
  auto it = valueIndex_.find(upperCase(name));
  return it == valueIndex_.end() ? nullptr : &values_[it->second].second;
}

// A new name goes to the end. An existing name has its value replaced in place and keeps its
// stored spelling.
void RegNode::setValue(std::string_view name, RegValue value) {
  auto [it, inserted] = valueIndex_.try_emplace(upperCase(name), values_.size());
  if (inserted)
    values_.emplace_back(std::string(name), std::move(value));
  else
    values_[it->second].second = std::move(value);
}

bool RegNode::removeValue(std::string_view name) {
  auto it = valueIndex_.find(upperCase(name));
  if (it == valueIndex_.end()) return false;
  // Erasing shifts every later position, so the whole index is rebuilt.
  values_.erase(values_.begin() + std::ptrdiff_t(it->second));
  valueIndex_.clear();
  for (size_t i = 0; i < values_.size(); ++i) valueIndex_.emplace(upperCase(values_[i].first), i);
  return true;
}

// Leading, doubled and trailing backslashes give no parts, so "\a\\b\" gives a and b, and an empty
// path gives no parts, which means the root.
std::vector<std::string_view> splitKeyPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('\\', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

RegNode* RegTree::find(std::string_view path) {
  RegNode* n = &root_;
  for (auto part : splitKeyPath(path)) {
    n = n->findChild(part);
    if (!n) return nullptr;
  }
  return n;
}

const RegNode* RegTree::find(std::string_view path) const { return const_cast<RegTree*>(this)->find(path); }

RegNode& RegTree::create(std::string_view path) {
  RegNode* n = &root_;
  for (auto part : splitKeyPath(path)) n = &n->child(part);
  return *n;
}

// An empty path names the root, which cannot be removed, so it returns false.
bool RegTree::remove(std::string_view path) {
  auto parts = splitKeyPath(path);
  if (parts.empty()) return false;
  RegNode* parent = &root_;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    parent = parent->findChild(parts[i]);
    if (!parent) return false;
  }
  return parent->removeChild(parts.back());
}

}  // namespace clavo
