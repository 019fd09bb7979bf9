// Dialogs through the host, object creation (not offered), and the rest.
#include "Builtins.h"
#include "Values.h"

namespace clavo::vbscript {

using namespace com;

namespace {

// A Null prompt is shown as the text "Null" rather than converted. Buttons default to 0 and the
// title to "VBScript". A host without dialogs, or a failing dialog call, raises permission denied.
// The answer starts at 1 in case the host leaves it unset, and returns as a 16-bit integer.
Variant MsgBox(Interpreter& in, BuiltinArgs a) {
  std::u16string prompt = a[0].isNull() ? std::u16string(u"Null") : toText(a[0]);
  std::int32_t buttons = optionalLong(a, 1, 0);
  std::u16string title = a.has(2) ? toText(a[2]) : u"VBScript";
  ComPtr<script::ScriptDialogs> dialogs = in.host().dialogs();
  if (!dialogs) raise(kPermissionDenied);
  std::int32_t answer = 1;
  if (failed(dialogs->MessageBox(prompt, buttons, title, &answer))) raise(kPermissionDenied);
  return Variant(static_cast<std::int16_t>(answer));
}

// The host reports cancel through its own flag rather than through the text, and the default text
// is empty when left out.
Variant InputBox(Interpreter& in, BuiltinArgs a) {
  std::u16string prompt = toText(a[0]);
  std::u16string title = a.has(1) ? toText(a[1]) : u"VBScript";
  std::u16string def = a.has(2) ? toText(a[2]) : std::u16string();
  ComPtr<script::ScriptDialogs> dialogs = in.host().dialogs();
  if (!dialogs) raise(kPermissionDenied);
  std::u16string text;
  bool cancelled = false;
  if (failed(dialogs->InputBox(prompt, title, def, &text, &cancelled))) raise(kPermissionDenied);
  // Cancel gives the zero-length string.
  return Variant(cancelled ? std::u16string() : std::move(text));
}

// Creating objects by name is not offered to keyboard scripts.
Variant CreateObject(Interpreter&, BuiltinArgs a) {
  // Raises can't-create-object, naming the requested class only when the first argument is a
  // string.
  raise(kCantCreateObject, a.has(0) && a[0].isString() ? a[0].str() : std::u16string());
}
Variant GetObject(Interpreter&, BuiltinArgs) { raise(kCantCreateObject); }

Variant Eval(Interpreter& in, BuiltinArgs a) { return in.evalText(toText(a[0])); }
Variant Execute(Interpreter& in, BuiltinArgs a) {
  in.executeText(toText(a[0]));
  return Variant();
}

// Each part is truncated to 255 and raises invalid call when negative; RGB(10, 0, 300) gives 10 +
// 0*256 + 255*65536 = 16711690, red in the low byte.
Variant RGB(Interpreter&, BuiltinArgs a) {
  auto part = [&](std::size_t i) {
    std::int32_t v = toLong(a[i]);
    if (v < 0) raise(kInvalidCall);
    return v > 255 ? 255 : v;
  };
  return Variant(part(0) + part(1) * 256 + part(2) * 65536);
}

// The engine name and the version parts 5, 8 and 1 are fixed values.
Variant ScriptEngine(Interpreter&, BuiltinArgs) { return Variant(u"VBScript"); }
Variant ScriptEngineMajorVersion(Interpreter&, BuiltinArgs) { return Variant(std::int32_t(5)); }
Variant ScriptEngineMinorVersion(Interpreter&, BuiltinArgs) { return Variant(std::int32_t(8)); }
Variant ScriptEngineBuildVersion(Interpreter&, BuiltinArgs) { return Variant(std::int32_t(1)); }

}  // namespace

// Entries are {least, most arguments, function}. The highest counts let calls with extra arguments
// pass the count check although the functions read fewer. ExecuteGlobal runs through the same
// function as Execute.
void addOtherBuiltins(BuiltinTable& t) {
  t[u"msgbox"] = {1, 5, MsgBox};
  t[u"inputbox"] = {1, 7, InputBox};
  t[u"createobject"] = {1, 2, CreateObject};
  t[u"getobject"] = {0, 2, GetObject};
  t[u"rgb"] = {3, 3, RGB};
  t[u"eval"] = {1, 1, Eval};
  t[u"execute"] = {1, 1, Execute};
  t[u"executeglobal"] = {1, 1, Execute};
  t[u"scriptengine"] = {0, 0, ScriptEngine};
  t[u"scriptenginemajorversion"] = {0, 0, ScriptEngineMajorVersion};
  t[u"scriptengineminorversion"] = {0, 0, ScriptEngineMinorVersion};
  t[u"scriptenginebuildversion"] = {0, 0, ScriptEngineBuildVersion};
}

}  // namespace clavo::vbscript
