#pragma once
// TScriptEdit: a plain-text script editor that colours its text with a
// TqnParser: keywords, strings (with their delimiters), numbers and
// comments each in a font of their own, everything else in the control's
// font. A QSyntaxHighlighter runs the tokenizer over each changed line;
// with ParseAll, block comments carry on over line breaks.
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <memory>
#include <string>
#include <vector>

#include "clavo/designlib/script/Tokenizer.h"
#include "clavo/model/core/Font.h"

namespace clavo::designlib::qt {

class TScriptEdit;

class ScriptHighlighter : public QSyntaxHighlighter {
 public:
  ScriptHighlighter(TScriptEdit& edit, QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  TScriptEdit& edit_;
};

class TScriptEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TScriptEdit(QWidget* parent = nullptr);
  ~TScriptEdit() override;

  model::TFont& CommentFont() { return commentFont_; }
  model::TFont& KeywordFont() { return keywordFont_; }
  model::TFont& NumberFont() { return numberFont_; }
  model::TFont& StringFont() { return stringFont_; }
  // Setting a font copies it.
  void SetCommentFont(const model::TFont& f) { commentFont_.Assign(f); }
  void SetKeywordFont(const model::TFont& f) { keywordFont_.Assign(f); }
  void SetNumberFont(const model::TFont& f) { numberFont_.Assign(f); }
  void SetStringFont(const model::TFont& f) { stringFont_.Assign(f); }
  const std::vector<std::string>& KeywordList() const { return keywords_; }
  void SetKeywordList(std::vector<std::string> keywords) { keywords_ = std::move(keywords); }
  // Not owned; no colouring without one.
  TqnParser* Parser() const { return parser_; }
  void SetParser(TqnParser* parser) { parser_ = parser; }
  bool ParseAll() const { return parseAll_; }
  void SetParseAll(bool value) { parseAll_ = value; }

  bool Highlight() const { return highlight_; }
  // Switching on colours the whole text once.
  void SetHighlight(bool on);
  // Colours the whole text again (after fonts, keywords or the parser
  // changed).
  void Recolour();

  // The line of a character index; the index of a line's first character
  // plus a column (-1 when the line does not exist).
  int LineFromChar(int index) const;
  int PointToCharIndex(int column, int line) const;
  void ScrollCaret() { ensureCursorVisible(); }

  // The format a token kind gets (the control's own font for the rest).
  QTextCharFormat formatFor(TqnTokenKind kind, const std::string& token) const;
  // The control's own font, as the model describes fonts.
  const model::TFont& OwnFont() const { return ownFont_; }
  // Sets the control's own font (copied), the widget's font with it.
  void SetOwnFont(const model::TFont& f);

 private:
  friend class ScriptHighlighter;
  model::TFont ownFont_;
  model::TFont commentFont_, keywordFont_, numberFont_, stringFont_;
  std::vector<std::string> keywords_;
  TqnParser* parser_ = nullptr;
  bool parseAll_ = false;
  bool highlight_ = false;
  ScriptHighlighter* highlighter_ = nullptr;
};

}  // namespace clavo::designlib::qt
