/*
 * Holds an editable copy of a keyboard sound. SetSound copies a sound, or clears the copy, and
 * ties it to the same keyboard. OpenRequest describes a dialog for WAV files. Load reports each
 * failure in a message box.
 */
#include "clavo/designer/editors/SoundEditor.h"

#include "clavo/platform/Error.h"
#include "clavo/platform/WaveFile.h"

namespace clavo::designer {

void SoundEditor::SetSound(const model::TqnKBSound* sound) {
  // The copy plays as the keyboard's own sound does.
  sound_.SetKeyboard(sound ? sound->Keyboard() : nullptr);
  if (sound)
    sound_.Assign(*sound);
  else
    sound_.Clear();
}

FileDialogRequest SoundEditor::OpenRequest() {
  FileDialogRequest r;
  r.title = "Open sound";
  r.filter = "Wave files (*.wav)|*.wav|All files (*.*)|*.*";
  r.defaultExtension = "wav";
  return r;
}

void SoundEditor::Load(const std::string& path, DesignerUi& ui) {
  // Loads into a local sound, so a failed read or parse leaves sound_ unchanged.
  model::TqnKBSound loaded;
  try {
    loaded.LoadFromFile(path);
  } catch (const Exception& e) {
    ui.MessageBox(e.message(), BoxKind::Error, BoxButtons::Ok);
    return;
  }
  if (!parseWave(loaded.Data())) {
    ui.MessageBox("The file " + path + " holds no playable WAV sound.", BoxKind::Error, BoxButtons::Ok);
    return;
  }
  sound_.Assign(loaded);
}

}  // namespace clavo::designer
