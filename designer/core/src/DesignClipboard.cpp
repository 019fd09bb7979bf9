#include "clavo/designer/DesignClipboard.h"

#include <algorithm>

#include "DesignHelpers.h"
#include "clavo/designer/DesignSurface.h"
#include "clavo/designer/NameIndex.h"
#include "clavo/model/core/Strings.h"
#include "clavo/model/keyboard/Surface.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;
using namespace detail;

void DesignClipboard::Copy() {
  std::string text;
  for (TControl* object : window_.Selection().Objects()) {
    if (window_.Selection().HasSelectedAncestor(object)) continue;
    std::vector<TControl*> nested;
    if (auto* w = dynamic_cast<TWinControl*>(object)) collectNested(*w, nested);
    // The stream writes a component's children that it owns: the object
    // takes over what lies inside it while it is written.
    struct HandBack {
      std::vector<TControl*>& nested;
      TComponent* root;
      ~HandBack() {
        for (TControl* c : nested)
          if (c->Owner() != root) root->InsertComponent(c);
      }
    } handBack{nested, window_.surface_};
    // The root owns everything already: copying it writes the whole
    // keyboard (or caption), as the file's text form does.
    for (TControl* c : nested)
      if (c->Owner() != object) object->InsertComponent(c);
    MemoryStream binary;
    {
      TWriter writer(binary);
      writer.WriteDescendent(object);
    }
    binary.setPosition(0);
    MemoryStream out;
    ObjectBinaryToText(binary, out);
    text += out.bytes();
  }
  window_.services_.Ui().SetClipboardText(text);
}

bool StartsTextObject(std::string_view rest) {
  if (rest.empty()) return false;
  switch (rest[0]) {
    case '\t':
    case '\v':
    case '\r':
    case ' ':
    case 'I':
    case 'O':
    case 'i':
    case 'o':
      return true;
    default:
      return false;
  }
}

size_t TextObjectLength(std::string_view text, Stream& binary) {
  size_t n = FirstObjectTextToBinary(text, binary);
  while (n < text.size() && (text[n] == ' ' || text[n] == '\t' || text[n] == '\r' || text[n] == '\n')) ++n;
  return n;
}

namespace {
// Whether the text holds the upper-case word in any case, read in place:
// the text of a paste of many objects is large.
bool containsText(std::string_view text, std::string_view upperWord) {
  return std::search(text.begin(), text.end(), upperWord.begin(), upperWord.end(), [](char a, char b) {
           return asciiUpper(a) == b;
         }) != text.end();
}
}  // namespace

// Text this long (some hundreds of keys) takes more than a moment to paste,
// on a slow machine: the busy cursor shows meanwhile.
constexpr size_t kLongPasteText = 64 * 1024;

std::vector<std::unique_ptr<TComponent>> DesignClipboard::readObjects(const std::string& text) {
  auto report = [this](const std::string& message) {
    window_.services_.Ui().MessageBox("Could not paste object:\r\n" + message, BoxKind::Plain, BoxButtons::Ok);
  };
  std::vector<std::unique_ptr<TComponent>> items;
  std::string_view rest = text;
  if (!StartsTextObject(rest)) report("The clipboard holds no objects");
  // One buffer for every object's binary form, its room kept.
  MemoryStream binary;
  while (StartsTextObject(rest)) {
    // Text that is not well formed ends the reading: where the next object
    // starts is unknown.
    binary.bytes().clear();
    binary.setPosition(0);
    try {
      rest.remove_prefix(TextObjectLength(rest, binary));
    } catch (const Exception& e) {
      report(e.message());
      break;
    }
    // An object that cannot be read, or cannot be placed here, is reported
    // and the others are still pasted.
    try {
      binary.setPosition(0);
      TReader reader(binary);
      // Read for this window: in design state, events bound in its
      // keyboard's host.
      TqnKBSurface* keyboard = window_.GetRootKeyboard();
      reader.destination = keyboard ? keyboard : window_.surface_;
      std::unique_ptr<TComponent> c(reader.ReadRootComponent(nullptr));
      auto* control = dynamic_cast<TControl*>(c.get());
      if (!control || is<TqnKBKeyboard>(control) || is<TqnKBCaption>(control))
        throw Exception(formatMessage("Class %s cannot be placed here", {c->ClassName()}));
      items.push_back(std::move(c));
    } catch (const Exception& e) {
      report(e.message());
    }
  }
  return items;
}

void DesignClipboard::Paste() {
  const auto sel = window_.Selection().Objects();
  if (sel.size() != 1 || !isSurface(sel[0])) return;
  const std::string text = window_.services_.Ui().ClipboardText();
  if (containsText(text, "TQNKBKEYBOARD")) {
    window_.services_.PasteKeyboard(text);
    return;
  }
  auto* target = static_cast<TqnKBSurface*>(sel[0]);
  // On a page control, the page it shows takes the objects.
  if (auto* pages = dynamic_cast<TqnKBPageControl*>(target); pages && pages->ActivePage()) target = pages->ActivePage();
  const BusyCursor busy(window_.services_.Ui(), text.size() > kLongPasteText);
  std::vector<std::unique_ptr<TComponent>> items = readObjects(text);
  DesignSelection::Batch batch(window_.Selection());
  UndoStep step(&window_, {}, "Paste");
  DesignSurface::NamingBatch naming(window_);
  window_.Selection().Clear();
  for (std::unique_ptr<TComponent>& item : items) {
    auto* control = static_cast<TControl*>(item.release());
    step.Created(control);
    control->SetParent(target);
    window_.AdoptObject(control);
    window_.Selection().Add(control);
  }
  if (window_.Selection().Empty()) window_.Selection().Add(window_.surface_);
  window_.objectsChanged();
}

}  // namespace clavo::designer
