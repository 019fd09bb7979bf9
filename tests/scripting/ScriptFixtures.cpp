/*
 * Builds the published property tables of the test classes, gives the node invokers their extra
 * script members, and registers both once for the whole process. Each type and class info lives in
 * a function-local static that is built on its first call and shared afterwards. The helpers at
 * the end do what a script engine does: they look up a member's DISPID by name and then invoke it
 * as a property get, a property put or a method call. errorOf turns the exception info of a failed
 * call into its description text.
 */
#include "ScriptFixtures.h"

#include "clavo/platform/CodePage.h"

namespace clavo::scripting::testing {

using model::ClassBuilder;
using N = TScriptNode;

// The names are given in the order of the TShade enumerators, so ordinals 0, 1, 2 map to shLight,
// shDark, shMid; the Shade setter casts the ordinal straight to TShade, so both lists must keep
// the same order.
const model::TypeInfo& typeShade() {
  static const model::TypeInfo t = model::makeEnumType("TShade", {"shLight", "shDark", "shMid"});
  return t;
}
static const model::TypeInfo& typePart() {
  static const model::TypeInfo t = model::makeEnumType("TPart", {"a", "b", "c"});
  return t;
}
// A set over the elements a, b, c, stored as bits 0, 1, 2 in the node's Parts.
const model::TypeInfo& typeParts() {
  static const model::TypeInfo t = model::makeSetType("TParts", typePart());
  return t;
}
static const model::TypeInfo& typeFontClass() {
  // The class type is given a function that returns the class info, not the info itself.
  static const model::TypeInfo t = model::makeClassType("TFont", [] { return &model::TFont::staticClassInfo(); });
  return t;
}
static const model::TypeInfo& typeComponentClass() {
  static const model::TypeInfo t =
      model::makeClassType("TComponent", [] { return &model::TComponent::staticClassInfo(); });
  return t;
}

// The setters only narrow with plain casts (300 into a uint8_t would keep 44), so the clamping
// seen in the tests, 300 into Level giving 255, must happen before a setter is called. The Letter
// getter goes through uint8_t so characters above 127 read as 128 to 255. Fixed has a null setter
// and so is read-only.
const model::ClassInfo& TScriptNode::staticClassInfo() {
  static const model::ClassInfo info =
      ClassBuilder<N>("TScriptNode", &model::TComponent::staticClassInfo())
          .creatable()
          .integer("Count", [](const N& n) { return n.Count; }, [](N& n, int64_t v) { n.Count = int32_t(v); })
          .ordinal("Level", model::typeByte(), [](const N& n) { return n.Level; },
                   [](N& n, int64_t v) { n.Level = uint8_t(v); })
          .ordinal("Small", model::typeWord(), [](const N& n) { return n.Small; },
                   [](N& n, int64_t v) { n.Small = uint16_t(v); })
          .ordinal("Big", model::typeCardinal(), [](const N& n) { return n.Big; },
                   [](N& n, int64_t v) { n.Big = uint32_t(v); })
          .ordinal("Huge", model::typeInt64(), [](const N& n) { return n.Huge; }, [](N& n, int64_t v) { n.Huge = v; })
          .ordinal("Letter", model::typeChar(), [](const N& n) { return int(uint8_t(n.Letter)); },
                   [](N& n, int64_t v) { n.Letter = char(v); })
          .ordinal("Color", model::typeColor(), [](const N& n) { return n.Color; },
                   [](N& n, int64_t v) { n.Color = int32_t(v); })
          .ordinal("Cursor", model::typeCursor(), [](const N& n) { return n.Cursor; },
                   [](N& n, int64_t v) { n.Cursor = int32_t(v); })
          .boolean("Visible", [](const N& n) { return n.Visible; }, [](N& n, int64_t v) { n.Visible = v != 0; })
          .ordinal("Shade", typeShade(), [](const N& n) { return n.Shade; },
                   [](N& n, int64_t v) { n.Shade = TShade(v); })
          .ordinal("Parts", typeParts(), [](const N& n) { return n.Parts; },
                   [](N& n, int64_t v) { n.Parts = uint32_t(v); })
          .floating("Ratio", [](const N& n) { return n.Ratio; }, [](N& n, double v) { n.Ratio = v; })
          .string("Caption", [](const N& n) { return n.Caption; },
                  [](N& n, const AnsiString& v) {
                    n.Caption = v;
                    // The log lets a test see that the Caption setter ran and how many times.
                    n.setterLog.push_back("Caption");
                  })
          .wideString("Hint", [](const N& n) { return n.Hint; }, [](N& n, const std::u16string& v) { n.Hint = v; })
          .object("Font", typeFontClass(), [](const N& n) { return &n.Font; },
                  [](N& n, model::TObject* v) {
                    // Only a TFont is copied into the owned font; any other object leaves it
                    // unchanged.
                    if (auto* f = dynamic_cast<model::TFont*>(v)) n.Font.Assign(*f);
                  })
          .object("Link", typeComponentClass(), [](const N& n) { return n.Link.get(); },
                  [](N& n, model::TObject* v) { n.Link = dynamic_cast<model::TComponent*>(v); })
          .event("OnClick", model::typeNotifyEvent(), &N::OnClick)
          .integer("Fixed", [](const N& n) { return n.Fixed; }, nullptr)
          .variant<Variant>("Extra", [](const N& n) { return n.Extra; }, [](N& n, const Variant& v) { n.Extra = v; })
          .build();
  return info;
}

// Unlike these creatable classes, TScriptWindow is built without creatable().
const model::ClassInfo& TScriptLeaf::staticClassInfo() {
  static const model::ClassInfo info =
      ClassBuilder<TScriptLeaf>("TScriptLeaf", &TScriptNode::staticClassInfo()).creatable().build();
  return info;
}
const model::ClassInfo& TScriptLeafChild::staticClassInfo() {
  static const model::ClassInfo info =
      ClassBuilder<TScriptLeafChild>("TScriptLeafChild", &TScriptLeaf::staticClassInfo()).creatable().build();
  return info;
}
const model::ClassInfo& TScriptWindow::staticClassInfo() {
  static const model::ClassInfo info =
      ClassBuilder<TScriptWindow>("TScriptWindow", &model::TComponent::staticClassInfo()).build();
  return info;
}

// Adds the published property ClickProc on top of those of ThsInvoke.
const model::ClassInfo& TNodeInvoke::staticClassInfo() {
  static const model::ClassInfo info =
      ClassBuilder<TNodeInvoke>("TNodeInvoke", &ThsInvoke::staticClassInfo())
          .string("ClickProc", [](const TNodeInvoke& i) { return i.ClickProc; },
                  [](TNodeInvoke& i, const AnsiString& v) { i.ClickProc = v; })
          .build();
  return info;
}
const model::ClassInfo& TLeafInvoke::staticClassInfo() {
  static const model::ClassInfo info =
      ClassBuilder<TLeafInvoke>("TLeafInvoke", &TNodeInvoke::staticClassInfo()).build();
  return info;
}

// The base members are registered first. "twice" logs its name with the call kind and returns
// twice its first integer argument, with a syntax message for a bad argument. "count" logs and
// always returns -1. "label" wraps its text argument in angle brackets. "fail" throws, "quiet"
// does nothing, and "destroy" deletes the wrapped object and returns 1.
void TNodeInvoke::RegisterMembers() {
  ThsInvoke::RegisterMembers();
  AddMethod("twice", [this](ThsInvokeKind kind, const std::string& name, const Variant& args, Variant& result) {
    calls.push_back(name + " " + std::to_string(int(kind)));
    result = Variant(2 * GetIntArg(args, 0, name, "Syntax: Node.Twice( Number )"));
  });
  AddProperty("count", [this](ThsInvokeKind, const std::string& name, const Variant&, Variant& result) {
    calls.push_back(name);
    result = Variant(std::int32_t(-1));
  });
  AddMethod("label", [](ThsInvokeKind, const std::string& name, const Variant& args, Variant& result) {
    result = Variant(ansiToUtf16(AnsiView("<" + GetStrArg(args, 0, name, "Syntax: Node.Label( Text )").bytes() + ">")));
  });
  AddMethod("fail", [](ThsInvokeKind, const std::string&, const Variant&, Variant&) {
    throw Exception("It failed");
  });
  AddMethod("quiet", [](ThsInvokeKind, const std::string&, const Variant&, Variant&) {});
  AddMethod("destroy", [this](ThsInvokeKind, const std::string&, const Variant&, Variant& result) {
    delete Object();
    result = Variant(std::int32_t(1));
  });
}

void TLeafInvoke::RegisterMembers() {
  // The base members go in first, so the base's "twice" keeps its place, as the comment below
  // shows.
  TNodeInvoke::RegisterMembers();
  AddMethod("leaf", [](ThsInvokeKind, const std::string&, const Variant&, Variant& result) {
    result = Variant(u"leaf");
  });
  AddMethod("twice", [](ThsInvokeKind, const std::string&, const Variant&, Variant& result) {
    result = Variant(u"replaced");  // ignored: the base registered it first
  });
}

void registerTestClasses() {
  // The lambda runs only on the first call, so the invokers are registered once. TScriptLeafChild
  // gets no invoker of its own, and the window only the plain ThsInvoke.
  static bool done = [] {
    RegisterInvoker<TNodeInvoke>(TScriptNode::staticClassInfo());
    RegisterInvoker<TLeafInvoke>(TScriptLeaf::staticClassInfo());
    RegisterInvoker<ThsInvoke>(TScriptWindow::staticClassInfo());
    return true;
  }();
  (void)done;
}

DISPID idOf(IDispatch* object, std::u16string_view name) {
  // The ID starts as DISPID_UNKNOWN and the lookup's result code is ignored, so a failed lookup
  // returns DISPID_UNKNOWN.
  DISPID id = com::DISPID_UNKNOWN;
  com::getIdOfName(object, name, &id);
  return id;
}

HRESULT getValue(IDispatch* object, std::u16string_view name, Variant& result, std::vector<Variant> args) {
  DISPID id = idOf(object, name);
  // An unknown name returns DISP_E_UNKNOWNNAME without invoking anything.
  if (id == com::DISPID_UNKNOWN) return com::DISP_E_UNKNOWNNAME;
  return com::invokeMember(object, id, com::DISPATCH_PROPERTYGET, std::move(args), &result);
}

Variant get(IDispatch* object, std::u16string_view name, std::vector<Variant> args) {
  Variant result;
  // The result code is dropped; on failure the caller gets whatever the default Variant still
  // holds.
  getValue(object, name, result, std::move(args));
  return result;
}

HRESULT put(IDispatch* object, std::u16string_view name, Variant value, std::vector<Variant> index,
            com::ExcepInfo* info) {
  DISPID id = idOf(object, name);
  if (id == com::DISPID_UNKNOWN) return com::DISP_E_UNKNOWNNAME;
  // For a put the new value goes after any index arguments, as the last argument.
  index.push_back(std::move(value));
  return com::invokeMember(object, id, com::DISPATCH_PROPERTYPUT, std::move(index), nullptr, info);
}

HRESULT call(IDispatch* object, std::u16string_view name, std::vector<Variant> args, Variant* result,
             com::ExcepInfo* info) {
  DISPID id = idOf(object, name);
  if (id == com::DISPID_UNKNOWN) return com::DISP_E_UNKNOWNNAME;
  return com::invokeMember(object, id, com::DISPATCH_METHOD, std::move(args), result, info);
}

std::string errorOf(IDispatch* object, std::u16string_view name, std::uint16_t flags, std::vector<Variant> args) {
  DISPID id = idOf(object, name);
  if (id == com::DISPID_UNKNOWN) return "unknown name";
  com::ExcepInfo info;
  Variant result;
  HRESULT hr = com::invokeMember(object, id, flags, std::move(args), &result, &info);
  // Returns "" on S_OK, "HRESULT" with the number for any failure other than DISP_E_EXCEPTION, and
  // otherwise the exception's description converted to ANSI.
  if (hr == com::S_OK) return "";
  if (hr != com::DISP_E_EXCEPTION) return "HRESULT " + std::to_string(hr);
  return utf16ToAnsi(info.bstrDescription).bytes();
}

}  // namespace clavo::scripting::testing
