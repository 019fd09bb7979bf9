#pragma once
// What the script editor's logic needs of its edit control and status bar.
// The Qt window implements it over a TScriptEdit; tests use a plain list of
// lines.
#include <string>
#include <vector>

#include "clavo/platform/CodePage.h"

namespace clavo::designer {

class TLanguageSettings;

class ScriptEditView {
 public:
  virtual ~ScriptEditView() = default;
  // The text as lines; an empty text has none.
  virtual std::vector<AnsiString> Lines() const = 0;
  // Replaces the text, colouring it once when it is in.
  virtual void ShowLines(const std::vector<AnsiString>& lines) = 0;
  // Appends lines after the last one, colouring them once.
  virtual void AppendLines(const std::vector<AnsiString>& lines) = 0;
  // Caret to a column of the line, scrolled into view.
  virtual void PutCaret(int line, int column) = 0;
  // Keywords, comment markers and string delimiters of the language;
  // none: plain text.
  virtual void SetColouring(const TLanguageSettings* settings) = 0;
  // The error notice of the status bar.
  virtual void SetErrorNotice(const std::string& text) = 0;
};

}  // namespace clavo::designer
