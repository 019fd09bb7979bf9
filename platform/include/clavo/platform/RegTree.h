#pragma once
// The contents of one registry scope in memory: a tree of keys, each with
// typed values. Key and value names compare without regard to case and keep
// the case they were created with. Values keep their insertion order; subkeys
// enumerate in name order.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "clavo/platform/CodePage.h"

namespace clavo {

// Value types with their platform numbers.
enum RegType : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// One value. For the string types (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) data
// is 8-bit text in the ANSI code page without a terminating NUL (REG_MULTI_SZ
// separates its strings by NUL); REG_DWORD is 4 little-endian bytes; every
// other type keeps its bytes as they are.
struct RegValue {
  uint32_t type = REG_NONE;
  std::string data;

  static RegValue string(AnsiView ansi) { return {REG_SZ, std::string(ansi.bytes())}; }
  static RegValue dword(uint32_t v);
  static RegValue binary(std::string_view bytes) { return {REG_BINARY, std::string(bytes)}; }

  // The number of a REG_DWORD of 4 bytes, else nullopt.
  std::optional<uint32_t> asDword() const;

  friend bool operator==(const RegValue&, const RegValue&) = default;
};

class RegNode {
 public:
  explicit RegNode(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  RegNode* findChild(std::string_view name) const;
  RegNode& child(std::string_view name);  // found or created
  bool removeChild(std::string_view name);
  // Subkeys sorted by name without regard to case.
  std::vector<const RegNode*> children() const;
  size_t childCount() const { return children_.size(); }

  const RegValue* findValue(std::string_view name) const;
  void setValue(std::string_view name, RegValue value);
  bool removeValue(std::string_view name);
  const std::vector<std::pair<std::string, RegValue>>& values() const { return values_; }

 private:
  std::string name_;
  // Keyed by the upper-case name, which is also the enumeration order.
  std::map<std::string, std::unique_ptr<RegNode>> children_;
  std::vector<std::pair<std::string, RegValue>> values_;
  std::unordered_map<std::string, size_t> valueIndex_;  // upper-case name -> index in values_
};

// Keys below a root, addressed by paths such as "\Software\Quillon\Clavo"
// (leading, trailing and doubled backslashes are ignored).
class RegTree {
 public:
  RegNode& root() { return root_; }
  const RegNode& root() const { return root_; }

  RegNode* find(std::string_view path);
  const RegNode* find(std::string_view path) const;
  RegNode& create(std::string_view path);
  // Removes the key with all its subkeys; false when it did not exist. The
  // root itself cannot be removed.
  bool remove(std::string_view path);

 private:
  RegNode root_;
};

// Splits a key path at backslashes, dropping empty parts.
std::vector<std::string_view> splitKeyPath(std::string_view path);

}  // namespace clavo
