/*
 * Turns a command's member name and argument strings into a deferred call on IqnSoftkeys. The
 * table kMembers is built from the interface's entry macro and pairs each method name with a
 * binder and a usage printer, both instantiated from the method pointer. The binder counts the
 * input parameters and parses each argument with the Written specialization for its stored type.
 * It then packs the converted values into a closure. All conversion happens at bind time, so
 * running the closure only clears the error info, calls the member and fills detail.
 */
#include "Calls.h"

#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "CommandText.h"
#include "clavo/automation/ResultTexts.h"
#include "clavo/automation/SoftkeysParams.h"
#include "clavo/com/ErrorInfo.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/TextEscape.h"

namespace clavo::tools {

using automation::IqnSoftkeys;
using com::HRESULT;
using Args = std::vector<std::string>;

namespace {

// How each kept parameter type is written on the command line (inputs) or
// printed (outputs).
template <class T>
struct Written;

template <class T>
struct WrittenNumber {
  // Parsing goes through int32Of or uint32Of depending on signedness, so this template suits only
  // the two 32-bit types. The error gives the type's range, for example from 0 to 4294967295 for
  // the unsigned one.
  static std::optional<T> parse(const std::string& text, std::string& error) {
    std::optional<T> n;
    if constexpr (std::is_signed_v<T>)
      n = int32Of(text);
    else
      n = uint32Of(text);
    if (!n)
      error = "\"" + text + "\" is not a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
              std::to_string(std::numeric_limits<T>::max());
    return n;
  }
  static std::string text(T v) { return std::to_string(v); }
};

template <>
struct Written<std::int32_t> : WrittenNumber<std::int32_t> {
  static constexpr std::string_view placeholder = "N";
};

template <>
struct Written<std::uint32_t> : WrittenNumber<std::uint32_t> {
  static constexpr std::string_view placeholder = "U";
};

template <>
struct Written<std::u16string> {
  static constexpr std::string_view placeholder = "TEXT";
  // Text conversion cannot fail, so error is left untouched.
  static std::optional<std::u16string> parse(const std::string& text, std::string&) { return utf8ToUtf16(text); }
  // Escaping keeps a printed text on one output line.
  static std::string text(const std::u16string& v) { return backslashEscaped(utf16ToUtf8(v)); }
};

// The binary keyboard stream: a file's bytes in, its size out.
template <>
struct Written<std::string> {
  static constexpr std::string_view placeholder = "FILE";
  static std::optional<std::string> parse(const std::string& path, std::string& error) {
    try {
      // A read error becomes the argument's parse error, so a bad path is reported as a usage
      // error before any member runs.
      return readFile(path, FileKind::Keyboard);
    } catch (const Exception& e) {
      error = e.message();
      return std::nullopt;
    }
  }
  static std::string text(const std::string& v) { return std::to_string(v.size()) + " bytes"; }
};

template <class P>
using Param = automation::SoftkeysParam<P>;
template <class P>
using Store = typename Param<P>::Store;

template <class P>
constexpr std::string_view placeholderOf() {
  // Output parameters get an empty placeholder, and usageOf skips empty ones.
  return Param<P>::out ? std::string_view() : Written<Store<P>>::placeholder;
}

// The printed value of an output parameter.
template <class P>
void describe(const Store<P>& value, std::string& detail) {
  // Only output parameters write detail. Because each one assigns rather than appends, the last
  // output wins when a member has several.
  if constexpr (Param<P>::out) detail = Written<Store<P>>::text(value);
}

// What a failed call leaves: the runtime's "source: description", else
// what the result means.
std::string failureText(HRESULT hr) {
  com::ComPtr<com::IErrorInfo> info;
  // Runtime error info is used only when it is present and has a description; otherwise the text
  // comes from the result code.
  if (com::GetErrorInfo(0, info.put()) == com::S_OK && info) {
    std::u16string source, description;
    info->GetSource(&source);
    info->GetDescription(&description);
    if (!description.empty()) return utf16ToUtf8(source) + ": " + backslashEscaped(utf16ToUtf8(description));
  }
  return automation::SoftkeysResultText(hr);
}

template <class... P>
std::string usageOf(HRESULT (IqnSoftkeys::*)(P...)) {
  std::string inputs;
  int count = 0;
  // The trailing empty view keeps the braced list non-empty, so it still deduces when P is empty;
  // the loop skips it like any output.
  for (std::string_view p : {placeholderOf<P>()..., std::string_view()}) {
    if (p.empty()) continue;
    if (count++) inputs += ',';
    inputs += p;
  }
  // For example, no inputs give "", one gives "=N", and two give "(N,TEXT)".
  return count == 0 ? "" : count == 1 ? "=" + inputs : "(" + inputs + ")";
}

template <class... P>
ParsedCall bindWith(const std::string& name, HRESULT (IqnSoftkeys::*member)(P...), const Args& args) {
  constexpr size_t inputs = (size_t(!Param<P>::out) + ... + 0);
  // For example, a wrong count for a one-input member reads "put_Width is written put_Width=N".
  if (args.size() != inputs)
    return {{}, name + " " + (inputs ? "is written " + name + usageOf(member) : "takes no argument")};
  std::tuple<Store<P>...> values;
  std::string error;
  size_t next = 0;
  // next advances only for input slots, so it indexes args rather than parameters; output slots
  // keep their default value.
  const auto convert = [&]<class Q>(Store<Q>& slot) {
    if constexpr (Param<Q>::out) {
      return true;
    } else {
      auto value = Written<Store<Q>>::parse(args[next++], error);
      if (value) slot = std::move(*value);
      return value.has_value();
    }
  };
  const bool converted = [&]<size_t... I>(std::index_sequence<I...>) {
    // The && fold runs left to right and stops at the first failure, so error holds the first bad
    // argument's message and later arguments are not parsed.
    return (convert.template operator()<P>(std::get<I>(values)) && ...);
  }(std::index_sequence_for<P...>{});
  if (!converted) return {{}, error};
  // values is captured by copy, and mutable lets the member write its output slots inside the
  // closure's own tuple.
  auto run = [member, values](IqnSoftkeys& target, std::string& detail) mutable {
    // Clearing the error info first stops failureText from reporting stale information left by an
    // earlier call.
    com::SetErrorInfo(0, nullptr);
    return [&]<size_t... I>(std::index_sequence<I...>) {
      const HRESULT hr = (target.*member)(automation::passSoftkeysParam<P>(std::get<I>(values))...);
      if (com::failed(hr))
        detail = failureText(hr);
      else
        (describe<P>(std::get<I>(values), detail), ...);
      return hr;
    }(std::index_sequence_for<P...>{});
  };
  // The command is left empty here because parseCall fills it in.
  return {{{}, std::move(run)}, {}};
}

struct Member {
  std::string_view name;
  ParsedCall (*bind)(const std::string& name, const Args& args);
  std::string (*usage)();
};

template <auto method>
ParsedCall bindMember(const std::string& name, const Args& args) {
  return bindWith(name, method, args);
}

template <auto method>
std::string memberUsage() {
  return usageOf(method);
}

// Every member of IqnSoftkeys, in the interface's order.
constexpr Member kMembers[] = {
#define CLAVO_CALL_MEMBER(entry, dispid, kind, member, method, shape) \
  {#method, &bindMember<&IqnSoftkeys::method>, &memberUsage<&IqnSoftkeys::method>},
    CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_CALL_MEMBER)
#undef CLAVO_CALL_MEMBER
};

}  // namespace

ParsedCall parseCall(const std::string& command) {
  const MemberCommand parsed = parseMemberCommand(command);
  for (const Member& m : kMembers) {
    // Names are matched exactly and case-sensitively against the method names.
    if (m.name != parsed.name) continue;
    ParsedCall call = m.bind(parsed.name, parsed.args);
    // The command is kept as written so that it can be printed with its result.
    call.call.command = command;
    return call;
  }
  return {{}, "unknown member \"" + parsed.name + "\""};
}

std::string memberList() {
  std::string list;
  // Each line is two spaces, the member name, and then its argument form from usageOf.
  for (const Member& m : kMembers) list += "  " + std::string(m.name) + m.usage() + "\n";
  return list;
}

}  // namespace clavo::tools
