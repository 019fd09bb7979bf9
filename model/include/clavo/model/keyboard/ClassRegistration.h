#pragma once
// The keyboard classes that streams may name: keyboard files, defaults
// blocks, clipboard text and undo snapshots create their objects by these
// class names.
namespace clavo::model {

// Registers the model's classes in a fixed order (TqnKBNonVisual first,
// TqnKBImage last), and builds the tables of the objects they own. Calling
// it again changes nothing; any thread may call it.
void RegisterKeyboardClasses();

}  // namespace clavo::model
