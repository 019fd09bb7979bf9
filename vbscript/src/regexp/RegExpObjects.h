#pragma once
// New RegExp: the regular expression object (Pattern, Global, IgnoreCase,
// Multiline, Test, Execute, Replace) and what Execute gives: a Matches
// collection of Match objects, each with its SubMatches. TypeName shows
// "IRegExp2", "IMatchCollection2", "IMatch2" and "ISubMatches".
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

struct BuiltinContext;

com::Variant newRegExp(BuiltinContext& cx);

}  // namespace clavo::vbscript
