#include "clavo/model/keyboard/Sound.h"

#include <optional>
#include <string>
#include <utility>

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/WaveFile.h"

namespace clavo::model {

namespace {
// Reads the 32-bit count and the bytes it announces, checking the count
// against what the stream still holds before allocating.
std::string readCountedBytes(Stream& stream) {
  int32_t n = 0;
  stream.readBuffer(&n, 4);
  if (n <= 0) return {};
  if (int64_t(n) > stream.remaining()) throw EReadError("Stream read error");
  std::string bytes(size_t(n), '\0');
  stream.readBuffer(bytes.data(), bytes.size());
  return bytes;
}
}  // namespace

const TypeInfo& typeSoundClass() {
  static const TypeInfo t = makeClassType("TqnKBSound", [] { return &TqnKBSound::staticClassInfo(); });
  return t;
}

const ClassInfo& TqnKBSound::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBSound>("TqnKBSound", &TqnKBNonVisual::staticClassInfo()).creatable().build();
  return info;
}

void TqnKBSound::LoadFromFile(const std::string& fileName) {
  // The bytes are read before anything changes, so a name that gives none
  // loses no sound.
  if (std::optional<std::string> bytes = readFileIfExists(fileName, FileKind::Sound)) data_ = std::move(*bytes);
}

void TqnKBSound::LoadFromStream(Stream& stream) {
  Clear();
  try {
    data_ = readCountedBytes(stream);
  } catch (const std::exception&) {
    Clear();
  }
}

void TqnKBSound::SetKeyboard(const TqnKBKeyboard* keyboard) { keyboard_ = keyboard; }

void TqnKBSound::Play() const {
  const TqnKBKeyboard* keyboard = Keyboard();
  PlayOn(keyboard ? keyboard->Services().player : nullptr);
}

void TqnKBSound::PlayOn(SoundPlayer* player) const {
  if (data_.empty() || !player) return;
  // Only an image the player can play is handed over.
  if (!parseWave(data_)) return;
  player->play(data_);
}

void TqnKBSound::ReadData(Stream& stream) { data_ = readCountedBytes(stream); }

void TqnKBSound::WriteData(Stream& stream) const {
  const int32_t n = int32_t(data_.size());
  stream.writeBuffer(&n, 4);
  stream.writeBuffer(data_.data(), data_.size());
}

void TqnKBSound::DefineProperties(TFiler& filer) {
  TqnKBNonVisual::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data", [this](Stream& s) { ReadData(s); }, [this](Stream& s) { WriteData(s); }, HasData());
}

void TqnKBSound::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* other = dynamic_cast<const TqnKBSound*>(&source);
  if (!other) return TqnKBNonVisual::Assign(source);
  Clear();
  if (other->HasData()) data_ = other->data_;
}

}  // namespace clavo::model
