#pragma once
// The keyboard classes that streams may name: keyboard files, defaults
// blocks, clipboard text and undo snapshots create their objects by these
// class names.
namespace clavo::model {

// Registers the model's classes in a fixed order (TqnKBNonVisual first,
// TqnKBImage last). Calling it again changes nothing.
void RegisterKeyboardClasses();

// Registers TqnKBKey; provided by the key's own file, which the keyboard
// classes do not depend on.
void registerKeyClass();

}  // namespace clavo::model
