// The colouring script edit control.
#include "clavo/designlib/qt/ScriptEdit.h"

#include <QTextBlock>

#include "clavo/designlib/qt/FontConvert.h"
#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designlib::qt {

namespace {

// Name, size, colour and style of a font as character attributes.
QTextCharFormat formatOf(const model::TFont& font) {
  QTextCharFormat format;
  format.setFontFamilies({clavo::qt::fromAnsi(font.Name())});
  // A size of zero or less sets no point size on the format, so those characters keep the editor's
  // own size.
  if (font.Size() > 0) format.setFontPointSize(font.Size());
  format.setForeground(clavo::qt::toQColor(Color(font.Color())));
  // Style is a bit set indexed by the model's style ordinals, so each flag is tested by shifting 1
  // by its ordinal.
  format.setFontWeight(font.Style() & (1 << model::fsBold) ? QFont::Bold : QFont::Normal);
  format.setFontItalic(font.Style() & (1 << model::fsItalic));
  format.setFontUnderline(font.Style() & (1 << model::fsUnderline));
  format.setFontStrikeOut(font.Style() & (1 << model::fsStrikeOut));
  return format;
}

}  // namespace

ScriptHighlighter::ScriptHighlighter(TScriptEdit& edit, QTextDocument* document)
    : QSyntaxHighlighter(document), edit_(edit) {}

namespace {

// The block-comment line of the parser whose end marker is end, or -1.
int commentLineEnding(const TqnParser& parser, const std::string& end) {
  // Each entry is read as the text after its first '=' being the end marker. The first entry that
  // matches gives its index, and that index becomes a block state, so it must stay stable while a
  // recolour runs. An entry without '=' never matches.
  const auto& lines = parser.CommentBlock();
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t eq = lines[i].find('=');
    if (eq != std::string::npos && lines[i].substr(eq + 1) == end) return int(i);
  }
  return -1;
}

}  // namespace

void ScriptHighlighter::highlightBlock(const QString& text) {
  // State -1 means that no block comment carries over into the next block. It stays -1 unless a
  // token below leaves a comment open.
  setCurrentBlockState(-1);
  TqnParser* parser = edit_.parser_;
  if (!parser || !edit_.highlight_) return;
  // One byte per UTF-16 unit, so positions stay those of the block.
  std::string line = utf16ToAnsi(text.toStdU16String()).bytes();
  int base = 0;
  // Outside a full recolour the state of the line above is ignored, so comments are carried across
  // lines only during Recolour.
  const int open = edit_.parseAll_ ? previousBlockState() : -1;
  // The bounds check keeps a stale state from indexing past the parser's current comment list.
  if (open >= 0 && size_t(open) < parser->CommentBlock().size()) {
    // The line above left a block comment open: it goes on here.
    const std::string& marker = parser->CommentBlock()[size_t(open)];
    parser->SetText(line);
    // A negative result is treated as no end marker on this line. Otherwise the first covered
    // characters belong to the comment.
    int covered = parser->ContinueComment(marker.substr(marker.find('=') + 1));
    QTextCharFormat comment = edit_.formatFor(ttComment, {});
    if (covered < 0) {
      setFormat(0, int(text.size()), comment);
      setCurrentBlockState(open);
      return;
    }
    setFormat(0, covered, comment);
    base = covered;
    // The remainder is parsed on its own, so base adds the cut back. For example, with covered 5,
    // a token at parser position 1 is formatted from block position 5.
    line.erase(0, size_t(covered));
  }
  parser->SetText(line);
  while (parser->TokenKind() != ttEnd) {
    // TokenStart is 1-based, hence the -1. With base 0 and TokenStart 3, formatting begins at
    // index 2.
    int start = base + parser->TokenStart() - 1;
    int length = parser->TokenLength();
    if (parser->TokenKind() == ttString) {
      // The token's length leaves out its quotes. A string "ab" reported at start 3 with length 2
      // becomes start 1 with length 4.
      --start;  // both delimiters
      length += 2;
    }
    // The length is clipped so that a widened token never formats past the end of the block.
    setFormat(start, std::min(length, int(text.size()) - start),
              edit_.formatFor(parser->TokenKind(), parser->GetToken()));
    // Later tokens overwrite this state, so the last comment left open on the line decides what
    // the next block inherits.
    if (parser->CommentOpen() && edit_.parseAll_)
      setCurrentBlockState(commentLineEnding(*parser, parser->OpenCommentEnd()));
    parser->NextToken();
  }
}

TScriptEdit::TScriptEdit(QWidget* parent) : QPlainTextEdit(parent) {
  copyQFont(font(), ownFont_);
  // All four special fonts start as copies of the editor's own font until they are set separately.
  for (model::TFont* f : {&commentFont_, &keywordFont_, &numberFont_, &stringFont_}) f->Assign(ownFont_);
  // The document becomes the highlighter's QObject parent, so the document deletes it.
  highlighter_ = new ScriptHighlighter(*this, document());
}

TScriptEdit::~TScriptEdit() = default;

void TScriptEdit::SetOwnFont(const model::TFont& f) {
  ownFont_.Assign(f);
  setFont(toQFont(f));
}

void TScriptEdit::SetHighlight(bool on) {
  // An unchanged setting returns early, which avoids a full recolour.
  if (on == highlight_) return;
  highlight_ = on;
  if (on) Recolour();
}

void TScriptEdit::Recolour() {
  // The whole text, once, with block comments carried over line breaks.
  bool saved = parseAll_;
  parseAll_ = true;
  highlighter_->rehighlight();
  // The earlier value is restored, so later edits go back to colouring line by line.
  parseAll_ = saved;
}

QTextCharFormat TScriptEdit::formatFor(TqnTokenKind kind, const std::string& token) const {
  switch (kind) {
    case ttIdentifier:
      // An identifier gets the keyword font only if sameText matches it against some entry of
      // keywords_. Otherwise it gets the plain font.
      for (const std::string& k : keywords_)
        if (sameText(k, token)) return formatOf(keywordFont_);
      return formatOf(ownFont_);
    case ttString:
      return formatOf(stringFont_);
    case ttInteger:
    case ttFloat:
      return formatOf(numberFont_);
    case ttComment:
      return formatOf(commentFont_);
    default:
      return formatOf(ownFont_);
  }
}

// Qt block numbers are zero-based, so the first line is 0.
int TScriptEdit::LineFromChar(int index) const { return document()->findBlock(index).blockNumber(); }

int TScriptEdit::PointToCharIndex(int column, int line) const {
  QTextBlock block = document()->findBlockByNumber(line);
  // A line number outside the document gives -1.
  return block.isValid() ? block.position() + column : -1;
}

}  // namespace clavo::designlib::qt
