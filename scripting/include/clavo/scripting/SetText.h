#pragma once
// Sets as scripts write them: "a,b" replaces the value, "+c" and "-a"
// change it, "[b, c]" with brackets is accepted.
#include <cstdint>
#include <string>
#include <string_view>

#include "clavo/model/core/TypeInfo.h"

namespace clavo::scripting {

// Element names joined by "," without blanks or brackets, in ascending
// order of their ordinals (0..31); "" for the empty set.
std::string SetToText(const model::TypeInfo& setType, std::uint32_t value);

// Takes the next element off the front of `text`: "+" and "-" choose the
// mode and are dropped, a blank or comma ends the element and is consumed
// together with the blanks and commas after it. `add` starts true.
std::string NextSetToken(std::string_view& text, bool& add);

// The set that `text` describes, starting from `current` when the text
// begins with "+" or "-" and from the empty set otherwise. An element that
// is no value name of the set's element type raises "Enum unknown : "
// followed by the element; elements above ordinal 31 are ignored.
std::uint32_t SetFromText(const model::TypeInfo& setType, std::uint32_t current, std::string_view text);

}  // namespace clavo::scripting
