#include "RuntimeConnection.h"

#include <QCoreApplication>
#include <string_view>
#include <type_traits>

#include "clavo/automation/SoftkeysProxy.h"
#include "clavo/automation/SoftkeysTable.h"

namespace clavo::control {

namespace {

using automation::IqnSoftkeys;
using automation::SoftkeysProxy;

// The runtime's entry of each of its C++ member names.
struct RuntimeEntry {
  std::string_view method;
  int entry;
};
constexpr RuntimeEntry kRuntimeEntries[] = {
#define CLAVO_RUNTIME_ENTRY(entry, dispid, kind, member, method, shape) {#method, entry},
    CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_RUNTIME_ENTRY)
#undef CLAVO_RUNTIME_ENTRY
};
constexpr int runtimeEntryOf(std::string_view method) {
  for (const RuntimeEntry& e : kRuntimeEntries)
    if (e.method == method) return e.entry;
  return -1;
}
// Each entry of the control forwards to the runtime entry its table names.
#define CLAVO_CTRL_STR2(x) #x
#define CLAVO_CTRL_STR(x) CLAVO_CTRL_STR2(x)
#define CLAVO_CHECK_FORWARD(entry, dispid, kind, member, shape, runtimeEntry)              \
  static_assert(runtimeEntryOf(CLAVO_CTRL_STR(CLAVO_CTRL_NAME(kind, member))) == runtimeEntry, \
                #member " forwards to its runtime entry");
CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_CHECK_FORWARD)
#undef CLAVO_CHECK_FORWARD

// The control's argument as the runtime's member takes it: the runtime's
// Wait is unsigned, its bits pass through.
template <class To, class From>
To relayed(From& v) {
  if constexpr (std::is_pointer_v<To> && !std::is_same_v<To, From>)
    return reinterpret_cast<To>(v);
  else
    return To(v);
}

template <class... P, class... A>
com::HRESULT relay(IqnSoftkeys& runtime, com::HRESULT (IqnSoftkeys::*member)(P...), A... a) {
  return (runtime.*member)(relayed<P>(a)...);
}

class SoftkeysLink final : public RuntimeLink {
 public:
  explicit SoftkeysLink(std::unique_ptr<SoftkeysProxy> proxy) : proxy_(std::move(proxy)) {}

#define CLAVO_CTRL_RELAY(entry, dispid, kind, member, shape, runtimeEntry)                                  \
  com::HRESULT CLAVO_CTRL_NAME(kind, member)(CLAVO_CTRL_PARAMS_##shape) override {                         \
    return relay(*proxy_, &IqnSoftkeys::CLAVO_CTRL_NAME(kind, member) CLAVO_CTRL_RELAY_ARGS_##shape);     \
  }
#define CLAVO_CTRL_RELAY_ARGS_None
#define CLAVO_CTRL_RELAY_ARGS_Long , a1
#define CLAVO_CTRL_RELAY_ARGS_Str , a1
#define CLAVO_CTRL_RELAY_ARGS_LongLong , a1, a2
#define CLAVO_CTRL_RELAY_ARGS_OutLong , pVal
#define CLAVO_CTRL_RELAY_ARGS_OutStr , pVal
  CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_CTRL_RELAY)

 private:
  std::unique_ptr<SoftkeysProxy> proxy_;
};

// The client needs an application object; a container without one gets
// the library's own, left to the end of the process.
void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "Clavo";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

}  // namespace

com::HRESULT ConnectRuntime(std::unique_ptr<RuntimeLink>* out) {
  if (!out) return com::E_POINTER;
  out->reset();
  ensureApplication();
  std::unique_ptr<SoftkeysProxy> proxy;
  const com::HRESULT hr = SoftkeysProxy::Create(&proxy);
  if (com::failed(hr)) return hr;
  *out = std::make_unique<SoftkeysLink>(std::move(proxy));
  return com::S_OK;
}

}  // namespace clavo::control
