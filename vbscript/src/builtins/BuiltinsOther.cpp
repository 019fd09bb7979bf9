// Dialogs through the host, object creation (not offered), and the rest.
#include <cstdint>

#include "Builtins.h"
#include "Values.h"
#include "clavo/platform/CodePage.h"
#include "regexp/RegExpObjects.h"

namespace clavo::vbscript {

using namespace com;

namespace {

Variant MsgBox(BuiltinContext& in, BuiltinArgs a) {
  std::u16string prompt = a[0].isNull() ? std::u16string(u"Null") : toText(a[0]);
  std::int32_t buttons = optionalLong(a, 1, 0);
  std::u16string title = a.has(2) ? toText(a[2]) : u"VBScript";
  ComPtr<script::ScriptDialogs> dialogs = in.host.dialogs();
  if (!dialogs) raise(kPermissionDenied);
  std::int32_t answer = 1;
  if (failed(dialogs->MessageBox(prompt, buttons, title, &answer))) raise(kPermissionDenied);
  return Variant(static_cast<std::int16_t>(answer));
}

Variant InputBox(BuiltinContext& in, BuiltinArgs a) {
  std::u16string prompt = toText(a[0]);
  std::u16string title = a.has(1) ? toText(a[1]) : u"VBScript";
  std::u16string def = a.has(2) ? toText(a[2]) : std::u16string();
  ComPtr<script::ScriptDialogs> dialogs = in.host.dialogs();
  if (!dialogs) raise(kPermissionDenied);
  std::u16string text;
  bool cancelled = false;
  if (failed(dialogs->InputBox(prompt, title, def, &text, &cancelled))) raise(kPermissionDenied);
  // Cancel gives the zero-length string.
  return Variant(cancelled ? std::u16string() : std::move(text));
}

// Of the objects made by name, keyboard scripts are offered the engine's
// own regular expression (the object New RegExp makes).
Variant CreateObject(BuiltinContext& in, BuiltinArgs a) {
  std::u16string name = a.has(0) && a[0].isString() ? a[0].str() : std::u16string();
  std::u16string lower = name;
  for (char16_t& c : lower) c = lowerChar(c);
  if (lower == u"vbscript.regexp") return newRegExp(in);
  raise(kCantCreateObject, name);
}
Variant GetObject(BuiltinContext&, BuiltinArgs) { raise(kCantCreateObject); }

Variant Eval(BuiltinContext& in, BuiltinArgs a) {
  if (a[0].isNull()) return Variant::null();
  if (a[0].isEmpty()) return Variant();
  return in.text.evalText(toText(a[0]));
}
// The text of Execute and ExecuteGlobal: a number, Empty or Null is no
// script (13).
std::u16string scriptText(const Variant& v) {
  if (isNumericType(v) || v.isNull()) raise(kTypeMismatch);
  return toText(v);
}
Variant Execute(BuiltinContext& in, BuiltinArgs a) {
  in.text.executeText(scriptText(a[0]), false);
  return Variant();
}
Variant ExecuteGlobal(BuiltinContext& in, BuiltinArgs a) {
  in.text.executeText(scriptText(a[0]), true);
  return Variant();
}

Variant RGB(BuiltinContext&, BuiltinArgs a) {
  auto part = [&](std::size_t i) {
    std::int32_t v = toLong(a[i]);
    if (v < 0) raise(kInvalidCall);
    return v > 255 ? 255 : v;
  };
  return Variant(part(0) + part(1) * 256 + part(2) * 65536);
}

Variant GetRef(BuiltinContext& in, BuiltinArgs a) {
  if (!a[0].isString()) raise(kTypeMismatch);  // a procedure's name, not what converts to one
  return in.text.procedureRef(a[0].str());
}

// Escape: letters, digits and @*_+-./ stay; other units below 256 become
// %XX, the rest %uXXXX.
bool staysInEscape(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         std::u16string_view(u"@*_+-./").find(c) != std::u16string_view::npos;
}
Variant Escape(BuiltinContext& in, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  std::u16string scratch;
  const std::u16string& s = textOf(a[0], scratch);
  static const char16_t hex[] = u"0123456789ABCDEF";
  // The result's length is counted first, so that the ceiling on values
  // refuses a result too large before any of it is made.
  std::size_t length = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((i & 0xFFFF) == 0) in.budget.poll();
    length += staysInEscape(s[i]) ? 1 : s[i] < 256 ? 3 : 6;
  }
  std::u16string out;
  in.budget.reserveText(out, length);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((i & 0xFFFF) == 0) in.budget.poll();
    char16_t c = s[i];
    if (staysInEscape(c)) {
      out += c;
    } else if (c < 256) {
      out += {u'%', hex[c >> 4], hex[c & 15]};
    } else {
      out += {u'%', u'u', hex[c >> 12], hex[(c >> 8) & 15], hex[(c >> 4) & 15], hex[c & 15]};
    }
  }
  return Variant(std::move(out));
}

// Unescape: %XX and %uXXXX back to their units; anything else stays.
Variant Unescape(BuiltinContext& in, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  std::u16string scratch;
  const std::u16string& s = textOf(a[0], scratch);
  auto digits = [&s](std::size_t at, std::size_t n, char16_t& value) {
    if (at + n > s.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      char16_t c = s[i];
      int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
            : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
      if (d < 0) return false;
      value = static_cast<char16_t>(value * 16 + d);
    }
    return true;
  };
  std::u16string out;
  in.budget.reserveText(out, s.size());  // never longer than what it unescapes
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((i & 0xFFFF) == 0) in.budget.poll();
    char16_t value;
    if (s[i] == u'%' && i + 1 < s.size() && s[i + 1] == u'u' && digits(i + 2, 4, value)) {
      out += value;
      i += 5;
    } else if (s[i] == u'%' && digits(i + 1, 2, value)) {
      out += value;
      i += 2;
    } else {
      out += s[i];
    }
  }
  return Variant(std::move(out));
}

// Only English (United States) is offered: GetLocale answers its LCID and
// SetLocale accepts it by number or name (0: the default, the same). Other
// locales are refused with error 5, and a number that cannot be a locale
// at all (bits above the sort order, or no primary language of the
// known range) with error 447.
constexpr std::int32_t kEnglishUS = 1033;
constexpr std::uint32_t kLastPrimaryLanguage = 0x92;
bool couldBeLocale(std::int32_t id) {
  const auto lcid = static_cast<std::uint32_t>(id);
  const std::uint32_t primary = lcid & 0x3FF;
  return (lcid >> 20) == 0 && primary != 0 && primary <= kLastPrimaryLanguage;
}
Variant GetLocale(BuiltinContext&, BuiltinArgs) { return Variant(kEnglishUS); }
Variant SetLocale(BuiltinContext&, BuiltinArgs a) {
  if (a.has(0)) {
    const Variant& v = a[0];
    bool ok;
    if (v.isString()) {
      std::u16string name = lowerCase(v.str());
      ok = name == u"en-us" || name.empty();
    } else {
      std::int32_t id = toLong(v);
      ok = id == kEnglishUS || id == 0;
      if (!ok && !couldBeLocale(id)) raise(kLocaleNotSupported);
    }
    if (!ok) raise(kInvalidCall);
  }
  return Variant(kEnglishUS);
}

Variant ScriptEngine(BuiltinContext&, BuiltinArgs) { return Variant(u"VBScript"); }
Variant ScriptEngineMajorVersion(BuiltinContext&, BuiltinArgs) { return Variant(std::int32_t(5)); }
Variant ScriptEngineMinorVersion(BuiltinContext&, BuiltinArgs) { return Variant(std::int32_t(8)); }
Variant ScriptEngineBuildVersion(BuiltinContext&, BuiltinArgs) { return Variant(std::int32_t(1)); }

}  // namespace

void addOtherBuiltins(BuiltinTable& t) {
  t[u"msgbox"] = {1, 5, MsgBox};
  t[u"inputbox"] = {1, 7, InputBox};
  t[u"createobject"] = {1, 2, CreateObject};
  t[u"getobject"] = {0, 2, GetObject};
  t[u"rgb"] = {3, 3, RGB};
  t[u"eval"] = {1, 1, Eval};
  t[u"execute"] = {1, 1, Execute};
  t[u"executeglobal"] = {1, 1, ExecuteGlobal};
  t[u"getref"] = {1, 1, GetRef};
  t[u"escape"] = {1, 1, Escape};
  t[u"unescape"] = {1, 1, Unescape};
  t[u"getlocale"] = {0, 0, GetLocale};
  t[u"setlocale"] = {0, 1, SetLocale};
  t[u"scriptengine"] = {0, 0, ScriptEngine};
  t[u"scriptenginemajorversion"] = {0, 0, ScriptEngineMajorVersion};
  t[u"scriptengineminorversion"] = {0, 0, ScriptEngineMinorVersion};
  t[u"scriptenginebuildversion"] = {0, 0, ScriptEngineBuildVersion};
}

}  // namespace clavo::vbscript
