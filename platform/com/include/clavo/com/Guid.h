#pragma once
// Globally unique identifiers of interfaces and classes, laid out as
// Windows lays them out, with the registry text form {XXXXXXXX-XXXX-...}.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clavo::com {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  friend constexpr bool operator==(const Guid&, const Guid&) = default;

  // "{B54F3741-5B07-11CF-A4B0-00AA004A55E8}", upper-case hex.
  std::string toString() const;
  // Reads the braced form (braces optional, hex digits in either case).
  static std::optional<Guid> parse(std::string_view text);
};

// Builds a GUID from its text form at compile time; a malformed literal
// fails to compile when used in a constant expression.
consteval Guid guid(const char (&text)[37]) {
  auto hex = [](char c) -> std::uint32_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    throw "bad hex digit in GUID literal";
  };
  auto field = [&](int from, int digits) {
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) v = (v << 4) | hex(text[from + i]);
    return v;
  };
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    throw "bad GUID literal";
  Guid g;
  g.data1 = field(0, 8);
  g.data2 = static_cast<std::uint16_t>(field(9, 4));
  g.data3 = static_cast<std::uint16_t>(field(14, 4));
  g.data4[0] = static_cast<std::uint8_t>(field(19, 2));
  g.data4[1] = static_cast<std::uint8_t>(field(21, 2));
  for (int i = 0; i < 6; ++i) g.data4[2 + i] = static_cast<std::uint8_t>(field(24 + 2 * i, 2));
  return g;
}

inline constexpr Guid GUID_NULL{};

}  // namespace clavo::com
