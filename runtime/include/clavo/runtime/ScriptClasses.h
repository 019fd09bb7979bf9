#pragma once
// The runtime's script vocabulary: members of the runtime window and of the
// keyboard's objects beyond their published properties, the event-name
// properties that bind script procedures at run time, "parent", and child
// controls by name. RegisterScriptClasses puts the invokers into the
// invoker registry once.
#include <string>
#include <string_view>

#include "clavo/platform/CodePage.h"
#include "clavo/scripting/Invoker.h"

namespace clavo::runtime {

template <class Pages>
struct PageMembers;

// The common base: "parent" and child controls by name.
class TInvClavoObj : public scripting::ThsInvoke {
  CLAVO_CLASS()
 public:
  using ThsInvoke::ThsInvoke;
  bool HasMember(std::string_view name) override;
  bool Invoke(scripting::ThsInvokeKind kind, std::string_view name, const com::Variant& args,
              com::Variant& result) override;
  // The child control of that name (case ignored), or nullptr.
  model::TObject* FindChildControl(std::string_view name) const;

 protected:
  void RegisterMembers() override;
  // Event-name properties: the procedure bound to the served object's event
  // in the runtime window's binding list, and binding a new one. The list
  // keeps procedure names (identifiers) as plain strings.
  AnsiString GetEventProc(const char* eventName) const;
  void SetEventProc(const char* eventName, const AnsiString& proc);
  // "<prefix>count", "<prefix>index" and "<prefix>name" of an object with
  // pages (the definition says how it is found).
  template <class Pages>
  void AddPageMembers(const std::string& prefix, const PageMembers<Pages>& members);

 private:
  void DoParent(scripting::ThsInvokeKind kind, const std::string& name, const com::Variant& args,
                com::Variant& result);
};

class TInvClavo : public TInvClavoObj {
  CLAVO_CLASS()
 public:
  using TInvClavoObj::TInvClavoObj;

 protected:
  void RegisterMembers() override;
};

// Surfaces, and through them pages and the keyboard: the five pointer
// event names.
class TInvSurface : public TInvClavoObj {
  CLAVO_CLASS()
 public:
  using TInvClavoObj::TInvClavoObj;
#define CLAVO_EVENT_NAME(Prop, Event)                                    \
  AnsiString Get##Prop() const { return GetEventProc(Event); }           \
  void Set##Prop(const AnsiString& v) { SetEventProc(Event, v); }
  CLAVO_EVENT_NAME(ButtonDownEvent, "OnButtonDown")
  CLAVO_EVENT_NAME(ButtonUpEvent, "OnButtonUp")
  CLAVO_EVENT_NAME(MouseEnterEvent, "OnMouseEnter")
  CLAVO_EVENT_NAME(MouseLeaveEvent, "OnMouseLeave")
  CLAVO_EVENT_NAME(PointerMoveEvent, "OnPointerMove")
};

class TInvPage : public TInvSurface {
  CLAVO_CLASS()
 public:
  using TInvSurface::TInvSurface;
  CLAVO_EVENT_NAME(ActivateEvent, "OnActivate")
  CLAVO_EVENT_NAME(DeactivateEvent, "OnDeactivate")

 protected:
  void RegisterMembers() override;
};

class TInvKeyboard : public TInvSurface {
  CLAVO_CLASS()
 public:
  using TInvSurface::TInvSurface;
  CLAVO_EVENT_NAME(HideEvent, "OnHide")
  CLAVO_EVENT_NAME(LoadEvent, "OnLoad")
  CLAVO_EVENT_NAME(ShowEvent, "OnShow")
  CLAVO_EVENT_NAME(TimerEvent, "OnTimer")

 protected:
  void RegisterMembers() override;
};

class TInvPageControl : public TInvClavoObj {
  CLAVO_CLASS()
 public:
  using TInvClavoObj::TInvClavoObj;
  CLAVO_EVENT_NAME(PageChangedEvent, "OnPageChanged")
  CLAVO_EVENT_NAME(PageChangingEvent, "OnPageChanging")

 protected:
  void RegisterMembers() override;
};

// Windowless controls: the five pointer event names, published only by
// keys and static controls (a region offers none).
class TInvControl : public TInvClavoObj {
  CLAVO_CLASS()
 public:
  using TInvClavoObj::TInvClavoObj;
  CLAVO_EVENT_NAME(ButtonDownEvent, "OnButtonDown")
  CLAVO_EVENT_NAME(ButtonUpEvent, "OnButtonUp")
  CLAVO_EVENT_NAME(MouseEnterEvent, "OnMouseEnter")
  CLAVO_EVENT_NAME(MouseLeaveEvent, "OnMouseLeave")
  CLAVO_EVENT_NAME(PointerMoveEvent, "OnPointerMove")
};

class TInvKey : public TInvControl {
  CLAVO_CLASS()
 public:
  using TInvControl::TInvControl;
  CLAVO_EVENT_NAME(KeyPressedEvent, "OnKeyPressed")
  CLAVO_EVENT_NAME(KeyReleasedEvent, "OnKeyReleased")

 protected:
  void RegisterMembers() override;
};

class TInvStaticControl : public TInvControl {
  CLAVO_CLASS()
 public:
  using TInvControl::TInvControl;
};

class TInvIndicator : public TInvStaticControl {
  CLAVO_CLASS()
 public:
  using TInvStaticControl::TInvStaticControl;
  CLAVO_EVENT_NAME(StateChangedEvent, "OnStateChanged")
  CLAVO_EVENT_NAME(StateChangingEvent, "OnStateChanging")
};

class TInvSound : public TInvClavoObj {
  CLAVO_CLASS()
 public:
  using TInvClavoObj::TInvClavoObj;

 protected:
  void RegisterMembers() override;
};

class TInvIndState : public TInvClavoObj {
  CLAVO_CLASS()
 public:
  using TInvClavoObj::TInvClavoObj;
  CLAVO_EVENT_NAME(StateChangedEvent, "OnStateChanged")
  CLAVO_EVENT_NAME(StateChangingEvent, "OnStateChanging")
};

class TInvPicture : public TInvClavoObj {
  CLAVO_CLASS()
 public:
  using TInvClavoObj::TInvClavoObj;

 protected:
  void RegisterMembers() override;
};
#undef CLAVO_EVENT_NAME

// Registers the invokers (once). Keys get theirs when the key class is in
// the model's class registry.
void RegisterScriptClasses();

}  // namespace clavo::runtime
