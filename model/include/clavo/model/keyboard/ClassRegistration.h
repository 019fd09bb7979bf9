#pragma once
// The keyboard classes that streams may name: keyboard files, defaults
// blocks, clipboard text and undo snapshots create their objects by these
// class names.
namespace clavo::model {

// Registers the model's classes in a fixed order (TqnKBNonVisual first,
// TqnKBImage last). Calling it again changes nothing.
void RegisterKeyboardClasses();

}  // namespace clavo::model
