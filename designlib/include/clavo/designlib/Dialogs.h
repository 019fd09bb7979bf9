#pragma once
// The dialogs and desktop lists the property editors and the inspector
// need: a message box, the font dialog, the string-list and picture
// editors, and the installed screen fonts. Qt provides the real ones
// (designlib/qt); tests answer them with RecordingDialogs.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "clavo/model/core/Font.h"
#include "clavo/model/core/Picture.h"
#include "clavo/model/core/Strings.h"
#include "clavo/platform/CodePage.h"

namespace clavo::designlib {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal message box with the text (UTF-8, as messages are).
  virtual void ShowMessage(const std::string& text) = 0;
  // The font dialog starting with font; true, with font changed, when the
  // user confirms.
  virtual bool ExecuteFont(model::TFont& font) = 0;
  // The "Strings editor": true, with lines replaced, on OK.
  virtual bool EditStrings(model::TStrings& lines) = 0;
  // The "Picture editor": true, with picture replaced, on OK.
  virtual bool EditPicture(model::TPicture& picture) = 0;
  // The names of the installed screen fonts, in the code page as a font's
  // name is kept.
  virtual std::vector<AnsiString> ScreenFonts() = 0;
};

// Answers from a script and records what was asked. An answer is a
// function given the edited object that returns whether the user
// confirmed; without one the dialog is cancelled.
class RecordingDialogs : public Dialogs {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> asked;  // "font", "strings", "picture"
  std::deque<std::function<bool(model::TFont&)>> fontAnswers;
  std::deque<std::function<bool(model::TStrings&)>> stringsAnswers;
  std::deque<std::function<bool(model::TPicture&)>> pictureAnswers;
  std::vector<AnsiString> fonts{"Arial"_ansi, "Courier New"_ansi, "DejaVu Sans"_ansi};

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool ExecuteFont(model::TFont& font) override { return answer("font", fontAnswers, font); }
  bool EditStrings(model::TStrings& lines) override { return answer("strings", stringsAnswers, lines); }
  bool EditPicture(model::TPicture& picture) override { return answer("picture", pictureAnswers, picture); }
  std::vector<AnsiString> ScreenFonts() override { return fonts; }

 private:
  template <class T>
  bool answer(const char* what, std::deque<std::function<bool(T&)>>& answers, T& object) {
    asked.push_back(what);
    if (answers.empty()) return false;
    auto next = std::move(answers.front());
    answers.pop_front();
    return next(object);
  }
};

}  // namespace clavo::designlib
