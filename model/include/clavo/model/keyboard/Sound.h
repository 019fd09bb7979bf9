#pragma once
// The keyboard's key sound: one WAV file image held in memory and played
// without waiting. Streamed as the binary property "Data": a 32-bit byte
// count, then the image.
#include <string>

#include "clavo/model/keyboard/NonVisual.h"
#include "clavo/platform/SoundPlayer.h"
#include "clavo/platform/Stream.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {

class TqnKBKeyboard;

class TqnKBSound : public TqnKBNonVisual {
  CLAVO_CLASS()
 public:
  TqnKBSound() = default;

  // The WAV image; empty when there is no sound.
  const std::string& Data() const { return data_; }
  void SetData(std::string bytes) { data_ = std::move(bytes); }
  bool HasData() const { return !data_.empty(); }

  void Clear() { data_.clear(); }
  // Takes the whole file as the image. A missing file changes nothing and
  // raises nothing; a name that cannot be read as a regular file (a folder,
  // a device, a FIFO, no permission) fails and keeps the sound as it was.
  void LoadFromFile(const std::string& fileName);
  // Reads a 32-bit count and that many bytes. Never fails: a short or
  // damaged stream leaves the sound empty.
  void LoadFromStream(Stream& stream);
  // Starts the sound through the player of its keyboard's program host and
  // returns at once. An empty sound, an image that is no playable PCM
  // sound, no player, or no keyboard, plays nothing.
  void Play() const;
  // The same through a given player (none: silence).
  void PlayOn(SoundPlayer* player) const;

  // The keyboard it plays for: the one whose key sound it is, or the one
  // whose object a script made it on; nullptr for none, or once that
  // keyboard is gone.
  const TqnKBKeyboard* Keyboard() const { return keyboard_.get(); }
  void SetKeyboard(const TqnKBKeyboard* keyboard);

  void ReadData(Stream& stream);
  void WriteData(Stream& stream) const;

  void DefineProperties(TFiler& filer) override;
  void Assign(const TPersistent& source) override;

 private:
  std::string data_;
  WeakRef<const TqnKBKeyboard> keyboard_;
};

const TypeInfo& typeSoundClass();

}  // namespace clavo::model
