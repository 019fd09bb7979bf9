#pragma once
// The logic of the sound dialog: a copy of the key sound that can be loaded
// from a WAV file, cleared and played; the caller takes it over on OK.
#include <string>

#include "clavo/designer/DesignerUi.h"
#include "clavo/model/keyboard/Sound.h"

namespace clavo::designer {

class SoundEditor {
 public:
  // None empties the copy.
  void SetSound(const model::TqnKBSound* sound);
  model::TqnKBSound& Sound() { return sound_; }

  // The open dialog's request ("Open sound", WAV files first).
  static FileDialogRequest OpenRequest();
  // Loads a file as the sound. A file that cannot be read, or holds no
  // playable WAV sound, is reported and the sound stays as it was.
  void Load(const std::string& path, DesignerUi& ui);
  void Clear() { sound_.Clear(); }
  // Plays the copy through the player of the sound's keyboard (nothing
  // when empty).
  void Play() const { sound_.Play(); }

 private:
  model::TqnKBSound sound_;
};

}  // namespace clavo::designer
