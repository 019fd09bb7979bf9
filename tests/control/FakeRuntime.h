#pragma once
// A runtime's automation object for the control tests: puts store values
// that gets read back, every call is recorded as "<Kind> <Member>" with its
// arguments, and a member can be made to fail with error information.
#include <map>
#include <string>
#include <vector>

#include "clavo/com/ErrorInfo.h"
#include "clavo/com/Variant.h"
#include "clavo/control/RuntimeLink.h"

namespace clavo::control::testing {

class FakeRuntime final : public RuntimeLink {
 public:
  struct Failure {
    com::HRESULT hr;
    std::u16string description;  // none: no error information
  };

  explicit FakeRuntime(bool* released = nullptr) : released_(released) {}
  ~FakeRuntime() override {
    if (released_) *released_ = true;
  }

#define CLAVO_FAKE_RUNTIME_MEMBER(entry, dispid, kind, member, shape, runtimeEntry)      \
  com::HRESULT CLAVO_CTRL_NAME(kind, member)(CLAVO_CTRL_PARAMS_##shape) override {        \
    return record(#kind " " #member, #member CLAVO_FAKE_ARGS_##shape);                    \
  }
#define CLAVO_FAKE_ARGS_None
#define CLAVO_FAKE_ARGS_Long , a1
#define CLAVO_FAKE_ARGS_Str , a1
#define CLAVO_FAKE_ARGS_LongLong , a1, a2
#define CLAVO_FAKE_ARGS_OutLong , pVal
#define CLAVO_FAKE_ARGS_OutStr , pVal
  CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_FAKE_RUNTIME_MEMBER)

  std::vector<std::string> calls;
  std::map<std::string, std::vector<com::Variant>> arguments;  // by call
  std::map<std::string, com::Variant> values;                  // by member
  std::map<std::string, Failure> failures;                     // by call

 private:
  template <class... A>
  com::HRESULT record(const std::string& call, const std::string& member, A... a) {
    calls.push_back(call);
    if (auto f = failures.find(call); f != failures.end()) {
      if (!f->second.description.empty())
        com::SetErrorInfo(0, com::createErrorInfo(u"Clavo.qnSoftkeys", f->second.description, kRuntimeIid).get());
      return f->second.hr;
    }
    std::vector<com::Variant>& args = arguments[call];
    args.clear();
    (take(member, args, a), ...);
    return com::S_OK;
  }
  void take(const std::string& member, std::vector<com::Variant>& args, std::int32_t v) {
    args.emplace_back(v);
    values[member] = com::Variant(v);
  }
  void take(const std::string& member, std::vector<com::Variant>& args, const std::u16string& v) {
    args.emplace_back(v);
    values[member] = com::Variant(v);
  }
  void take(const std::string& member, std::vector<com::Variant>&, std::int32_t* out) {
    auto v = values.find(member);
    *out = v == values.end() ? 0 : v->second.i4();
  }
  void take(const std::string& member, std::vector<com::Variant>&, std::u16string* out) {
    auto v = values.find(member);
    *out = v == values.end() ? std::u16string() : v->second.str();
  }

 public:
  // The IID of the runtime's IqnSoftkeys, which its errors carry.
  static constexpr com::Guid kRuntimeIid = com::guid("8C34E7D2-F40D-11D3-86BB-0040F6348111");

 private:
  bool* released_;
};

}  // namespace clavo::control::testing
