#include "clavo/scripting/EventFaker.h"

#include <memory>
#include <mutex>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/EventFakerList.h"
#include "clavo/scripting/ScriptHost.h"
#include "clavo/scripting/VarParm.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::scripting {

using com::Variant;
using model::ClassBuilder;
using model::ClassInfo;
using model::MethodValue;
using model::TObject;
using model::TPersistent;

const ClassInfo& TEventFaker::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TEventFaker>("TEventFaker", &TPersistent::staticClassInfo()).build();
  return info;
}

const ClassInfo& TNotifyEventFaker::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TNotifyEventFaker>("TNotifyEventFaker", &TEventFaker::staticClassInfo()).creatable().build();
  return info;
}

const ClassInfo& TChangeEventFaker::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TChangeEventFaker>("TChangeEventFaker", &TEventFaker::staticClassInfo()).creatable().build();
  return info;
}

const ClassInfo& TPosEventFaker::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TPosEventFaker>("TPosEventFaker", &TEventFaker::staticClassInfo()).creatable().build();
  return info;
}

void RegisterEventFakerClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    model::RegisterClass(TNotifyEventFaker::staticClassInfo());
    model::RegisterClass(TChangeEventFaker::staticClassInfo());
    model::RegisterClass(TPosEventFaker::staticClassInfo());
  });
}

THsCustomScript* TEventFaker::Script() const { return list_ ? list_->Script() : nullptr; }

namespace {

// What a forwarder needs for its call, taken before the call: the procedure
// may rebind or unbind the very event that runs it, which frees the faker.
struct ScriptCall {
  WeakRef<THsCustomScript> script;
  std::u16string proc;

  void operator()(const Variant& args) {
    Variant result;
    if (THsCustomScript* host = script.get()) host->CallFunction(proc, args, result);
  }
};

}  // namespace

// The handlers hold the faker weakly: an event can outlive its binding (the
// list destroyed, the object's bindings forgotten) and then does nothing.
MethodValue TNotifyEventFaker::GetMethod() {
  WeakRef<TNotifyEventFaker> self(this);
  return model::TNotifyEvent(this, [self](TObject* sender) {
           if (TNotifyEventFaker* faker = self.get()) faker->HandleEvent(sender);
         }).toValue();
}

MethodValue TChangeEventFaker::GetMethod() {
  WeakRef<TChangeEventFaker> self(this);
  return model::TChangeEvent(this, [self](TObject* sender, bool& allow) {
           if (TChangeEventFaker* faker = self.get()) faker->HandleEvent(sender, allow);
         }).toValue();
}

MethodValue TPosEventFaker::GetMethod() {
  WeakRef<TPosEventFaker> self(this);
  return model::TPosEvent(this, [self](TObject* sender, int x, int y) {
           if (TPosEventFaker* faker = self.get()) faker->HandleEvent(sender, x, y);
         }).toValue();
}

void TNotifyEventFaker::HandleEvent(TObject* sender) {
  if (!dynamic_cast<TPersistent*>(sender)) return;
  ScriptCall call{Script(), ansiToUtf16(AnsiView(ProcName))};
  if (!call.script) return;
  call(Variant(ObjectToDispatch(sender)));
}

void TPosEventFaker::HandleEvent(TObject* sender, int x, int y) {
  if (!dynamic_cast<TPersistent*>(sender)) return;
  ScriptCall call{Script(), ansiToUtf16(AnsiView(ProcName))};
  if (!call.script) return;
  call(VarArrayOf({Variant(ObjectToDispatch(sender)), Variant(std::int32_t(x)), Variant(std::int32_t(y))}));
}

void TChangeEventFaker::HandleEvent(TObject* sender, bool& allow) {
  if (!dynamic_cast<TPersistent*>(sender)) return;
  ScriptCall call{Script(), ansiToUtf16(AnsiView(ProcName))};
  if (!call.script) return;
  // The parameter lives for this call only; a script that keeps it finds it
  // gone afterwards (its wrapper holds it weakly).
  auto parm = std::make_unique<TVarParm>(Variant(allow));
  call(VarArrayOf({Variant(ObjectToDispatch(sender)), Variant(ObjectToDispatch(parm.get()))}));
  try {
    allow = VarToBool(parm->Value);
  } catch (const EVariantError&) {
    // A value that is no Boolean leaves Allow as it was.
    return;
  }
}

}  // namespace clavo::scripting
