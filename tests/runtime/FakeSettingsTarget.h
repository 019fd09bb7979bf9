#pragma once
// A settings target that keeps the values and logs every setter call, so a
// test sees which settings a pass applied and in what order.
#include <string>
#include <vector>

#include "clavo/runtime/SettingsTarget.h"

namespace clavo::runtime::testing {

class FakeSettingsTarget : public SettingsTarget {
 public:
  // The values, each starting at its default (or zero).
  struct Values {
#define CLAVO_FAKE_VALUE(Name, Type, Default, ...) Type Name = initial<Type>(Default);
    CLAVO_TAPDECK_SETTINGS(CLAVO_FAKE_VALUE)
#undef CLAVO_FAKE_VALUE
    // What SetAllowExecuteForThisRun set last.
    bool executeAllowed = false;
  } values;
  std::vector<std::string> calls;

#define CLAVO_FAKE_ACCESSORS(Name, Type, ...)           \
  Type Name() const override { return values.Name; } \
  void Set##Name(SettingArg<Type> v) override {      \
    log(#Name, v);                                   \
    values.Name = v;                                 \
  }
  CLAVO_TAPDECK_SETTINGS(CLAVO_FAKE_ACCESSORS)
#undef CLAVO_FAKE_ACCESSORS
  void SetAllowExecuteForThisRun(bool v) override {
    log("AllowExecuteForThisRun", v);
    values.executeAllowed = v;
  }
  void SetDragArmed(bool v) override { log("DragArmed", v); }

 private:
  template <class T, class D>
  static T initial(D value) {
    if constexpr (std::is_same_v<D, NoDefaultTag>)
      return T{};
    else
      return T(value);
  }
  void log(const char* what, const std::string& v) { calls.push_back(std::string(what) + " " + v); }
  void log(const char* what, int64_t v) { log(what, std::to_string(v)); }
};

}  // namespace clavo::runtime::testing
