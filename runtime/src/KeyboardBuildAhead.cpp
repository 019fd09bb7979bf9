#include "clavo/runtime/KeyboardBuildAhead.h"

#include "clavo/model/keyboard/EventBindingHost.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFileReadAhead.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/KeyboardHost.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/scripting/EventFaker.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::runtime {

namespace {

// The host of the keyboard the thread reads into: it keeps the bindings
// and does nothing else.
class BindingsOnlyHost final : public model::NullKeyboardHost {
 public:
  explicit BindingsOnlyHost(model::EventBindingHost& bindings) : bindings_(bindings) {}
  model::EventBindingHost* EventBindings() override { return &bindings_; }

 private:
  model::EventBindingHost& bindings_;
};

// Binds each event bound in `from` in `to` instead, in the order of
// binding, as reading the stream with `to` would have bound them.
void moveBindings(scripting::TEventFakerList& from, scripting::TEventFakerList& to) {
  for (scripting::TEventFaker* faker : from.Fakers()) {
    model::TPersistent* object = faker->Component();
    if (!object) continue;
    const std::string event = faker->EventName;
    const std::string procedure = faker->ProcName;
    from.RemoveFaker(object, event);
    to.FakeEvent(object, event, procedure);
  }
}

}  // namespace

struct KeyboardBuildAhead::Built {
  bool exists = false;
  // Read on the window's thread instead: the 1.x and 2.x imports size and
  // lay out their captions by their text, which only that thread can
  // measure (captions are not measured again once read).
  bool readThere = false;
  // Declared before the keyboard, which goes first and unbinds its objects.
  std::unique_ptr<scripting::TEventFakerList> bindings;
  // Holds what was read; drives no timer and has no host.
  std::unique_ptr<model::TqnKBKeyboard> keyboard;
};

KeyboardBuildAhead::KeyboardBuildAhead(std::string path)
    : path_(std::move(path)), built_(std::async(std::launch::async, [path = path_] {
        // The file is read, and converted, on a thread of its own, which
        // also registers the classes the stream names before the read
        // below takes its bytes; meanwhile this thread makes the keyboard.
        model::KeyboardFileReadAhead file(path);
        auto built = std::make_unique<Built>();
        if (file.Form() == model::KeyboardFileForm::V1 || file.Form() == model::KeyboardFileForm::V2) {
          built->readThere = true;
          return built;
        }
        built->bindings = std::make_unique<scripting::TEventFakerList>(nullptr);
        BindingsOnlyHost host(*built->bindings);
        model::TqnKBKeyboard reader(nullptr);
        reader.SetHost(&host);
        // A keyboard made for taking content binds in the reader's host.
        built->keyboard = reader.EmptyCopy();
        built->exists = file.LoadInto(*built->keyboard);
        return built;
      })) {}

KeyboardBuildAhead::~KeyboardBuildAhead() {
  if (built_.valid()) built_.wait();
}

bool KeyboardBuildAhead::LoadInto(model::TqnKBKeyboard& keyboard) {
  const std::unique_ptr<Built> built = built_.get();
  if (built->readThere) return model::LoadKeyboardFileRuntime(keyboard, path_);
  if (!built->exists) return false;
  const bool bound = !built->bindings->Fakers().empty();
  auto* bindings = dynamic_cast<scripting::TEventFakerList*>(model::EventBindingHostOf(&keyboard));
  if (bound && !bindings) return model::LoadKeyboardFileRuntime(keyboard, path_);
  if (bound) moveBindings(*built->bindings, *bindings);
  keyboard.ReplaceContent(*built->keyboard);
  // The thread measured no text: auto-sized labels size themselves now.
  model::ApplyLabelAutoSize(keyboard);
  return true;
}

}  // namespace clavo::runtime
