#pragma once
// Writes what an X screen shows to a PNG file, for a person to look at what
// a test saw.
#include <string>

struct _XDisplay;

namespace clavo::runtime::testing {

// The root window of `display` as a PNG at `path`; false when it cannot be
// read or written.
bool saveScreenPicture(_XDisplay* display, const std::string& path);

}  // namespace clavo::runtime::testing
