#pragma once
#include <cstddef>
#include <string>

namespace clavo {

// An empty string with room for n bytes, in huge pages when it is large.
std::string roomFor(size_t n);

}  // namespace clavo
