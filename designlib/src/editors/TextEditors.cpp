// Editors of texts and numbers held as text: strings, component names,
// font names, floats, variants and the type row of a variant.
#include <charconv>

#include "clavo/com/VariantConvert.h"
#include "clavo/designlib/Dialogs.h"
#include "clavo/designlib/editors/LibraryEditors.h"
#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/model/core/Component.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designlib {

using namespace model;

void TqnStrEditor::SetValue(const AnsiString& text) {
  // The text is stored exactly as typed, with no trimming or conversion.
  SetStrValue(text);
  Modified();
}

void TqnNameEditor::SetValue(const AnsiString& text) {
  // Renaming is possible only with exactly one selected object. With none or several selected, the
  // call returns and nothing is written.
  if (instanceCount() != 1) return;
  auto* component = dynamic_cast<TComponent*>(instance(0));
  if (!component) return;
  // A name already used by another component of the same owner, compared without regard to case,
  // throws EComponentError. A component without an owner is not checked.
  if (TComponent* owner = component->Owner())
    for (TComponent* other : owner->components())
      if (other != component && sameText(other->Name(), text.bytes())) throw EComponentError("Duplicate name");
  TqnStrEditor::SetValue(text);
}

void TqnFontNameEditor::GetValues(const TqnGetValueProc& proc) {
  // The names come from the grid's dialog service. A grid without one gets NullDialogs, which
  // offers no names.
  if (Grid())
    for (const AnsiString& name : Grid()->GetDialogs().ScreenFonts()) proc(name);
}

// ---- floats ----

AnsiString TqnFloatEditor::GetValue() { return utf16ToAnsi(com::formatDouble(GetFloatValue())); }

void TqnFloatEditor::SetValue(const AnsiString& text) {
  // Surrounding spaces are trimmed and one leading '+' is dropped, because std::from_chars does
  // not accept a plus sign.
  std::string_view s(text.bytes());
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole remaining text must parse, so "1.5x", "+" and "" are all rejected. The error message
  // quotes the text as it was typed.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw EConvertError(formatMessage("'%s' is not a valid floating point value", {ansiToUtf8(text)}));
  SetFloatValue(value);
  Modified();
}

// ---- variants ----

const std::vector<VarTypeName>& varTypeNames() {
  // Pairs a type code with its display name. It is built once on first use and shared by both
  // variant rows.
  static const std::vector<VarTypeName> table{
      {0, "varEmpty"},     {1, "varNull"},     {2, "varSmallint"}, {3, "varInteger"}, {4, "varSingle"},
      {5, "varDouble"},    {6, "varCurrency"}, {7, "varDate"},     {8, "varOleStr"},  {9, "varDispatch"},
      {10, "varError"},    {11, "varBoolean"}, {12, "varVariant"}, {13, "varUnknown"}, {16, "varShortInt"},
      {17, "varByte"},     {18, "varWord"},    {19, "varLongWord"}, {20, "varInt64"}, {72, "varStrArg"},
      {256, "varString"},  {257, "varAny"},
  };
  return table;
}

namespace {

// The 8-bit string type of the table travels as the automation string.
com::VARTYPE automationType(int code) { return code == 256 ? com::VARTYPE(com::VT_BSTR) : com::VARTYPE(code); }

}  // namespace

void TqnVariantEditor::GetProperties(const TqnGetEditorProc& proc) {
  // A variant row has exactly one child: a row for its type, which acts on the same property and
  // selection.
  if (!Grid()) return;
  auto type = std::make_unique<TqnVarTypeEditor>();
  type->SetLevel(Level() + 1);
  type->SetPropInfo(propInfo());
  type->SetInstances(Instances());
  type->SetParent(this);
  proc(std::move(type));
}

void TqnVariantEditor::SetValue(const AnsiString& text) {
  // The typed text always starts out as a string variant.
  com::Variant typed(ansiToUtf16(text));
  com::Variant current = GetVarValue();
  com::Variant converted;
  // When the current value has a type other than empty, null or string, the text is converted to
  // that type. If the current value is an integer, "12" stores the integer 12. If the conversion
  // fails, the text is stored as a string.
  if (!current.isEmpty() && !current.isNull() && !current.isString() &&
      com::succeeded(com::changeType(typed, current.vt(), converted)))
    typed = converted;
  SetVarValue(typed);
  Modified();
}

AnsiString TqnVarTypeEditor::GetValue() {
  if (!Parent()) return {};
  com::VARTYPE vt = Parent()->GetVarValue().vt();
  // Entry 256 is skipped, so a variant is always named by the entry whose own code matches its
  // type.
  for (const VarTypeName& t : varTypeNames())
    if (automationType(t.code) == vt && t.code != 256) return AnsiString(t.name);
  // A type code with no entry in the table is shown as "<Unknown>".
  return "<Unknown>"_ansi;
}

void TqnVarTypeEditor::GetValues(const TqnGetValueProc& proc) {
  for (const VarTypeName& t : varTypeNames()) proc(AnsiString(t.name));
}

void TqnVarTypeEditor::SetValue(const AnsiString& text) {
  // Works on the parent variant row's value.
  if (!Parent()) return;
  std::optional<int> code;
  for (const VarTypeName& t : varTypeNames())
    if (sameText(t.name, text.bytes())) code = t.code;
  if (!code) {
    std::optional<int64_t> n = parseInteger(text.bytes());
    // When no name matches, a plain integer code is accepted. Text containing '$' is refused, as
    // is text that does not parse.
    if (!n || text.bytes().find('$') != std::string::npos) RefuseValue();
    code = int(*n);
  }
  com::Variant converted;
  // If the current value cannot be converted to the chosen type, it is left as it was. Modified is
  // still called.
  if (com::succeeded(com::changeType(Parent()->GetVarValue(), automationType(*code), converted)))
    Parent()->SetVarValue(converted);
  Modified();
}

}  // namespace clavo::designlib
