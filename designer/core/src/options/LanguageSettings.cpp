/*
 * Builds the runtime class description of TLanguageSettings. Each setting named in
 * CLAVO_LANGUAGE_SETTINGS becomes a property: getters that return a pointer are registered as
 * TStrings object properties, and the others as strings. The constructor creates four owned string
 * lists. Assign copies every setting through its setter, and JoinLines joins text lines with CRLF.
 */
#include "clavo/designer/options/LanguageSettings.h"

#include "clavo/model/core/TypeInfo.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {
// The TStrings type description is built once on first use and then shared.
const TypeInfo& typeSettingsStrings() {
  static const TypeInfo t = makeClassType("TStrings", [] { return &TStrings::staticClassInfo(); });
  return t;
}

template <class B, class G, class S>
void addSetting(B& builder, const char* name, G get, S set) {
  // The property kind is chosen at compile time from the getter's return type.
  if constexpr (std::is_pointer_v<std::invoke_result_t<G, const TLanguageSettings&>>)
    builder.object(name, typeSettingsStrings(), get, set);
  else
    builder.string(name, get, set);
}
}  // namespace

const ClassInfo& TLanguageSettings::staticClassInfo() {
  using L = TLanguageSettings;
  static const ClassInfo info = [] {
    ClassBuilder<L> b("TLanguageSettings", &TPersistent::staticClassInfo());
    b.creatable();
#define CLAVO_ADD_SETTING(name) addSetting(b, #name, &L::name, &L::Set##name);
    CLAVO_LANGUAGE_SETTINGS(CLAVO_ADD_SETTING)
#undef CLAVO_ADD_SETTING
    return b.build();
  }();
  return info;
}

TLanguageSettings::TLanguageSettings()
    : Keywords_(std::make_unique<TStrings>()),
      CommentBlocks_(std::make_unique<TStrings>()),
      EditorScript_(std::make_unique<TStrings>()),
      ProcBlock_(std::make_unique<TStrings>()) {}

TLanguageSettings::~TLanguageSettings() = default;

// A source of another class is passed to the base class. Assigning an object to itself does
// nothing.
void TLanguageSettings::Assign(const TPersistent& source) {
  auto* s = dynamic_cast<const TLanguageSettings*>(&source);
  if (!s) return TPersistent::Assign(source);
  if (s == this) return;
#define CLAVO_COPY_SETTING(name) Set##name(s->name());
  CLAVO_LANGUAGE_SETTINGS(CLAVO_COPY_SETTING)
#undef CLAVO_COPY_SETTING
}

// Puts CRLF between lines but not after the last one. An empty list gives empty text.
AnsiString JoinLines(const std::vector<AnsiString>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i].bytes();
  }
  return AnsiString(std::move(out));
}

}  // namespace clavo::designer
