/*
 * Finds the keyboard an object belongs to, and through it the keyboard's services. Controls and
 * surfaces are asked for their keyboard first, and a sound gives the keyboard recorded on it. Any
 * other component is looked up through its owner chain and then among the components its topmost
 * owner holds.
 */
#include "clavo/model/keyboard/ProgramHost.h"

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardControl.h"

namespace clavo::model {

namespace {

const TqnKBKeyboard* keyboardAmongOwners(const TComponent& component) {
  const TComponent* top = &component;
  // top ends as the topmost owner when no keyboard is in the chain.
  for (const TComponent* c = &component; c; c = c->Owner()) {
    if (auto* keyboard = dynamic_cast<const TqnKBKeyboard*>(c)) return keyboard;
    top = c;
  }
  // Searches only one level: the components directly owned by the topmost owner.
  for (const TComponent* owned : top->components())
    if (auto* keyboard = dynamic_cast<const TqnKBKeyboard*>(owned)) return keyboard;
  return nullptr;
}

}  // namespace

const TqnKBKeyboard* HostKeyboardOf(const TObject* object) {
  if (auto* control = dynamic_cast<const TqnKBControl*>(object))
    if (const TqnKBKeyboard* keyboard = control->GetKeyboard()) return keyboard;
  if (auto* surface = dynamic_cast<const TqnKBSurface*>(object))
    if (const TqnKBKeyboard* keyboard = surface->GetKeyboard()) return keyboard;
  // A sound returns its recorded keyboard even when that is null; no owner search follows.
  if (auto* sound = dynamic_cast<const TqnKBSound*>(object)) return sound->Keyboard();
  if (auto* component = dynamic_cast<const TComponent*>(object)) return keyboardAmongOwners(*component);
  return nullptr;
}

const ProgramHost* ProgramHostOf(const TObject* object) {
  const TqnKBKeyboard* keyboard = HostKeyboardOf(object);
  // Null when no keyboard is found.
  return keyboard ? &keyboard->Services() : nullptr;
}

}  // namespace clavo::model
