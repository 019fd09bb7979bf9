/*
 * Reads and writes keyboard files in four forms. A .kbt name means the text form. The version 3.0
 * binary holds a signature and then a defaults block and a keyboard block, each after a 32-bit
 * little-endian length. Two older forms go to the legacy importers. Text and version 3.0 reads
 * fill a spare keyboard first and only then replace the target's content, so a read error throws
 * before the target changes. Saving builds the whole file in memory and writes it atomically. A
 * read-ahead object reads and pre-converts a file on another thread while registering the class
 * tables, then serves it to LoadInto.
 */
#include "clavo/model/keyboard/KeyboardFiles.h"

#include <climits>
#include <functional>
#include <memory>
#include <optional>

#include "clavo/model/import/LegacyImport.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFileReadAhead.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

namespace clavo::model {

namespace {
// Reads four bytes little-endian: byte at+3 is shifted in first, so byte at ends lowest, and bytes
// 01 00 00 00 give 1. The caller must make sure four bytes remain.
int32_t int32At(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(bytes[at + size_t(i)]);
  return int32_t(v);
}

void writeInt32(Stream& out, int32_t value) {
  char b[4];
  // Lowest byte first, the order int32At reads back.
  for (int i = 0; i < 4; ++i) b[i] = char((uint32_t(value) >> (8 * i)) & 0xFF);
  out.writeBuffer(b, 4);
}

// A version 3.0 file written straight into one stream: the signature, then
// each block after its length, which is filled in once the block is written
// (no block is built apart and copied in). A block too long for its length
// fails with "Stream write error".
std::string buildKeyboardFileV3(const std::function<void(Stream&)>& writeDefaults,
                                const std::function<void(Stream&)>& writeKeyboard) {
  MemoryStream out;
  writeInt32(out, KeyboardFileV3Signature);
  for (auto* write : {&writeDefaults, &writeKeyboard}) {
    const int64_t at = out.position();
    writeInt32(out, 0);
    (*write)(out);
    const int64_t end = out.position();
    // The length excludes its own four-byte slot, hence end - at - 4.
    if (end - at - 4 > INT32_MAX) throw EStreamError("Stream write error");
    out.setPosition(at);
    writeInt32(out, int32_t(end - at - 4));
    out.setPosition(end);
  }
  return std::move(out.bytes());
}

[[noreturn]] void readError() { throw EReadError("Stream read error"); }

// A length-prefixed block starting at `at`; `at` moves past it.
std::string_view block(std::string_view bytes, size_t& at) {
  // Written as size minus at so the test cannot wrap; at has only ever moved past lengths already
  // checked.
  if (bytes.size() - at < 4) readError();
  const int32_t n = int32At(bytes, at);
  at += 4;
  // A negative length, or one reaching past the end, fails the same way as a short header.
  if (n < 0 || size_t(n) > bytes.size() - at) readError();
  std::string_view b = bytes.substr(at, size_t(n));
  at += size_t(n);
  return b;
}

void readKeyboardFile(TqnKBKeyboard& keyboard, std::string_view fileName, std::string_view bytes,
                      TqnKBDefaults* defaults, bool designer, const ImportConfirm& confirm) {
  switch (DetectKeyboardFileForm(fileName, bytes)) {
    case KeyboardFileForm::Text:
      keyboard.LoadFromTextString(bytes);
      return;
    case KeyboardFileForm::V3: {
      const KeyboardFileV3 file = SplitKeyboardFileV3(bytes);
      std::unique_ptr<TqnKBDefaults> loadedDefaults;
      // Only designer reads look at the defaults block; a runtime read skips it whatever it holds.
      if (designer) {
        // An empty defaults block is no component stream.
        if (file.defaultsBlock.empty()) throw EReadError(defaults ? "Invalid stream format" : "Stream read error");
        if (defaults) loadedDefaults = TqnKBDefaults::ReadBlock(file.defaultsBlock, &keyboard);
      }
      // Both blocks are read before either target changes, so a bad keyboard block also leaves the
      // defaults as they were.
      std::unique_ptr<TqnKBKeyboard> loaded = keyboard.ReadBlock(file.keyboardBlock);
      if (loadedDefaults) defaults->ReplaceContent(*loadedDefaults);
      keyboard.ReplaceContent(*loaded);
      return;
    }
    case KeyboardFileForm::V2:
      // The V2 importer gets the bytes after the four-byte signature; V1 below gets the whole
      // file.
      LoadKeyboardV2(keyboard, bytes.substr(4), confirm);
      return;
    case KeyboardFileForm::V1:
      LoadKeyboardV1(keyboard, bytes, confirm);
      return;
  }
}
}  // namespace

bool IsTextKeyboardFileName(std::string_view fileName) {
  const size_t slash = fileName.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  // Case-insensitive suffix test on the part after the last '/': "dir/A.KBT" counts as text, and
  // so does a bare ".kbt".
  return base.size() >= 4 && sameText(base.substr(base.size() - 4), ".kbt");
}

KeyboardFileForm DetectKeyboardFileForm(std::string_view fileName, std::string_view bytes) {
  if (IsTextKeyboardFileName(fileName)) return KeyboardFileForm::Text;
  // Files shorter than four bytes, or whose first value matches neither signature, fall through to
  // V1.
  if (bytes.size() >= 4) {
    const int32_t v = int32At(bytes, 0);
    if (v == KeyboardFileV3Signature) return KeyboardFileForm::V3;
    if (v == KeyboardFileV2Signature) return KeyboardFileForm::V2;
  }
  return KeyboardFileForm::V1;
}

KeyboardFileV3 SplitKeyboardFileV3(std::string_view bytes) {
  if (bytes.size() < 4) readError();
  if (int32At(bytes, 0) != KeyboardFileV3Signature) throw EReadError("Invalid file format");
  size_t at = 4;
  KeyboardFileV3 file;
  file.defaultsBlock = block(bytes, at);
  file.keyboardBlock = block(bytes, at);
  // An empty defaults block passes here; an empty keyboard block does not.
  if (file.keyboardBlock.empty()) throw EReadError("Invalid stream format");
  return file;
}

void ReadKeyboardFileRuntime(TqnKBKeyboard& keyboard, std::string_view fileName, std::string_view bytes) {
  readKeyboardFile(keyboard, fileName, bytes, nullptr, false, {});
}

void ReadKeyboardFileDesigner(TqnKBKeyboard& keyboard, std::string_view fileName, std::string_view bytes,
                              TqnKBDefaults* windowDefaults, const ImportConfirm& confirm) {
  readKeyboardFile(keyboard, fileName, bytes, windowDefaults, true, confirm);
}

bool LoadKeyboardFileRuntime(TqnKBKeyboard& keyboard, const std::string& path) {
  const std::optional<std::string> bytes = readFileIfExists(path, FileKind::Keyboard);
  if (!bytes) return false;
  ReadKeyboardFileRuntime(keyboard, path, *bytes);
  return true;
}

KeyboardFileReadAhead::KeyboardFileReadAhead(std::string path)
    : path_(std::move(path)), bytes_(std::async(std::launch::async, [path = path_] {
        // The class tables the read will need are built here too, off the
        // program's own start.
        RegisterKeyboardClasses();
        Bytes b;
        std::optional<std::string> bytes = readFileIfExists(path, FileKind::Keyboard);
        if (!bytes) return b;
        b.exists = true;
        b.bytes = std::move(*bytes);
        b.form = DetectKeyboardFileForm(path, b.bytes);
        if (b.form == KeyboardFileForm::Text) {
          // What TqnKBKeyboard::LoadFromTextString reads.
          b.bytes = ObjectTextToBinaryString(b.bytes);
          b.binaryFromText = true;
        }
        return b;
      })) {}

KeyboardFileReadAhead::~KeyboardFileReadAhead() {
  if (bytes_.valid()) bytes_.wait();
}

KeyboardFileReadAhead::Bytes& KeyboardFileReadAhead::ready() {
  // A future's get works only once, so its result is kept in ready_; an exception thrown by the
  // task is rethrown here.
  if (!ready_) ready_ = bytes_.get();
  return *ready_;
}

KeyboardFileForm KeyboardFileReadAhead::Form() { return ready().form; }

bool KeyboardFileReadAhead::LoadInto(TqnKBKeyboard& keyboard) {
  // The bytes are moved out and the cache cleared, so one read-ahead serves one load.
  Bytes b = std::move(ready());
  ready_.reset();
  if (!b.exists) return false;
  // Text was already converted on the worker, so it goes straight to the binary loader; other
  // forms take the runtime path, which detects their form again.
  if (b.binaryFromText)
    keyboard.LoadFromBinaryString(b.bytes);
  else
    ReadKeyboardFileRuntime(keyboard, path_, b.bytes);
  return true;
}

bool LoadKeyboardFileDesigner(TqnKBKeyboard& keyboard, const std::string& path, TqnKBDefaults* windowDefaults,
                              const ImportConfirm& confirm) {
  const std::optional<std::string> bytes = readFileIfExists(path, FileKind::Keyboard);
  if (!bytes) return false;
  ReadKeyboardFileDesigner(keyboard, path, *bytes, windowDefaults, confirm);
  return true;
}

std::string KeyboardFileBytes(TqnKBKeyboard& keyboard, TqnKBDefaults& defaults, std::string_view fileName) {
  // The name picks the form: a .kbt name saves text with no defaults, and any other name gets a
  // version 3.0 file with the defaults block first.
  if (IsTextKeyboardFileName(fileName)) return keyboard.SaveToTextString();
  return buildKeyboardFileV3([&](Stream& s) { defaults.SaveToStream(s, true); },
                             [&](Stream& s) { keyboard.SaveToBinaryStream(s); });
}

void SaveKeyboardFile(TqnKBKeyboard& keyboard, TqnKBDefaults& defaults, const std::string& path) {
  writeFileAtomic(path, KeyboardFileBytes(keyboard, defaults, path));
}

}  // namespace clavo::model
