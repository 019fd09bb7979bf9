#pragma once
// What a program lends the keyboards it shows: the runtime window's
// keyboard timer, the text measurer auto-sized labels size themselves by,
// the key sound's player and the beeper. Each program makes one at start
// and hands it to its keyboards (TqnKBKeyboard::SetServices); the objects
// on a keyboard reach it through their keyboard. A member left null is a
// service the program does without: the keyboard's timer settings are only
// stored, labels keep the bounds they are given, sounds and beeps are
// silent. None is owned.
namespace clavo {
class Beeper;
class SoundPlayer;
class TextMeasurer;
}  // namespace clavo

namespace clavo::model {

class KeyboardTimer;
class TObject;
class TqnKBKeyboard;

struct ProgramHost {
  // Hears the timer settings of the keyboard that drives it (the runtime
  // window's own keyboard; never one in design state or one being read).
  KeyboardTimer* timer = nullptr;
  TextMeasurer* measurer = nullptr;
  SoundPlayer* player = nullptr;
  Beeper* beeper = nullptr;
};

// The keyboard an object belongs to: the keyboard itself, the keyboard of
// a control, surface or caption under edit, the keyboard a sound plays
// for, the nearest keyboard among its owners, else the keyboard its top
// owner holds (the runtime window holds its keyboard); nullptr for none.
const TqnKBKeyboard* HostKeyboardOf(const TObject* object);
// That keyboard's host; nullptr without a keyboard.
const ProgramHost* ProgramHostOf(const TObject* object);

}  // namespace clavo::model
