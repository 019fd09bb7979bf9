/*
 * Defines the script-facing invoker classes for the runtime window and the keyboard model's
 * objects, and binds each to its model class. Each invoker's class table adds string properties
 * that read and write the procedure bound to an event, through the bindings of the runtime window
 * the object belongs to. RegisterMembers adds methods and properties as handlers that recast the
 * wrapped object on each call and skip their action when it is not the expected kind. Names not
 * registered fall back to child controls found by name, answered as wrapped objects, and
 * RegisterScriptClasses makes the class-to-invoker bindings once.
 */
#include "clavo/runtime/ScriptClasses.h"

#include <filesystem>
#include <functional>
#include <mutex>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/core/Picture.h"
#include "clavo/model/keyboard/IndState.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Stream.h"
#include "clavo/runtime/TfrmTapdeck.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/InvokerRegistry.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::runtime {

using com::Variant;
using model::TObject;
using scripting::ikGet;
using scripting::ikMethod;
using scripting::ikPut;
using scripting::ThsInvokeKind;
using Handler = scripting::ThsInvoke::Handler;

namespace {

// Hands an object to scripts as a dispatch value.
Variant wrap(TObject* object) { return Variant(scripting::ObjectToDispatch(object)); }
// A failed lookup answers this int32 0, not a null object.
Variant notFound() { return Variant(int32_t(0)); }

// Something of that name is there: a file, or what reading it reports as
// not one (a folder, a FIFO, a chain of links that never ends).
bool fileExists(const std::string& name) { return !name.empty() && nameExists(name); }

// A lookup that fails (a name the model refuses, an object that went away)
// answers as one that finds nothing: scripts test the answer for "not
// found" and carry on, and a message box would stop them for a question
// they may well ask.
template <class Find>
auto lookUp(Find&& find) -> decltype(find()) {
  // The braces value-initialize the result: a null pointer for the lookups that find objects,
  // false for the one that returns true. Exceptions not derived from std::exception still pass
  // through.
  try {
    return find();
  } catch (const std::exception&) {
    return {};
  }
}

// Only controls and surfaces know their keyboard; anything else, or null, gives null.
model::TqnKBKeyboard* keyboardOf(const TObject* o) {
  if (auto* c = dynamic_cast<const model::TqnKBControl*>(o)) return c->GetKeyboard();
  if (auto* s = dynamic_cast<const model::TqnKBSurface*>(o)) return s->GetKeyboard();
  return nullptr;
}

// Walks the Owner chain from the object itself, so a window passed in is its own answer. An object
// that is not a component gives null.
TfrmTapdeck* ownerWindow(const TObject* o) {
  for (auto* c = dynamic_cast<const model::TComponent*>(o); c; c = c->Owner())
    if (auto* window = dynamic_cast<const TfrmTapdeck*>(c)) return const_cast<TfrmTapdeck*>(window);
  return nullptr;
}

// The runtime window an object belongs to: the one that owns it (the
// keyboard, its controls, what scripts made through them), else the one
// that owns its keyboard (a control or state not owned through it).
TfrmTapdeck* windowOf(const TObject* o) {
  if (TfrmTapdeck* window = ownerWindow(o)) return window;
  // A state reaches this check only after its own owners gave no window; it then tries its
  // keyboard's owners.
  if (auto* state = dynamic_cast<const model::TqnKBIndState*>(o)) return ownerWindow(state->GetKeyboard());
  return ownerWindow(keyboardOf(o));
}

}  // namespace

// The count, index and name members of something with pages (the keyboard's
// global page control, a page control, or one named by the runtime window's
// members). `find` takes the object's own leading arguments, if any, with
// the syntax text of the call; values put come after them.
template <class Pages>
struct PageMembers {
  // Gives null when there is nothing to act on. The window's form reads its name argument here.
  std::function<Pages*(const Variant& args, const std::string& member, const char* syntax)> find;
  // Index of the value argument of a put: 1 behind the window's page control name, 0 where find
  // takes no arguments.
  int valueArg = 0;
  // What the members answer when `find` gives nothing; nothing at all when
  // false.
  bool answerWhenMissing = false;
  // A syntax text left empty is simply passed as empty. The keyboard and page control forms set
  // only the put ones.
  const char* countSyntax = "";
  const char* indexGetSyntax = "";
  const char* indexPutSyntax = "";
  const char* nameGetSyntax = "";
  const char* namePutSyntax = "";
};

// --- class tables ---

const model::ClassInfo& TInvClavoObj::staticClassInfo() {
  // Built once, on first call, as a function-local static. Its parent info chains the class to the
  // invoker base.
  static const model::ClassInfo info =
      model::ClassBuilder<TInvClavoObj>("TInvClavoObj", &ThsInvoke::staticClassInfo()).build();
  return info;
}
const model::ClassInfo& TInvClavo::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<TInvClavo>("TInvClavo", &TInvClavoObj::staticClassInfo()).build();
  return info;
}

// EVENT_PROP(C, LoadEvent) adds .string("LoadEvent", &C::GetLoadEvent, &C::SetLoadEvent), one
// string property per event.
#define EVENT_PROP(Cls, Prop) .string(#Prop, &Cls::Get##Prop, &Cls::Set##Prop)

const model::ClassInfo& TInvSurface::staticClassInfo() {
  using C = TInvSurface;
  // These are the surface's events; pages and keyboards take them by naming this info as their
  // parent.
  static const model::ClassInfo info = model::ClassBuilder<C>("TInvSurface", &TInvClavoObj::staticClassInfo())
      EVENT_PROP(C, ButtonDownEvent) EVENT_PROP(C, ButtonUpEvent) EVENT_PROP(C, MouseEnterEvent)
          EVENT_PROP(C, MouseLeaveEvent) EVENT_PROP(C, PointerMoveEvent)
              .build();
  return info;
}
const model::ClassInfo& TInvPage::staticClassInfo() {
  using C = TInvPage;
  static const model::ClassInfo info = model::ClassBuilder<C>("TInvPage", &TInvSurface::staticClassInfo())
      EVENT_PROP(C, ActivateEvent) EVENT_PROP(C, DeactivateEvent)
          .build();
  return info;
}
const model::ClassInfo& TInvKeyboard::staticClassInfo() {
  using C = TInvKeyboard;
  static const model::ClassInfo info = model::ClassBuilder<C>("TInvKeyboard", &TInvSurface::staticClassInfo())
      EVENT_PROP(C, HideEvent) EVENT_PROP(C, LoadEvent) EVENT_PROP(C, ShowEvent) EVENT_PROP(C, TimerEvent)
          .build();
  return info;
}
const model::ClassInfo& TInvPageControl::staticClassInfo() {
  using C = TInvPageControl;
  static const model::ClassInfo info = model::ClassBuilder<C>("TInvPageControl", &TInvClavoObj::staticClassInfo())
      EVENT_PROP(C, PageChangedEvent) EVENT_PROP(C, PageChangingEvent)
          .build();
  return info;
}
const model::ClassInfo& TInvControl::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<TInvControl>("TInvControl", &TInvClavoObj::staticClassInfo()).build();
  return info;
}
const model::ClassInfo& TInvKey::staticClassInfo() {
  using C = TInvKey;
  // Keys and static controls derive from the control info, not the surface, so they list the
  // pointer events again.
  static const model::ClassInfo info = model::ClassBuilder<C>("TInvKey", &TInvControl::staticClassInfo())
      EVENT_PROP(C, ButtonDownEvent) EVENT_PROP(C, ButtonUpEvent) EVENT_PROP(C, KeyPressedEvent)
          EVENT_PROP(C, KeyReleasedEvent) EVENT_PROP(C, MouseEnterEvent) EVENT_PROP(C, MouseLeaveEvent)
              EVENT_PROP(C, PointerMoveEvent)
                  .build();
  return info;
}
const model::ClassInfo& TInvStaticControl::staticClassInfo() {
  using C = TInvStaticControl;
  static const model::ClassInfo info = model::ClassBuilder<C>("TInvStaticControl", &TInvControl::staticClassInfo())
      EVENT_PROP(C, ButtonDownEvent) EVENT_PROP(C, ButtonUpEvent) EVENT_PROP(C, MouseEnterEvent)
          EVENT_PROP(C, MouseLeaveEvent) EVENT_PROP(C, PointerMoveEvent)
              .build();
  return info;
}
const model::ClassInfo& TInvIndicator::staticClassInfo() {
  using C = TInvIndicator;
  static const model::ClassInfo info = model::ClassBuilder<C>("TInvIndicator", &TInvStaticControl::staticClassInfo())
      EVENT_PROP(C, StateChangedEvent) EVENT_PROP(C, StateChangingEvent)
          .build();
  return info;
}
const model::ClassInfo& TInvSound::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<TInvSound>("TInvSound", &TInvClavoObj::staticClassInfo()).build();
  return info;
}
const model::ClassInfo& TInvIndState::staticClassInfo() {
  using C = TInvIndState;
  static const model::ClassInfo info = model::ClassBuilder<C>("TInvIndState", &TInvClavoObj::staticClassInfo())
      EVENT_PROP(C, StateChangedEvent) EVENT_PROP(C, StateChangingEvent)
          .build();
  return info;
}
const model::ClassInfo& TInvPicture::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<TInvPicture>("TInvPicture", &TInvClavoObj::staticClassInfo()).build();
  return info;
}
#undef EVENT_PROP

// --- TInvClavoObj ---

void TInvClavoObj::RegisterMembers() {
  // Base members come first, then parent, which only controls answer.
  ThsInvoke::RegisterMembers();
  AddProperty("parent", &TInvClavoObj::DoParent);
}

AnsiString TInvClavoObj::GetEventProc(const char* eventName) const {
  // Bindings live with the runtime window. An object without one reads as bound to nothing, and
  // setting is dropped below.
  TfrmTapdeck* window = windowOf(Object());
  if (!window) return {};
  return AnsiString(window->ScriptMembers().Bindings().GetScriptProc(Object(), eventName));
}

void TInvClavoObj::SetEventProc(const char* eventName, const AnsiString& proc) {
  TfrmTapdeck* window = windowOf(Object());
  if (!window) return;
  // The procedure name goes to the bindings as its code page bytes.
  window->ScriptMembers().Bindings().FakeEvent(Object(), eventName, proc.bytes());
}

// The first match wins, checked in this order: a window offers only its keyboard, a windowed
// container its direct child controls, and a keyboard control the controls among its components.
// No branch searches deeper.
TObject* TInvClavoObj::FindChildControl(std::string_view name) const {
  TObject* object = Object();
  if (auto* window = dynamic_cast<TfrmTapdeck*>(object)) {
    model::TqnKBKeyboard* kb = window->Keyboard();
    return kb && sameText(kb->Name(), name) ? kb : nullptr;
  }
  if (auto* container = dynamic_cast<model::TWinControl*>(object)) {
    for (model::TControl* c : container->controls())
      if (sameText(c->Name(), name)) return c;
    return nullptr;
  }
  if (auto* control = dynamic_cast<model::TqnKBControl*>(object)) {
    for (model::TComponent* c : control->components())
      if (dynamic_cast<model::TControl*>(c) && sameText(c->Name(), name)) return c;
  }
  return nullptr;
}

bool TInvClavoObj::HasMember(std::string_view name) {
  // Registered members win over a child control of the same name.
  if (ThsInvoke::HasMember(name)) return true;
  // A name that turns into an empty key never matches a child.
  const std::string key = MemberName(name);
  return !key.empty() && FindChildControl(key) != nullptr;
}

bool TInvClavoObj::Invoke(ThsInvokeKind kind, std::string_view name, const Variant& args, Variant& result) {
  if (ThsInvoke::Invoke(kind, name, args, result)) return true;
  // Child controls are only read: puts and calls on such names fall through as not handled.
  if (kind != ikGet) return false;
  TObject* child = FindChildControl(MemberName(name));
  if (!child) return false;
  result = wrap(child);
  return true;
}

void TInvClavoObj::DoParent(ThsInvokeKind kind, const std::string& name, const Variant& args, Variant& result) {
  auto* control = dynamic_cast<model::TControl*>(Object());
  // Objects that are not controls answer nothing, for get and put alike.
  if (!control) return;
  if (kind == ikGet) {
    // A get answers the parent, else the runtime window when this is its keyboard, else a null
    // dispatch.
    if (model::TWinControl* parent = control->Parent()) {
      result = wrap(parent);
    } else if (TfrmTapdeck* window = ownerWindow(control); window && window->Keyboard() == control) {
      result = wrap(window);  // the keyboard sits on the runtime window
    } else {
      result = Variant(static_cast<com::IDispatch*>(nullptr));
    }
    return;
  }
  if (kind != ikPut) return;
  CheckArgCount(args, 0, name, "");
  const Variant& value = scripting::ArgElement(args, 0);
  // A value that is not an object, a null one, or any non-surface is ignored without error.
  if ((value.vt() != com::VT_DISPATCH && value.vt() != com::VT_UNKNOWN) || !value.unknownPtr()) return;
  auto* surface = dynamic_cast<model::TqnKBSurface*>(scripting::VariantToObject(value));
  if (!surface) return;
  // Only a surface of the same keyboard, and never the control itself or
  // one of its own descendants, which would make a cycle.
  model::TqnKBKeyboard* keyboard = keyboardOf(control);
  if (!keyboard || surface->GetKeyboard() != keyboard) return;
  // Meeting the control while climbing from the surface means the surface is the control or lies
  // inside it.
  for (model::TControl* p = surface; p; p = p->Parent())
    if (p == control) return;
  control->SetParent(surface);
}

template <class Pages>
void TInvClavoObj::AddPageMembers(const std::string& prefix, const PageMembers<Pages>& m) {
  // Handlers copy m, so the PageMembers built in RegisterMembers need not outlive the call. Each
  // member name is the prefix plus count, index or name.
  AddProperty(prefix + "count", Handler([m](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                // Count is read-only: a put is ignored, while get and call both answer.
                if (k == ikPut) return;
                // When nothing is found, the answer is -1 if answerWhenMissing is set; otherwise
                // the result is left untouched.
                if (Pages* p = m.find(a, n, m.countSyntax))
                  r = Variant(int32_t(p->PageCount()));
                else if (m.answerWhenMissing)
                  r = Variant(int32_t(-1));
              }));
  // Index answers get and put only; a call leaves the result untouched.
  AddProperty(prefix + "index", Handler([m](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                if (k == ikGet) {
                  if (Pages* p = m.find(a, n, m.indexGetSyntax))
                    r = Variant(int32_t(p->GetActivePageIndex()));
                  else if (m.answerWhenMissing)
                    r = Variant(int32_t(-1));
                } else if (k == ikPut) {
                  Pages* p = m.find(a, n, m.indexPutSyntax);
                  // The value argument is read whether or not an object was found.
                  const int32_t index = GetIntArg(a, m.valueArg, n, m.indexPutSyntax);
                  if (p) p->SetActivePageIndex(index);
                }
              }));
  AddProperty(prefix + "name", Handler([m](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                if (k == ikGet) {
                  // The page name converts from the code page to UTF-16. When nothing is found and
                  // answerWhenMissing is set, it answers an empty string.
                  if (Pages* p = m.find(a, n, m.nameGetSyntax))
                    r = Variant(ansiToUtf16(AnsiView(p->GetActivePageName())));
                  else if (m.answerWhenMissing)
                    r = Variant(std::u16string());
                } else if (k == ikPut) {
                  // As with the index, find runs before the value is read, so its own argument is
                  // taken first.
                  Pages* p = m.find(a, n, m.namePutSyntax);
                  const std::string name = GetStrArg(a, m.valueArg, n, m.namePutSyntax).bytes();
                  if (p) p->SetActivePageName(name);
                }
              }));
}

// --- TInvClavo: the runtime window ---

void TInvClavo::RegisterMembers() {
  TInvClavoObj::RegisterMembers();
  // Recast on each call; each handler below acts only when the object is a runtime window.
  auto window = [this]() -> TfrmTapdeck* { return dynamic_cast<TfrmTapdeck*>(Object()); };
  AddMethod("closepage", Handler([window](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* w = window()) w->ScriptMembers().ClosePage();
            }));
  AddMethod("getcontrol", Handler([window](ThsInvokeKind, const std::string& n, const Variant& a, Variant& r) {
              // The name is read before the window is checked. With no window, or a failing
              // lookup, scripts get notFound.
              const std::string name =
                  GetStrArg(a, 0, n, "Syntax: Set ObjVar = Clavo.GetControl( ControlName )").bytes();
              auto* w = window();
              TObject* found = w ? lookUp([&] { return w->ScriptMembers().GetControl(name); }) : nullptr;
              r = found ? wrap(found) : notFound();
            }));
  AddMethod("hide", Handler([window](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* w = window()) w->HideKeyboard();
            }));
  AddMethod("pagecontrolclose", Handler([window](ThsInvokeKind, const std::string& n, const Variant& a, Variant&) {
              const std::string name = GetStrArg(a, 0, n, "Syntax: Clavo.PageControlClose( PageControlName )").bytes();
              // A failed close is swallowed. The lambda returns true only to give lookUp a result
              // type.
              if (auto* w = window())
                lookUp([&] {
                  w->ScriptMembers().PageControlClose(name);
                  return true;
                });
            }));
  AddMethod("settotop", Handler([window](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* w = window()) w->SetToTop();
            }));
  AddMethod("shellexecute", Handler([window](ThsInvokeKind, const std::string& n, const Variant& a, Variant&) {
              static constexpr const char* kSyntax =
                  "Syntax: Clavo.ShellExecute( \"operation\", \"file\", \"parameters\", \"directory\" )";
              // All four arguments are read before the window is checked.
              const std::string op = GetStrArg(a, 0, n, kSyntax).bytes();
              const AnsiString file = GetStrArg(a, 1, n, kSyntax);
              const AnsiString params = GetStrArg(a, 2, n, kSyntax);
              const AnsiString dir = GetStrArg(a, 3, n, kSyntax);
              if (auto* w = window()) w->ScriptMembers().ShellExecute(op, file, params, dir);
            }));
  AddMethod("show", Handler([window](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* w = window()) w->ShowKeyboard();
            }));
  PageMembers<model::TqnKBPageControl> pages;
  // The page control named by the first argument; its name is read even
  // when there is no window.
  pages.find = [window](const Variant& a, const std::string& n, const char* syntax) -> model::TqnKBPageControl* {
    const std::string name = GetStrArg(a, 0, n, syntax).bytes();
    // A control of that name that is not a page control counts as missing.
    auto* w = window();
    return w ? dynamic_cast<model::TqnKBPageControl*>(w->ScriptMembers().GetControl(name)) : nullptr;
  };
  // The value comes after the page control name, so puts read argument 1. Missing objects answer
  // -1 or an empty name.
  pages.valueArg = 1;
  pages.answerWhenMissing = true;
  pages.countSyntax = "Syntax: Var = Clavo.PageControlPageCount( PageControlName )";
  pages.indexGetSyntax = "Syntax: Var = Clavo.PageControlPageIndex( PageControlName )";
  pages.indexPutSyntax = "Syntax: Clavo.PageControlPageIndex( PageControlName ) = Index";
  pages.nameGetSyntax = "Syntax: Var = Clavo.PageControlPageName( PageControlName )";
  pages.namePutSyntax = "Syntax: Clavo.PageControlPageName( PageControlName ) = \"PageName\"";
  // Registers pagecontrolpagecount, pagecontrolpageindex and pagecontrolpagename.
  AddPageMembers("pagecontrolpage", pages);
}

// --- TInvKeyboard ---

void TInvKeyboard::RegisterMembers() {
  TInvSurface::RegisterMembers();
  // Like the window's lambda, this is recast on each call.
  auto kb = [this]() { return dynamic_cast<model::TqnKBKeyboard*>(Object()); };
  AddMethod("getindstate", Handler([kb](ThsInvokeKind, const std::string& n, const Variant& a, Variant& r) {
              CheckArgCount(a, 0, n, "Syntax: Set ObjVar = Keyboard.GetIndState( IndStateName | IndStateNo");
              model::TqnKBKeyboard* k = kb();
              model::TqnKBIndState* state = nullptr;
              if (k) {
                const Variant& v = scripting::ArgElement(a, 0);
                // The same argument is tried as a number, then as a name. A value that fails as a
                // number falls through to the name.
                state = lookUp([&] { return k->FindIndStateByNo(scripting::VarToInt(v)); });
                if (!state)
                  state = lookUp([&] { return k->FindIndStateByName(utf16ToAnsi(scripting::VarToText(v))); });
              }
              r = state ? wrap(state) : notFound();
            }));
  AddMethod("getcontrol", Handler([kb](ThsInvokeKind, const std::string& n, const Variant& a, Variant& r) {
              const std::string name =
                  GetStrArg(a, 0, n, "Syntax: Set ObjVar = Keyboard.GetControl( ControlName )").bytes();
              auto* k = kb();
              TObject* found = k ? lookUp([&] { return k->FindControl(name); }) : nullptr;
              r = found ? wrap(found) : notFound();
            }));
  PageMembers<model::TqnKBKeyboard> pages;
  // Ignores the arguments, and answerWhenMissing stays false, so without a keyboard a get leaves
  // the result untouched. The members are globalpagecount, globalpageindex and globalpagename.
  pages.find = [kb](const Variant&, const std::string&, const char*) { return kb(); };
  pages.indexPutSyntax = "Syntax: Keyboard.GlobalPageIndex = Index";
  pages.namePutSyntax = "Syntax: Keyboard.GlobalPageName = \"PageName\"";
  AddPageMembers("globalpage", pages);
}

// --- TInvPage ---

void TInvPage::RegisterMembers() {
  TInvSurface::RegisterMembers();
  // Only page objects are activated; others ignore the call.
  AddMethod("activate", Handler([this](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* page = dynamic_cast<model::TqnKBPage*>(Object())) page->Activate();
            }));
}

// --- TInvPageControl ---

void TInvPageControl::RegisterMembers() {
  TInvClavoObj::RegisterMembers();
  auto pc = [this]() { return dynamic_cast<model::TqnKBPageControl*>(Object()); };
  AddMethod("closepage", Handler([pc](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              // Here closepage calls GoBack on the page control itself, while the window's
              // closepage goes through its script members.
              if (auto* p = pc()) p->GoBack();
            }));
  AddProperty("currentpage", Handler([pc](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                auto* p = pc();
                if (k == ikGet) {
                  // Without a page control the result stays untouched; with no active page it is a
                  // null dispatch.
                  if (p) r = p->ActivePage() ? wrap(p->ActivePage()) : Variant(static_cast<com::IDispatch*>(nullptr));
                } else if (k == ikPut) {
                  static constexpr const char* kSyntax = "Syntax: PageControl.CurrentPage = PageVar";
                  CheckArgCount(a, 0, n, kSyntax);
                  // Any failure here, including the two throws below, is reported as invalid
                  // arguments with the syntax text. An empty or null value passes a null page.
                  try {
                    const Variant& v = scripting::ArgElement(a, 0).deref();
                    TObject* object = nullptr;
                    if (v.vt() == com::VT_DISPATCH || v.vt() == com::VT_UNKNOWN)
                      object = scripting::VariantToObject(v);
                    else if (v.vt() != com::VT_EMPTY && v.vt() != com::VT_NULL)
                      throw Exception("not an object");
                    auto* page = dynamic_cast<model::TqnKBPage*>(object);
                    if (object && !page) throw Exception("not a page");
                    if (p) p->SetActivePage(page);
                  } catch (const std::exception&) {
                    RaiseInvalidArgs(n, kSyntax);
                  }
                }
              }));
  PageMembers<model::TqnKBPageControl> pages;
  pages.find = [pc](const Variant&, const std::string&, const char*) { return pc(); };
  pages.indexPutSyntax = "Syntax: PageControl.PageIndex = Index";
  pages.namePutSyntax = "Syntax: PageControl.PageName = \"PageName\"";
  AddPageMembers("page", pages);
}

// --- TInvKey ---

void TInvKey::RegisterMembers() {
  TInvControl::RegisterMembers();
  AddProperty("shiftstate", Handler([this](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                TObject* object = Object();
                auto* key = dynamic_cast<model::TqnKBKey*>(object);
                if (k == ikGet) {
                  // Any object answers, non-keys always with 0; a latched key answers 1.
                  if (object) r = Variant(int32_t(key && key->Latched() ? 1 : 0));
                } else if (k == ikPut) {
                  const int32_t value = GetIntArg(a, 0, n, "Syntax: Key.ShiftState = Value");
                  // Only the low byte counts: 256 unlatches, 257 latches.
                  if (key) key->SetLatched((value & 0xFF) != 0);
                }
              }));
}

// --- TInvSound ---

void TInvSound::RegisterMembers() {
  TInvClavoObj::RegisterMembers();
  // The argument is read and converted before the object is checked.
  AddMethod("loadfromfile", Handler([this](ThsInvokeKind, const std::string& n, const Variant& a, Variant&) {
              // Scripts name files in the code page; the file system's names are UTF-8.
              const std::string file =
                  ansiToUtf8(GetStrArg(a, 0, n, "Syntax: Keyboard.KeySound.LoadFromFile( \"Full path and filename\" )"));
              auto* sound = dynamic_cast<model::TqnKBSound*>(Object());
              // A missing file loads nothing and raises nothing.
              if (sound && fileExists(file)) sound->LoadFromFile(file);
            }));
  AddMethod("play", Handler([this](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* sound = dynamic_cast<model::TqnKBSound*>(Object())) sound->Play();
            }));
}

// --- TInvPicture ---

void TInvPicture::RegisterMembers() {
  TInvClavoObj::RegisterMembers();
  AddMethod("loadfromfile", Handler([this](ThsInvokeKind, const std::string& n, const Variant& a, Variant&) {
              const std::string file =
                  ansiToUtf8(GetStrArg(a, 0, n, "Syntax: Img.LoadFromFile( \"Full path and filename\" )"));
              auto* picture = dynamic_cast<model::TPicture*>(Object());
              // A non-picture object or a missing file returns quietly, before any extension
              // check.
              if (!picture || !fileExists(file)) return;
              // The extension is lowercased first, so photo.BMP loads as TBitmap. Other extensions
              // throw, with control characters in the extension escaped.
              const std::string ext = lowerCase(std::filesystem::path(file).extension().string());
              std::string graphicClass;
              if (ext == ".bmp")
                graphicClass = "TBitmap";
              else if (ext == ".ico")
                graphicClass = "TIcon";
              else if (ext == ".wmf" || ext == ".emf")
                graphicClass = "TMetafile";
              else
                throw Exception("Unknown picture file extension (" + escapeControls(ext) + ")");
              // Only a known class name gets this far.
              picture->SetGraphic(graphicClass, readFile(file, FileKind::Picture));
            }));
}

// --- registration ---

void RegisterScriptClasses() {
  // call_once makes repeated or concurrent calls register once.
  static std::once_flag once;
  std::call_once(once, [] {
    using scripting::RegisterInvoker;
    // Each call maps a model class to the invoker that wraps its objects for scripts.
    RegisterInvoker<TInvClavo>(TfrmTapdeck::staticClassInfo());
    RegisterInvoker<TInvSurface>(model::TqnKBSurface::staticClassInfo());
    RegisterInvoker<TInvPage>(model::TqnKBPage::staticClassInfo());
    RegisterInvoker<TInvKeyboard>(model::TqnKBKeyboard::staticClassInfo());
    RegisterInvoker<TInvPageControl>(model::TqnKBPageControl::staticClassInfo());
    RegisterInvoker<TInvControl>(model::TqnKBControl::staticClassInfo());
    RegisterInvoker<TInvKey>(model::TqnKBKey::staticClassInfo());
    RegisterInvoker<TInvStaticControl>(model::TqnKBStaticControl::staticClassInfo());
    RegisterInvoker<TInvIndicator>(model::TqnKBIndicator::staticClassInfo());
    RegisterInvoker<TInvSound>(model::TqnKBSound::staticClassInfo());
    RegisterInvoker<TInvIndState>(model::TqnKBIndState::staticClassInfo());
    RegisterInvoker<TInvPicture>(model::TPicture::staticClassInfo());
  });
}

}  // namespace clavo::runtime
