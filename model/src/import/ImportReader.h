#pragma once
// The byte reader of the old keyboard formats: little-endian fixed fields,
// counted and fixed-capacity strings and bitmap file images, each checked
// against the bytes that remain before anything is allocated.
#include <cstdint>
#include <string>
#include <string_view>

namespace clavo::model {

class TPicture;
class TqnKBSound;

class ImportReader {
 public:
  explicit ImportReader(std::string_view bytes) : bytes_(bytes) {}

  size_t remaining() const { return bytes_.size() - pos_; }
  uint8_t byte();
  bool flag() { return byte() != 0; }
  uint16_t uint16();
  int32_t int32();
  void skip(size_t n);
  // int32 n, then n bytes of text; a negative n fails.
  std::string countedString();
  // A length byte and `capacity` bytes; a length beyond the capacity is
  // taken as the capacity.
  std::string shortString(size_t capacity);
  // A Windows bitmap file image, as long as its file header says; stored
  // into the picture as a bitmap.
  void bitmap(TPicture& picture);
  // The sound's stream form (int32 size and the WAV image); a size that
  // runs past the end leaves the sound empty and reading goes on after the
  // size.
  void sound(TqnKBSound& sound);

 private:
  std::string_view take(size_t n);

  std::string_view bytes_;
  size_t pos_ = 0;
};

// Depth of nested object lists (caption groups inside controls inside
// caption groups); a file that nests deeper fails as malformed. The limit
// keeps the converted keyboard within what component streams of either form
// nest, so that it saves and loads again.
class ImportNesting {
 public:
  static constexpr int kMaxDepth = 250;
  explicit ImportNesting(int& depth);
  ~ImportNesting() { --depth_; }
  ImportNesting(const ImportNesting&) = delete;
  ImportNesting& operator=(const ImportNesting&) = delete;

 private:
  int& depth_;
};

[[noreturn]] void invalidFileFormat();
[[noreturn]] void invalidObjectIdentifier();

}  // namespace clavo::model
