/*
 * Lays out text in a rectangle as positioned lines, following DT_* flags. Each paragraph has its &
 * mnemonic markers stripped while the underlined index is remembered. It is then word-wrapped or
 * kept whole, optionally shortened with an ellipsis, aligned horizontally and stacked one line
 * height apart. All measurement goes through a TextMeasurer: the ANSI helpers convert their text
 * and reuse layoutText, and FixedTextMeasurer gives every character the same width.
 */
#include "clavo/platform/TextLayout.h"

#include <algorithm>

#include "clavo/platform/CodePage.h"

namespace clavo {

// "&&" yields one literal "&" and "&x" yields x with its output index recorded; the last marker
// wins. "&File" gives "File" with underline 0, while a lone trailing "&" is kept.
std::u16string stripMnemonics(std::u16string_view text, int* underline) {
  std::u16string out;
  out.reserve(text.size());
  int marked = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&') marked = int(out.size());
    }
    out.push_back(text[i]);
  }
  if (underline) *underline = marked;
  return out;
}

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Splits at CR LF, CR or LF; a break at the very end opens no further line.
std::vector<std::u16string_view> splitParagraphs(std::u16string_view text) {
  std::vector<std::u16string_view> out;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out.push_back(text.substr(start, i - start));
      // CR LF counts as a single break.
      i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // Empty text still yields one empty paragraph, and "a\n\nb" yields "a", "" and "b".
  if (start < text.size() || out.empty()) out.push_back(text.substr(start));
  return out;
}

struct Piece {
  std::u16string text;
  int underline;
};

// Greedy word wrap at blanks; a word wider than the limit stays whole.
void wrapInto(std::vector<Piece>& out, const std::u16string& text, int underline, int limit,
              TextMeasurer& m, const Font& font) {
  size_t pos = 0;
  const size_t n = text.size();
  while (true) {
    size_t end = pos;  // end of the longest fitting run that ends at a word end
    size_t scan = pos;
    bool any = false;
    while (scan < n) {
      size_t wordEnd = scan;
      while (wordEnd < n && isBlank(text[wordEnd])) ++wordEnd;
      while (wordEnd < n && !isBlank(text[wordEnd])) ++wordEnd;
      // Each trial measures from the line start through the next word, blanks included. With 10
      // units per character and a limit of 30, "ab cd" keeps "ab" (20) and breaks before "cd"
      // (50).
      int w = m.textWidth(font, std::u16string_view(text).substr(pos, wordEnd - pos));
      if (any && w > limit) break;
      end = wordEnd;
      any = true;
      if (w > limit) break;  // a single overlong word: keep it whole
      scan = wordEnd;
    }
    size_t lineEnd = end;
    while (lineEnd > pos && isBlank(text[lineEnd - 1])) --lineEnd;
    Piece p{text.substr(pos, lineEnd - pos), -1};
    // Moves the underline index into the piece's own coordinates and drops it if it falls on
    // trimmed blanks.
    if (underline >= int(pos) && underline < int(lineEnd)) p.underline = underline - int(pos);
    out.push_back(std::move(p));
    pos = end;
    while (pos < n && isBlank(text[pos])) ++pos;
    if (pos >= n) break;
  }
}

void applyEllipsis(Piece& p, int limit, TextMeasurer& m, const Font& font) {
  if (m.textWidth(font, p.text) <= limit) return;
  static const std::u16string dots = u"...";
  std::u16string keep = p.text;
  while (!keep.empty() && m.textWidth(font, keep + dots) > limit) keep.pop_back();
  if (p.underline >= int(keep.size())) p.underline = -1;
  p.text = keep + dots;
}

}  // namespace

TextLayoutResult layoutText(TextMeasurer& measurer, const Font& font, std::u16string_view text,
                            const Rect& rect, uint32_t flags) {
  TextLayoutResult result;
  FontMetrics fm = measurer.metrics(font);
  result.lineHeight = fm.height + ((flags & DT_EXTERNALLEADING) ? fm.externalLeading : 0);
  const int limit = rect.width();
  const bool single = flags & DT_SINGLELINE;

  std::vector<Piece> pieces;
  if (!text.empty()) {
    std::vector<std::u16string_view> paragraphs;
    if (single)
      paragraphs.push_back(text);
    else
      paragraphs = splitParagraphs(text);
    for (auto para : paragraphs) {
      int underline = -1;
      std::u16string shown = (flags & DT_NOPREFIX) ? std::u16string(para) : stripMnemonics(para, &underline);
      if ((flags & DT_WORDBREAK) && !single)
        wrapInto(pieces, shown, underline, limit, measurer, font);
      else
        pieces.push_back({std::move(shown), underline});
    }
  }
  if (flags & DT_END_ELLIPSIS)
    for (auto& p : pieces) applyEllipsis(p, limit, measurer, font);

  // Vertical centring and bottom alignment apply to single-line text only; wrapped or
  // multi-paragraph text always starts at Top.
  int y = rect.Top;
  const int total = int(pieces.size()) * result.lineHeight;
  if (single) {
    if (flags & DT_VCENTER)
      y = rect.Top + (rect.height() - result.lineHeight) / 2;
    else if (flags & DT_BOTTOM)
      y = rect.Bottom - result.lineHeight;
  }
  int widest = 0;
  for (auto& p : pieces) {
    TextLine line;
    line.width = measurer.textWidth(font, p.text);
    widest = std::max(widest, line.width);
    if (flags & DT_CENTER)
      line.x = rect.Left + (limit - line.width) / 2;
    else if (flags & DT_RIGHT)
      line.x = rect.Right - line.width;
    else
      line.x = rect.Left;
    line.y = y;
    line.underline = p.underline;
    line.text = std::move(p.text);
    result.lines.push_back(std::move(line));
    y += result.lineHeight;
  }
  // An empty single line still takes one line's height.
  int height = pieces.empty() && single ? result.lineHeight : total;
  result.bounds = {rect.Left, rect.Top, rect.Left + widest, rect.Top + height};
  result.height = height;
  return result;
}

Size TextMeasurer::textExtent(const Font& font, AnsiView ansiText) {
  return {textWidth(font, ansiToUtf16(ansiText)), metrics(font).height};
}

Rect TextMeasurer::calcTextRect(const Font& font, AnsiView ansiText, const Rect& rect, unsigned flags) {
  return layoutText(*this, font, ansiToUtf16(ansiText), rect, flags).bounds;
}

FontMetrics FixedTextMeasurer::metrics(const Font& font) {
  FontMetrics m;
  // A negative font height is taken by its magnitude. A height of 15 gives ascent 12 and descent
  // 3.
  m.height = font.height < 0 ? -font.height : font.height;
  m.ascent = m.height * 4 / 5;
  m.descent = m.height - m.ascent;
  m.averageCharWidth = charWidth_;
  return m;
}

int FixedTextMeasurer::textWidth(const Font&, std::u16string_view text) { return int(text.size()) * charWidth_; }

}  // namespace clavo
