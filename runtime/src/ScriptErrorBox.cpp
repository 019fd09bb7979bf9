/*
 * Collects error messages for display. add folds a repeat into a count on its existing entry,
 * keeps at most kMaxMessages distinct messages and only counts any further new ones. text renders
 * each message clipped on its own, with blank lines between messages, then clips the whole result
 * and joins the lines with CRLF.
 */
#include "clavo/runtime/ScriptErrorBox.h"

#include <algorithm>

namespace clavo::runtime {

namespace {

constexpr const char* kEllipsis = "...";

// "(<n> <what>)": how often a message came, or how many more there were.
std::string countLine(long n, const char* what) {
  std::string line = "(";
  line += std::to_string(n);
  line += ' ';
  line += what;
  line += ')';
  return line;
}

// Splits at CR, LF or CRLF. The loop runs one past the end so the last piece is kept even when
// empty: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

// At most `maxLines` lines of at most kMaxLineLength characters; what is
// cut away shows as "...".
std::vector<std::string> clip(std::vector<std::string> lines, size_t maxLines) {
  // A long line keeps kMaxLineLength-3 characters plus "...", so it stays exactly kMaxLineLength
  // long.
  for (std::string& line : lines)
    if (line.size() > ScriptErrorBox::kMaxLineLength)
      line = line.substr(0, ScriptErrorBox::kMaxLineLength - 3) + kEllipsis;
  if (lines.size() > maxLines) {
    lines.resize(maxLines);
    lines.back() = kEllipsis;
  }
  return lines;
}

}  // namespace

// Returns true only when the box was empty before, whether the message was kept, counted or
// dropped.
bool ScriptErrorBox::add(const std::string& message) {
  const bool first = entries_.empty();
  // A repeat is counted even when the box is full.
  auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.message == message; });
  if (same != entries_.end())
    ++same->count;
  else if (entries_.size() < kMaxMessages)
    entries_.push_back({message, 1});
  else
    ++dropped_;
  return first;
}

void ScriptErrorBox::clear() {
  entries_.clear();
  dropped_ = 0;
}

std::string ScriptErrorBox::text() const {
  std::vector<std::string> lines;
  for (const Entry& e : entries_) {
    if (!lines.empty()) lines.emplace_back();
    std::vector<std::string> own = clip(splitLines(e.message), kMaxMessageLines);
    if (e.count > 1) own.push_back(countLine(e.count, "times"));
    lines.insert(lines.end(), own.begin(), own.end());
  }
  if (dropped_ > 0) {
    lines.emplace_back();
    lines.push_back(countLine(dropped_, "more"));
  }
  std::string out;
  // The whole output is clipped again, so trailing count lines can be cut away.
  for (const std::string& line : clip(std::move(lines), kMaxLines)) {
    if (!out.empty()) out += "\r\n";
    out += line;
  }
  return out;
}

}  // namespace clavo::runtime
