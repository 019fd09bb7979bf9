/*
 * Builds the small keyboard that the design library tests share, and turns components into
 * streamed or text form for comparison. makeSmallKeyboard registers the keyboard classes before it
 * creates anything, and the keyboard root is held in a unique_ptr. Every child is created with the
 * keyboard, or with Key3, as its owner and is kept only as a raw pointer.
 */
#include "DesignFixtures.h"

#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/stream/Filer.h"

namespace clavo::designlib::testing {

using namespace model;

// The key is owned by kb but parented to the given control, so a key can sit on a panel while the
// keyboard owns it. Every key gets top 4.
TqnKBKey* addKey(TqnKBKeyboard& kb, TWinControl& parent, const std::string& name, int left) {
  auto* key = new TqnKBKey(&kb);
  key->SetName(name);
  key->SetParent(&parent);
  key->SetpLeft(left);
  key->SetpTop(4);
  return key;
}

SmallKeyboard makeSmallKeyboard() {
  RegisterKeyboardClasses();
  SmallKeyboard s;
  s.kb = std::make_unique<TqnKBKeyboard>(nullptr);
  s.kb->SetName("Keyboard1");
  s.kb->SetsWidth(400);
  s.kb->SetsHeight(200);
  s.panel = new TqnKBPanel(s.kb.get());
  s.panel->SetName("Panel1");
  s.panel->SetParent(s.kb.get());
  s.panel->SetpLeft(8);
  s.panel->SetpTop(8);
  s.panel->SetsWidth(200);
  s.panel->SetsHeight(60);
  s.key1 = addKey(*s.kb, *s.panel, "Key1", 4);
  s.key2 = addKey(*s.kb, *s.panel, "Key2", 50);
  // Key3 sits directly on the keyboard at left 250, which is outside the panel's span of 8 to 208.
  s.key3 = addKey(*s.kb, *s.kb, "Key3", 250);
  s.caption = new TqnKBLabel(s.key3);
  s.caption->SetName("Label1");
  s.caption->SetText("Esc"_ansi);
  s.key3->Caption()->Add(s.caption);
  return s;
}

std::string streamUnder(TComponent& component) {
  MemoryStream out;
  {
    // The writer lives in its own block so that it has finished before out.bytes() is read.
    TWriter writer(out);
    if (component.Owner())
      writer.WriteComponentUnder(&component, component.Owner());
    else
      writer.WriteDescendent(&component);
  }
  return out.bytes();
}

std::string textOf(TqnKBKeyboard& kb) { return kb.SaveToTextString(); }

}  // namespace clavo::designlib::testing
