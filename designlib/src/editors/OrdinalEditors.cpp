// Editors of ordinal values: numbers, characters, enumerations, sets and
// their elements, colours and cursors.
#include <algorithm>

#include "clavo/designlib/editors/LibraryEditors.h"
#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designlib {

using namespace model;

namespace {

// Declared [[noreturn]] so that callers can dereference a parsed optional straight after a failed
// check. The message quotes the offending text converted to UTF-8.
[[noreturn]] void notAnInteger(AnsiView text) {
  throw EConvertError(formatMessage("'%s' is not a valid integer value", {ansiToUtf8(text)}));
}

int64_t integerOrFail(const AnsiString& text) {
  // Parses the raw bytes. Any text that parseInteger rejects throws EConvertError before a caller
  // writes anything.
  std::optional<int64_t> v = parseInteger(text.bytes());
  if (!v) notAnInteger(text);
  return *v;
}

// A value of an identifier table (colours, cursors) by name, else as a
// number.
int64_t identOrInteger(const IdentMap& map, const AnsiString& text) {
  // Name lookup comes first. Only text that names no entry is parsed as an integer, and text that
  // is neither a name nor an integer throws EConvertError.
  if (std::optional<int32_t> v = map.valueOf(text.bytes())) return *v;
  return integerOrFail(text);
}

void listIdents(const IdentMap& map, const TqnGetValueProc& proc) {
  // Names are offered in the table's own order. Any sorting is left to the grid through
  // paSortList.
  for (const IdentMap::Entry& e : map.entries) proc(AnsiString(e.name));
}

}  // namespace

// ---- numbers ----

AnsiString TqnOrdEditor::GetValue() { return AnsiString(std::to_string(GetOrdValue())); }

void TqnOrdEditor::SetValue(const AnsiString& text) {
  // A text that does not parse throws here, so a bad entry leaves the stored value untouched.
  int64_t value = integerOrFail(text);
  if (const PropInfo* p = propInfo()) {
    PropKind k = p->kind();
    // Only these three kinds are clamped to their type's range. For a range 0..100, typing 250
    // stores 100 and typing -5 stores 0. Other kinds store the parsed number as it is.
    if (k == PropKind::Integer || k == PropKind::Char || k == PropKind::Enumeration)
      value = std::clamp(value, p->type->minValue, p->type->maxValue);
  }
  SetOrdValue(value);
  Modified();
}

// ---- characters ----

AnsiString TqnCharEditor::GetValue() {
  int64_t c = GetOrdValue();
  // A code outside 0..255 has no single byte to show, so it is displayed as #0.
  if (c > 255 || c < 0) c = 0;
  // Codes above 32 are shown as the character itself. Space and the control codes are shown as '#'
  // plus the decimal code, so 9 gives "#9" and 32 gives "#32".
  if (c > 32) return AnsiString(std::string(1, char(c)));
  return AnsiString(std::to_string(c).insert(0, 1, '#'));
}

void TqnCharEditor::SetValue(const AnsiString& text) {
  const std::string& bytes = text.bytes();
  int64_t code = 0;
  // An empty entry stores code 0.
  if (bytes.empty()) {
    code = 0;
  } else if (bytes[0] == '#') {
    std::string_view digits = std::string_view(bytes).substr(1);
    // The digits after '#' must parse and must not begin with '$'. "#65" stores 65, while "#256",
    // "#" and "#$41" are all refused with the not-an-integer message.
    std::optional<int64_t> v = digits.empty() || digits[0] == '$' ? std::nullopt : parseInteger(digits);
    if (!v || *v < 0 || *v > 255) notAnInteger(AnsiView(digits));
    code = *v;
  } else {
    // Any other text stores its first byte, read as unsigned so that bytes 128..255 stay positive.
    // "AB" stores the code of 'A', and the rest of the text is ignored.
    code = uint8_t(bytes[0]);
  }
  SetOrdValue(code);
  Modified();
}

// ---- enumerations ----

AnsiString TqnEnumEditor::GetValue() {
  const PropInfo* p = propInfo();
  if (!p) return {};
  int64_t v = GetOrdValue();
  // A value outside the type's range is displayed as the name of the type's highest value.
  if (v < p->type->minValue || v > p->type->maxValue) v = p->type->maxValue;
  return AnsiString(p->type->enumName(v));
}

void TqnEnumEditor::GetValues(const TqnGetValueProc& proc) {
  const PropInfo* p = propInfo();
  if (!p) return;
  int64_t lo = p->type->minValue, hi = p->type->maxValue;
  // When the type's minimum is negative, only the values 0 and 1 are offered.
  if (lo < 0) lo = 0, hi = 1;
  for (int64_t v = lo; v <= hi; ++v) proc(AnsiString(p->type->enumName(v)));
}

void TqnEnumEditor::SetValue(const AnsiString& text) {
  const PropInfo* p = propInfo();
  if (!p) return;
  int v = p->type->enumValue(text.bytes());
  // An unknown name gives a negative value. Both unknown names and values outside the type's range
  // are refused, so nothing is written.
  if (v < 0 || v < p->type->minValue || v > p->type->maxValue) RefuseValue();
  SetOrdValue(v);
  Modified();
}

// ---- sets ----

AnsiString TqnSetEditor::GetValue() {
  const PropInfo* p = propInfo();
  return p ? AnsiString(setToText(*p->type, GetOrdValue())) : AnsiString();
}

void TqnSetEditor::GetProperties(const TqnGetEditorProc& proc) {
  const PropInfo* p = propInfo();
  // A set type without an element type gets no child rows.
  if (!Grid() || !p || !p->type->setElement) return;
  const TypeInfo* element = p->type->setElement;
  // Makes one child row for each element value from min to max. Each row reads and writes the
  // whole mask through SetEditor, and bit Index belongs to that row.
  for (int64_t v = element->minValue; v <= element->maxValue; ++v) {
    auto item = std::make_unique<TqnSetItemEditor>();
    item->Index = int(v);
    item->SetEditor = this;
    item->ElementType = element;
    item->SetLevel(Level() + 1);
    item->SetPropInfo(p);
    // The child rows use this row's instance list, so they act on the same selection as the set
    // row.
    item->SetInstances(Instances());
    item->SetParent(this);
    proc(std::move(item));
  }
}

void TqnSetEditor::SetValue(const AnsiString& text) {
  const PropInfo* p = propInfo();
  if (!p) return;
  // Accepts an optional pair of brackets and comma-separated element names with spaces around
  // them. With elements a=0 and c=2, "[a, c]" stores 1|4 = 5. An empty text or "[]" stores 0.
  std::string_view rest(text.bytes());
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  rest = trim(rest);
  if (!rest.empty() && rest.front() == '[') rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == ']') rest.remove_suffix(1);
  int64_t mask = 0;
  // The loop ends once only spaces remain, so a trailing comma adds nothing.
  while (!trim(rest).empty()) {
    size_t comma = rest.find(',');
    std::string_view name = trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    int v = p->type->setElement ? p->type->setElement->enumValue(name) : -1;
    // An unknown name, or an element above bit 31, throws before anything is written. The whole
    // text is then rejected, not only that name.
    if (v < 0 || v > 31)
      throw EConvertError(formatMessage("Invalid property element: %s", {ansiToUtf8(AnsiView(name))}));
    mask |= int64_t(1) << v;
  }
  SetOrdValue(mask);
  Modified();
}

// An element row is uniform exactly when the whole set is uniform across the selection.
bool TqnSetItemEditor::AllEqual() { return SetEditor ? SetEditor->AllEqual() : false; }

std::string TqnSetItemEditor::GetName() { return ElementType ? ElementType->enumName(Index) : std::string(); }

AnsiString TqnSetItemEditor::GetValue() {
  // Elements beyond bit 31 cannot be held in the mask, so they always read False.
  if (Index > 31 || !SetEditor) return "False"_ansi;
  return (SetEditor->GetOrdValue() >> Index) & 1 ? "True"_ansi : "False"_ansi;
}

void TqnSetItemEditor::GetValues(const TqnGetValueProc& proc) {
  proc("False"_ansi);
  proc("True"_ansi);
}

void TqnSetItemEditor::SetValue(const AnsiString& text) {
  if (!SetEditor) return;
  // The comparison ignores case, so "TRUE" and "false" are both accepted.
  std::string lower = lowerCase(text.bytes());
  if (lower != "true" && lower != "false") RefuseValue();
  // Reads the current mask, changes one bit and writes the whole mask back, so the other elements
  // keep their values.
  int64_t mask = SetEditor->GetOrdValue();
  // An element above bit 31 writes the mask back unchanged.
  if (Index <= 31) {
    if (lower == "true")
      mask |= int64_t(1) << Index;
    else
      mask &= ~(int64_t(1) << Index);
  }
  SetEditor->SetOrdValue(mask);
  Modified();
}

// ---- colours ----

AnsiString TqnColorEditor::GetValue() {
  auto value = int32_t(GetOrdValue());
  // A value with a name in the colour table is shown by that name.
  if (auto name = colorIdents().nameOf(value)) return AnsiString(*name);
  char buf[16];
  // Any other value is shown as '$' plus eight upper-case hex digits of its 32 bits, so 255 gives
  // "$000000FF" and -1 gives "$FFFFFFFF".
  std::snprintf(buf, sizeof buf, "$%08X", uint32_t(value));
  return AnsiString(buf);
}

void TqnColorEditor::GetValues(const TqnGetValueProc& proc) { listIdents(colorIdents(), proc); }

void TqnColorEditor::SetValue(const AnsiString& text) {
  // Accepts either a colour name or an integer, as identOrInteger resolves it.
  SetOrdValue(identOrInteger(colorIdents(), text));
  Modified();
}

// ---- cursors ----

AnsiString TqnCursorEditor::GetValue() {
  auto value = int32_t(GetOrdValue());
  if (auto name = cursorIdents().nameOf(value)) return AnsiString(*name);
  // A cursor with no name is shown in decimal.
  return AnsiString(std::to_string(value));
}

void TqnCursorEditor::GetValues(const TqnGetValueProc& proc) { listIdents(cursorIdents(), proc); }

void TqnCursorEditor::SetValue(const AnsiString& text) {
  SetOrdValue(identOrInteger(cursorIdents(), text));
  Modified();
}

}  // namespace clavo::designlib
