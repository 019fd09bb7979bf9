/*
 * Reads keyboards from .kbt text or from binary images, and writes them back as binary or text
 * streams. A binary image is checked and cut down to its keyboard block. Text is first converted
 * to the binary stream form, so each load ends in the same component reader, which empties the
 * keyboard first and tells its host afterwards.
 */
#include "clavo/runtime/KeyboardFiles.h"

#include <cstring>
#include <filesystem>

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

namespace clavo::runtime {

namespace {

constexpr int32_t kFileVersion = 286;

int32_t readInt32(const std::string& bytes, size_t at) {
  // Little-endian: bytes 1E 01 00 00 give 0x011E = 286. Fewer than four bytes left throws.
  if (at + 4 > bytes.size()) throw Exception("Invalid file format");
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(bytes[at + size_t(i)]);
  return int32_t(v);
}

// The extension is compared lowercased, so Board.KBT also loads as text.
bool endsWithKbt(const std::string& name) {
  std::string ext = std::filesystem::path(name).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".kbt";
}

}  // namespace

void StreamKeyboardFiles::LoadKeyboardFile(model::TqnKBKeyboard& keyboard, const std::string& fileName) {
  std::error_code ec;
  // An empty name, a missing file or anything that is not a regular file loads nothing and raises
  // no error. The error_code form keeps the check itself from throwing.
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec)) return;
  LoadKeyboardImage(keyboard, readFile(fileName), endsWithKbt(fileName));
}

void StreamKeyboardFiles::LoadKeyboardImage(model::TqnKBKeyboard& keyboard, const std::string& bytes, bool text) {
  if (text) {
    LoadFromTextString(keyboard, bytes);
    return;
  }
  // Version, then the defaults block and the keyboard block, each after its
  // length; every length is checked against what remains.
  if (readInt32(bytes, 0) != kFileVersion) throw Exception("Invalid file format");
  const int32_t defaultsLength = readInt32(bytes, 4);
  // bytes.size() - 8 cannot wrap, since reading the length at 4 already threw for images under 8
  // bytes. The defaults block itself is skipped, never read.
  if (defaultsLength < 0 || size_t(defaultsLength) > bytes.size() - 8) throw Exception("Invalid file format");
  const size_t keyboardAt = 8 + size_t(defaultsLength);
  const int32_t keyboardLength = readInt32(bytes, keyboardAt);
  // The same holds here: reading the length at keyboardAt proved four bytes are there, so the
  // subtraction cannot wrap.
  if (keyboardLength < 0 || size_t(keyboardLength) > bytes.size() - keyboardAt - 4)
    throw Exception("Invalid file format");
  LoadFromBinaryString(keyboard, bytes.substr(keyboardAt + 4, size_t(keyboardLength)));
}

void StreamKeyboardFiles::LoadFromBinaryString(model::TqnKBKeyboard& keyboard, const std::string& bytes) {
  keyboard.DestroyComponents();
  MemoryStream in(bytes);
  {
    model::TReader reader(in);
    reader.ReadRootComponent(&keyboard);
  }
  // The block ends the reader before the host is told the keyboard loaded.
  keyboard.Host().KeyboardLoaded();
}

void StreamKeyboardFiles::LoadFromTextString(model::TqnKBKeyboard& keyboard, const std::string& text) {
  MemoryStream in(text), out;
  model::ObjectTextToBinary(in, out);
  LoadFromBinaryString(keyboard, out.bytes());
}

std::string StreamKeyboardFiles::SaveToBinaryString(model::TqnKBKeyboard& keyboard) {
  MemoryStream out;
  {
    model::TWriter writer(out);
    writer.WriteDescendent(&keyboard);
  }
  return out.bytes();
}

std::string StreamKeyboardFiles::SaveToTextString(model::TqnKBKeyboard& keyboard) {
  MemoryStream in(SaveToBinaryString(keyboard)), out;
  model::ObjectBinaryToText(in, out);
  return out.bytes();
}

std::unique_ptr<KeyboardFiles> MakeKeyboardFiles() { return std::make_unique<StreamKeyboardFiles>(); }

}  // namespace clavo::runtime
