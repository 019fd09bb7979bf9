#include "clavo/runtime/ScriptClasses.h"

#include <filesystem>
#include <mutex>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/core/Picture.h"
#include "clavo/model/keyboard/Control.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/platform/CodePage.h"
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

// The key class's own latch by default; tests may put another in.
KeyLatchAccess keyLatch{
    [](TObject* key) {
      auto* k = dynamic_cast<model::TqnKBKey*>(key);
      return k && k->Latched();
    },
    [](TObject* key, bool value) {
      if (auto* k = dynamic_cast<model::TqnKBKey*>(key)) k->SetLatched(value);
    }};

Variant wrap(TObject* object) { return Variant(scripting::ObjectToDispatch(object)); }
Variant notFound() { return Variant(int32_t(0)); }

bool fileExists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

model::TqnKBKeyboard* keyboardOf(const TObject* o) {
  if (auto* c = dynamic_cast<const model::TqnKBControl*>(o)) return c->GetKeyboard();
  if (auto* s = dynamic_cast<const model::TqnKBSurface*>(o)) return s->GetKeyboard();
  return nullptr;
}

}  // namespace

void SetKeyLatchAccess(KeyLatchAccess access) { keyLatch = access; }

// --- class tables ---

const model::ClassInfo& TInvClavoObj::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<TInvClavoObj>("TInvClavoObj", &ThsInvoke::staticClassInfo()).build();
  return info;
}
const model::ClassInfo& TInvClavo::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<TInvClavo>("TInvClavo", &TInvClavoObj::staticClassInfo()).build();
  return info;
}

#define EVENT_PROP(Cls, Prop) .string(#Prop, &Cls::Get##Prop, &Cls::Set##Prop)

const model::ClassInfo& TInvSurface::staticClassInfo() {
  using C = TInvSurface;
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
  ThsInvoke::RegisterMembers();
  AddProperty("parent", &TInvClavoObj::DoParent);
}

std::string TInvClavoObj::GetEventProc(const char* eventName) const {
  TfrmTapdeck* window = frmTapdeck();
  if (!window || !Object()) return {};
  return window->Bindings().GetScriptProc(Object(), eventName);
}

void TInvClavoObj::SetEventProc(const char* eventName, const std::string& proc) {
  TfrmTapdeck* window = frmTapdeck();
  if (!window || !Object()) return;
  window->Bindings().FakeEvent(Object(), eventName, proc);
}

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
  if (ThsInvoke::HasMember(name)) return true;
  const std::string key = MemberName(name);
  return !key.empty() && FindChildControl(key) != nullptr;
}

bool TInvClavoObj::Invoke(ThsInvokeKind kind, std::string_view name, const Variant& args, Variant& result) {
  if (ThsInvoke::Invoke(kind, name, args, result)) return true;
  if (kind != ikGet) return false;
  TObject* child = FindChildControl(MemberName(name));
  if (!child) return false;
  result = wrap(child);
  return true;
}

void TInvClavoObj::DoParent(ThsInvokeKind kind, const std::string& name, const Variant& args, Variant& result) {
  auto* control = dynamic_cast<model::TControl*>(Object());
  if (!control) return;
  if (kind == ikGet) {
    if (model::TWinControl* parent = control->Parent()) {
      result = wrap(parent);
    } else if (TfrmTapdeck* window = frmTapdeck(); window && window->Keyboard() == control) {
      result = wrap(window);  // the keyboard sits on the runtime window
    } else {
      result = Variant(static_cast<com::IDispatch*>(nullptr));
    }
    return;
  }
  if (kind != ikPut) return;
  CheckArgCount(args, 0, name, "");
  const Variant& value = scripting::ArgElement(args, 0);
  if ((value.vt() != com::VT_DISPATCH && value.vt() != com::VT_UNKNOWN) || !value.unknownPtr()) return;
  auto* surface = dynamic_cast<model::TqnKBSurface*>(scripting::VariantToObject(value));
  if (!surface) return;
  // Only a surface of the same keyboard, and never the control itself or
  // one of its own descendants, which would make a cycle.
  model::TqnKBKeyboard* keyboard = keyboardOf(control);
  if (!keyboard || surface->GetKeyboard() != keyboard) return;
  for (model::TControl* p = surface; p; p = p->Parent())
    if (p == control) return;
  control->SetParent(surface);
}

// --- TInvClavo: the runtime window ---

void TInvClavo::RegisterMembers() {
  TInvClavoObj::RegisterMembers();
  auto window = [this]() -> TfrmTapdeck* { return dynamic_cast<TfrmTapdeck*>(Object()); };
  AddMethod("closepage", Handler([window](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* w = window()) w->ClosePage();
            }));
  AddMethod("getcontrol", Handler([window](ThsInvokeKind, const std::string& n, const Variant& a, Variant& r) {
              const std::string name = GetStrArg(a, 0, n, "Syntax: Set ObjVar = Clavo.GetControl( ControlName )");
              TObject* found = nullptr;
              try {
                if (auto* w = window()) found = w->GetControl(name);
              } catch (const std::exception&) {
              }
              r = found ? wrap(found) : notFound();
            }));
  AddMethod("hide", Handler([window](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* w = window()) w->HideKeyboard();
            }));
  AddMethod("pagecontrolclose", Handler([window](ThsInvokeKind, const std::string& n, const Variant& a, Variant&) {
              const std::string name = GetStrArg(a, 0, n, "Syntax: Clavo.PageControlClose( PageControlName )");
              try {
                if (auto* w = window()) w->PageControlClose(name);
              } catch (const std::exception&) {
              }
            }));
  AddMethod("settotop", Handler([window](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* w = window()) w->SetToTop();
            }));
  AddMethod("shellexecute", Handler([window](ThsInvokeKind, const std::string& n, const Variant& a, Variant&) {
              static constexpr const char* kSyntax =
                  "Syntax: Clavo.ShellExecute( \"operation\", \"file\", \"parameters\", \"directory\" )";
              const std::string op = GetStrArg(a, 0, n, kSyntax);
              const std::string file = GetStrArg(a, 1, n, kSyntax);
              const std::string params = GetStrArg(a, 2, n, kSyntax);
              const std::string dir = GetStrArg(a, 3, n, kSyntax);
              if (auto* w = window()) w->ShellExecute(op, file, params, dir);
            }));
  AddMethod("show", Handler([window](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* w = window()) w->ShowKeyboard();
            }));
  AddProperty("pagecontrolpagecount",
              Handler([window](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                if (k == ikPut) return;
                const std::string name =
                    GetStrArg(a, 0, n, "Syntax: Var = Clavo.PageControlPageCount( PageControlName )");
                if (auto* w = window()) r = Variant(int32_t(w->PageControlPageCount(name)));
              }));
  AddProperty("pagecontrolpageindex",
              Handler([window](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                auto* w = window();
                if (k == ikGet) {
                  const std::string name =
                      GetStrArg(a, 0, n, "Syntax: Var = Clavo.PageControlPageIndex( PageControlName )");
                  if (w) r = Variant(int32_t(w->GetPageControlPageIndex(name)));
                } else if (k == ikPut) {
                  static constexpr const char* kSyntax = "Syntax: Clavo.PageControlPageIndex( PageControlName ) = Index";
                  const std::string name = GetStrArg(a, 0, n, kSyntax);
                  const int32_t index = GetIntArg(a, 1, n, kSyntax);
                  if (w) w->SetPageControlPageIndex(name, index);
                }
              }));
  AddProperty("pagecontrolpagename",
              Handler([window](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                auto* w = window();
                if (k == ikGet) {
                  const std::string name =
                      GetStrArg(a, 0, n, "Syntax: Var = Clavo.PageControlPageName( PageControlName )");
                  if (w) r = Variant(ansiToUtf16(w->GetPageControlPageName(name)));
                } else if (k == ikPut) {
                  static constexpr const char* kSyntax =
                      "Syntax: Clavo.PageControlPageName( PageControlName ) = \"PageName\"";
                  const std::string name = GetStrArg(a, 0, n, kSyntax);
                  const std::string page = GetStrArg(a, 1, n, kSyntax);
                  if (w) w->SetPageControlPageName(name, page);
                }
              }));
}

// --- TInvKeyboard ---

void TInvKeyboard::RegisterMembers() {
  TInvSurface::RegisterMembers();
  auto kb = [this]() { return dynamic_cast<model::TqnKBKeyboard*>(Object()); };
  AddMethod("getindstate", Handler([kb](ThsInvokeKind, const std::string& n, const Variant& a, Variant& r) {
              CheckArgCount(a, 0, n, "Syntax: Set ObjVar = Keyboard.GetIndState( IndStateName | IndStateNo");
              model::TqnKBKeyboard* k = kb();
              model::TqnKBIndState* state = nullptr;
              if (k) {
                const Variant& v = scripting::ArgElement(a, 0);
                try {
                  state = k->FindIndStateByNo(scripting::VarToInt(v));
                } catch (const std::exception&) {
                }
                if (!state) try {
                    state = k->FindIndStateByName(utf16ToAnsi(scripting::VarToText(v)));
                  } catch (const std::exception&) {
                  }
              }
              r = state ? wrap(state) : notFound();
            }));
  AddMethod("getcontrol", Handler([kb](ThsInvokeKind, const std::string& n, const Variant& a, Variant& r) {
              const std::string name = GetStrArg(a, 0, n, "Syntax: Set ObjVar = Keyboard.GetControl( ControlName )");
              TObject* found = nullptr;
              try {
                if (auto* k = kb()) found = k->FindControl(name);
              } catch (const std::exception&) {
              }
              r = found ? wrap(found) : notFound();
            }));
  AddProperty("globalpagecount", Handler([kb](ThsInvokeKind k, const std::string&, const Variant&, Variant& r) {
                if (k != ikPut)
                  if (auto* b = kb()) r = Variant(int32_t(b->PageCount()));
              }));
  AddProperty("globalpageindex", Handler([kb](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                auto* b = kb();
                if (k == ikGet) {
                  if (b) r = Variant(int32_t(b->GetActivePageIndex()));
                } else if (k == ikPut) {
                  const int32_t index = GetIntArg(a, 0, n, "Syntax: Keyboard.GlobalPageIndex = Index");
                  if (b) b->SetActivePageIndex(index);
                }
              }));
  AddProperty("globalpagename", Handler([kb](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                auto* b = kb();
                if (k == ikGet) {
                  if (b) r = Variant(ansiToUtf16(b->GetActivePageName()));
                } else if (k == ikPut) {
                  const std::string name = GetStrArg(a, 0, n, "Syntax: Keyboard.GlobalPageName = \"PageName\"");
                  if (b) b->SetActivePageName(name);
                }
              }));
}

// --- TInvPage ---

void TInvPage::RegisterMembers() {
  TInvSurface::RegisterMembers();
  AddMethod("activate", Handler([this](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* page = dynamic_cast<model::TqnKBPage*>(Object())) page->Activate();
            }));
}

// --- TInvPageControl ---

void TInvPageControl::RegisterMembers() {
  TInvClavoObj::RegisterMembers();
  auto pc = [this]() { return dynamic_cast<model::TqnKBPageControl*>(Object()); };
  AddMethod("closepage", Handler([pc](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
              if (auto* p = pc()) p->GoBack();
            }));
  AddProperty("currentpage", Handler([pc](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                auto* p = pc();
                if (k == ikGet) {
                  if (p) r = p->ActivePage() ? wrap(p->ActivePage()) : Variant(static_cast<com::IDispatch*>(nullptr));
                } else if (k == ikPut) {
                  static constexpr const char* kSyntax = "Syntax: PageControl.CurrentPage = PageVar";
                  CheckArgCount(a, 0, n, kSyntax);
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
  AddProperty("pagecount", Handler([pc](ThsInvokeKind k, const std::string&, const Variant&, Variant& r) {
                if (k != ikPut)
                  if (auto* p = pc()) r = Variant(int32_t(p->PageCount()));
              }));
  AddProperty("pageindex", Handler([pc](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                auto* p = pc();
                if (k == ikGet) {
                  if (p) r = Variant(int32_t(p->GetActivePageIndex()));
                } else if (k == ikPut) {
                  const int32_t index = GetIntArg(a, 0, n, "Syntax: PageControl.PageIndex = Index");
                  if (p) p->SetActivePageIndex(index);
                }
              }));
  AddProperty("pagename", Handler([pc](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                auto* p = pc();
                if (k == ikGet) {
                  if (p) r = Variant(ansiToUtf16(p->GetActivePageName()));
                } else if (k == ikPut) {
                  const std::string name = GetStrArg(a, 0, n, "Syntax: PageControl.PageName = \"PageName\"");
                  if (p) p->SetActivePageName(name);
                }
              }));
}

// --- TInvKey ---

void TInvKey::RegisterMembers() {
  TInvControl::RegisterMembers();
  AddProperty("shiftstate", Handler([this](ThsInvokeKind k, const std::string& n, const Variant& a, Variant& r) {
                TObject* key = Object();
                if (k == ikGet) {
                  if (key && keyLatch.latched) r = Variant(int32_t(keyLatch.latched(key) ? 1 : 0));
                } else if (k == ikPut) {
                  const int32_t value = GetIntArg(a, 0, n, "Syntax: Key.ShiftState = Value");
                  if (key && keyLatch.setLatched) keyLatch.setLatched(key, (value & 0xFF) != 0);
                }
              }));
}

// --- TInvSound ---

void TInvSound::RegisterMembers() {
  TInvClavoObj::RegisterMembers();
  AddMethod("loadfromfile", Handler([this](ThsInvokeKind, const std::string& n, const Variant& a, Variant&) {
              const std::string file =
                  GetStrArg(a, 0, n, "Syntax: Keyboard.KeySound.LoadFromFile( \"Full path and filename\" )");
              auto* sound = dynamic_cast<model::TqnKBSound*>(Object());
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
              const std::string file = GetStrArg(a, 0, n, "Syntax: Img.LoadFromFile( \"Full path and filename\" )");
              auto* picture = dynamic_cast<model::TPicture*>(Object());
              if (!picture || !fileExists(file)) return;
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
              picture->SetGraphic(graphicClass, readFile(file));
            }));
}

// --- registration ---

void RegisterScriptClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    using scripting::RegisterInvoker;
    RegisterInvoker<TInvClavo>(TfrmTapdeck::staticClassInfo());
    RegisterInvoker<TInvSurface>(model::TqnKBSurface::staticClassInfo());
    RegisterInvoker<TInvPage>(model::TqnKBPage::staticClassInfo());
    RegisterInvoker<TInvKeyboard>(model::TqnKBKeyboard::staticClassInfo());
    RegisterInvoker<TInvPageControl>(model::TqnKBPageControl::staticClassInfo());
    RegisterInvoker<TInvControl>(model::TqnKBControl::staticClassInfo());
    if (const model::ClassInfo* key = model::GetClass("TqnKBKey")) RegisterInvoker<TInvKey>(*key);
    RegisterInvoker<TInvStaticControl>(model::TqnKBStaticControl::staticClassInfo());
    RegisterInvoker<TInvIndicator>(model::TqnKBIndicator::staticClassInfo());
    RegisterInvoker<TInvSound>(model::TqnKBSound::staticClassInfo());
    RegisterInvoker<TInvIndState>(model::TqnKBIndState::staticClassInfo());
    RegisterInvoker<TInvPicture>(model::TPicture::staticClassInfo());
  });
}

}  // namespace clavo::runtime
