#pragma once
// The display's keyboard layout, changed by a test and put back after it.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace clavo::x11::testing {

// The display's layout as setxkbmap names it, put back when the object
// goes: the keyboard map then reads exactly as before.
class SavedLayout {
 public:
  SavedLayout() {
    FILE* query = popen("setxkbmap -query 2>/dev/null", "r");
    if (!query) return;
    char line[256];
    while (fgets(line, sizeof line, query)) {
      std::string l = line;
      const size_t colon = l.find(':');
      if (colon == std::string::npos) continue;
      std::string value = l.substr(colon + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t\n") + 1);
      const std::string key = l.substr(0, colon);
      if (key == "rules" || key == "model" || key == "layout" || key == "variant" || key == "options")
        restore_ += " -" + (key == "options" ? std::string("option") : key) + " '" + value + "'";
    }
    saved_ = pclose(query) == 0 && restore_.find("-layout") != std::string::npos;
  }
  ~SavedLayout() {
    // An empty -option first clears options the test's layouts added.
    if (saved_) run("setxkbmap -option ''" + restore_);
  }
  bool saved() const { return saved_; }
  static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

 private:
  std::string restore_;
  bool saved_ = false;
};

}  // namespace clavo::x11::testing
