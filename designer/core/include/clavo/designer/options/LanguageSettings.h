#pragma once
// TLanguageSettings: what the script editor knows of one script language:
// its keywords, comment markers and string delimiters for colouring, the
// template of a new procedure, and the editor script that finds and lists
// the script's procedures. No built-in values: everything comes from the
// ".opt" file.
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/core/Persistent.h"
#include "clavo/model/core/Strings.h"

namespace clavo::designer {

// The settings (string lists and strings) in their streaming order.
#define CLAVO_LANGUAGE_SETTINGS(X) \
  X(CommentBlocks)                 \
  X(EditorScript)                  \
  X(Keywords)                      \
  X(Language)                      \
  X(ParmDelimiter)                 \
  X(ProcBlock)                     \
  X(ProcString)                    \
  X(PrototypeString)               \
  X(StringDelimiters)

class TLanguageSettings : public model::TPersistent {
  CLAVO_CLASS()
 public:
  TLanguageSettings();
  ~TLanguageSettings() override;
  // From another TLanguageSettings: all nine settings; else the base's
  // error.
  void Assign(const model::TPersistent& source) override;

#define CLAVO_LANGUAGE_LIST(name) \
  model::TStrings* name() const { return name##_.get(); } \
  void Set##name(model::TStrings* lines) { if (lines && lines != name##_.get()) name##_->Assign(*lines); }
#define CLAVO_LANGUAGE_TEXT(name) \
  const AnsiString& name() const { return name##_; } \
  void Set##name(const AnsiString& v) { name##_ = v; }
  CLAVO_LANGUAGE_LIST(CommentBlocks)
  CLAVO_LANGUAGE_LIST(EditorScript)
  CLAVO_LANGUAGE_LIST(Keywords)
  CLAVO_LANGUAGE_LIST(ProcBlock)
  CLAVO_LANGUAGE_TEXT(Language)
  CLAVO_LANGUAGE_TEXT(ParmDelimiter)
  CLAVO_LANGUAGE_TEXT(ProcString)
  CLAVO_LANGUAGE_TEXT(PrototypeString)
  CLAVO_LANGUAGE_TEXT(StringDelimiters)
#undef CLAVO_LANGUAGE_LIST
#undef CLAVO_LANGUAGE_TEXT

 private:
  std::unique_ptr<model::TStrings> Keywords_, CommentBlocks_;
  AnsiString Language_, StringDelimiters_;
  std::unique_ptr<model::TStrings> EditorScript_;
  AnsiString ProcString_, PrototypeString_, ParmDelimiter_;
  std::unique_ptr<model::TStrings> ProcBlock_;
};

// An owning list of language settings in their order.
using TLanguageList = std::vector<std::unique_ptr<TLanguageSettings>>;

// Lines joined by CR LF (no break after the last one).
AnsiString JoinLines(const std::vector<AnsiString>& lines);

}  // namespace clavo::designer
