#pragma once
// kbconv: converts component streams between their binary and text forms,
// and keyboard files of every version into current ones.
#include <iosfwd>
#include <string>
#include <vector>

namespace clavo {
class TextMeasurer;
}

namespace clavo::tools {

// Runs one command (args without the program name). A file name of "-"
// stands for in or out. Output is written only when the conversion succeeded,
// files atomically. Returns the exit code: 0 done (also for "--help", which
// prints the usage on out), 1 failed (message on err), 2 bad usage.
// Keyboards read measure the text of their auto-sized labels with
// `measurer` (the imports lay captions out by it); without one, labels
// keep the bounds they are given.
int runKbconv(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
              TextMeasurer* measurer = nullptr);

}  // namespace clavo::tools
