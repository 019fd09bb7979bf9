/*
 * Holds an ordered list of byte strings and calls OnChange after each edit, except while a
 * BeginUpdate/EndUpdate pair is open; EndUpdate then gives a single call once the count returns to
 * zero. Text and SetText join and split the list on line breaks, and DefineProperties streams it
 * as a "Strings" list.
 */
#include "clavo/model/core/Strings.h"

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/ScopeGuard.h"

namespace clavo::model {

const ClassInfo& TStrings::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TStrings>("TStrings", &TPersistent::staticClassInfo()).creatable().build();
  return info;
}

void TStrings::Add(AnsiString s) {
  lines_.push_back(std::move(s));
  changed();
}

void TStrings::Clear() {
  // An empty list returns early, so clearing it fires no OnChange.
  if (lines_.empty()) return;
  lines_.clear();
  changed();
}

int TStrings::IndexOf(AnsiView s) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (sameText(lines_[i].bytes(), s.bytes())) return int(i);
  return -1;
}

// Every line, the last included, gets CRLF: "a" and "b" give a\r\nb\r\n, and an empty list gives
// an empty string.
AnsiString TStrings::Text() const {
  std::string out;
  for (const AnsiString& l : lines_) {
    out += l.bytes();
    out += "\r\n";
  }
  return AnsiString(std::move(out));
}

void TStrings::SetText(AnsiView lines) {
  const std::string_view text = lines.bytes();
  BeginUpdate();
  lines_.clear();
  size_t i = 0;
  // CR, LF or CRLF each end one line, and a trailing break adds no empty line: a\r\nb gives "a"
  // and "b", while a\n\rb gives "a", "" and "b".
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
    lines_.emplace_back(text.substr(i, j - i));
    if (j < text.size() && text[j] == '\r') ++j;
    if (j < text.size() && text[j] == '\n') ++j;
    i = j;
  }
  changed();
  EndUpdate();
}

void TStrings::Assign(const TPersistent& source) {
  if (&source == this) return;
  if (auto* other = dynamic_cast<const TStrings*>(&source)) {
    lines_ = other->lines_;
    changed();
    return;
  }
  TPersistent::Assign(source);
}

void TStrings::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Strings",
      [this](TReader& r) {
        r.ReadListBegin();
        BeginUpdate();
        // Runs EndUpdate even when a read throws, so the update count stays balanced.
        const ScopeExit endUpdate([this] { EndUpdate(); });
        lines_.clear();
        while (!r.EndOfList()) lines_.push_back(r.ReadString());
        r.ReadListEnd();
        changed();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (const AnsiString& l : lines_) w.WriteString(l);
        w.WriteListEnd();
      },
      !lines_.empty());
}

void TStrings::EndUpdate() {
  if (--updateCount_ == 0 && OnChange) OnChange();
}

void TStrings::changed() {
  if (updateCount_ == 0 && OnChange) OnChange();
}

}  // namespace clavo::model
