/*
 * Holds one prototype component for each kind of keyboard control (image, indicator, key,
 * keyboard, label, page, page control, panel, region), created and named when it is first asked
 * for. ApplyDefaults copies a control's prototype onto the control, and StoreDefaults copies the
 * control back into its prototype. Loading reads a complete new defaults component and only then
 * swaps its name, tag and children into this one. Saving writes this component as a descendant,
 * going through binary when text is wanted. The class also acts as a unique namer, searching
 * through its prototypes and their contents.
 */
#include "clavo/model/keyboard/Defaults.h"

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
constexpr const char* kKeyClass = "TqnKBKey";

}  // namespace

const ClassInfo& TqnKBDefaults::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBDefaults>("TqnKBDefaults", &TComponent::staticClassInfo()).creatable().build();
  return info;
}

TqnKBDefaults::TqnKBDefaults(TComponent* owner) : TComponent(owner) {}

TComponent* TqnKBDefaults::prototype(const ClassInfo& cls, const char* name) {
  // An existing child of this class or of a subclass is reused, and the first match found is
  // returned.
  for (TComponent* c : components())
    if (c->classInfo().inheritsFrom(cls)) return c;
  // Created with this component as owner; a result that is not a component is freed by the
  // unique_ptr before the throw.
  std::unique_ptr<TObject> created(cls.create(this));
  auto* component = dynamic_cast<TComponent*>(created.get());
  if (!component) throw EClassNotFound(formatMessage("Class %s not found", {cls.name}));
  created.release();
  // Named after it leaves the unique_ptr, for example "DefaultImage".
  component->SetName(name);
  return component;
}

// The key class lives outside the keyboard classes: found by name.
TComponent* TqnKBDefaults::prototype(std::string_view className, const char* name) {
  for (TComponent* c : components())
    if (c->classInfo().inheritsFrom(className)) return c;
  const ClassInfo& cls = FindClass(className);
  // The named class must be a component and must have a factory.
  if (!cls.isComponent || !cls.create)
    throw EClassNotFound(formatMessage("Class %s not found", {ansiToUtf8(AnsiView(className))}));
  return prototype(cls, name);
}

TqnKBImage* TqnKBDefaults::DefaultImage() {
  return static_cast<TqnKBImage*>(prototype(TqnKBImage::staticClassInfo(), "DefaultImage"));
}
TqnKBIndicator* TqnKBDefaults::DefaultIndicator() {
  return static_cast<TqnKBIndicator*>(prototype(TqnKBIndicator::staticClassInfo(), "DefaultIndicator"));
}
TqnKBControl* TqnKBDefaults::DefaultKey() {
  // The key class is found by name only, so whether the prototype is a control is checked at run
  // time.
  auto* key = dynamic_cast<TqnKBControl*>(prototype(std::string_view(kKeyClass), "DefaultKey"));
  if (!key) throw EClassNotFound(formatMessage("Class %s not found", {kKeyClass}));
  return key;
}
TqnKBKeyboard* TqnKBDefaults::DefaultKeyboard() {
  return static_cast<TqnKBKeyboard*>(prototype(TqnKBKeyboard::staticClassInfo(), "DefaultKeyboard"));
}
TqnKBLabel* TqnKBDefaults::DefaultLabel() {
  return static_cast<TqnKBLabel*>(prototype(TqnKBLabel::staticClassInfo(), "DefaultLabel"));
}
TqnKBPage* TqnKBDefaults::DefaultPage() {
  return static_cast<TqnKBPage*>(prototype(TqnKBPage::staticClassInfo(), "DefaultPage"));
}
TqnKBPageControl* TqnKBDefaults::DefaultPageControl() {
  return static_cast<TqnKBPageControl*>(prototype(TqnKBPageControl::staticClassInfo(), "DefaultPageControl"));
}
TqnKBPanel* TqnKBDefaults::DefaultPanel() {
  return static_cast<TqnKBPanel*>(prototype(TqnKBPanel::staticClassInfo(), "DefaultPanel"));
}
TqnKBRegion* TqnKBDefaults::DefaultRegion() {
  return static_cast<TqnKBRegion*>(prototype(TqnKBRegion::staticClassInfo(), "DefaultRegion"));
}

void TqnKBDefaults::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // Each prototype getter creates whatever is missing, so the base children are followed by all
  // nine prototypes.
  TComponent::GetChildren(proc, root);
  proc(DefaultImage());
  proc(DefaultIndicator());
  proc(DefaultKey());
  proc(DefaultKeyboard());
  proc(DefaultLabel());
  proc(DefaultPage());
  proc(DefaultPageControl());
  proc(DefaultPanel());
  proc(DefaultRegion());
}

TComponent* TqnKBDefaults::FindComponentDeep(std::string_view name) const {
  // An empty name never matches.
  if (name.empty()) return nullptr;
  for (TComponent* c : components()) {
    if (sameText(c->Name(), name)) return c;
    // Surfaces are searched at every depth; other controls only one level down.
    if (auto* surface = dynamic_cast<TqnKBSurface*>(c)) {
      if (TComponent* found = surface->FindComponentDeep(name)) return found;
    } else if (dynamic_cast<TqnKBControl*>(c)) {
      if (TComponent* found = c->FindComponent(name)) return found;
    }
  }
  return nullptr;
}

std::string TqnKBDefaults::MakeUniqueName(const ClassInfo& cls, const TComponent* component,
                                          const std::string& baseName) const {
  return GenerateUniqueName(cls, component, baseName, false,
                            [this](const std::string& name) { return FindComponentDeep(name); });
}

TComponent* TqnKBDefaults::prototypeFor(const TComponent& control) {
  const ClassInfo& cls = control.classInfo();
  if (cls.inheritsFrom(TqnKBImage::staticClassInfo())) return DefaultImage();
  if (cls.inheritsFrom(TqnKBIndicator::staticClassInfo())) return DefaultIndicator();
  // The tests run in order and the first class matched decides which prototype is used.
  if (cls.inheritsFrom(kKeyClass)) return DefaultKey();
  if (cls.inheritsFrom(TqnKBKeyboard::staticClassInfo())) return DefaultKeyboard();
  if (cls.inheritsFrom(TqnKBLabel::staticClassInfo())) return DefaultLabel();
  if (cls.inheritsFrom(TqnKBPage::staticClassInfo())) return DefaultPage();
  if (cls.inheritsFrom(TqnKBPageControl::staticClassInfo())) return DefaultPageControl();
  if (cls.inheritsFrom(TqnKBPanel::staticClassInfo())) return DefaultPanel();
  if (cls.inheritsFrom(TqnKBRegion::staticClassInfo())) return DefaultRegion();
  return nullptr;
}

void TqnKBDefaults::ApplyDefaults(TComponent& control) {
  // A control that is itself the prototype is skipped, both here and in StoreDefaults.
  if (TComponent* proto = prototypeFor(control); proto && proto != &control) control.Assign(*proto);
}

void TqnKBDefaults::StoreDefaults(TComponent& control) {
  if (TComponent* proto = prototypeFor(control); proto && proto != &control) proto->Assign(control);
}

std::unique_ptr<TqnKBDefaults> TqnKBDefaults::ReadBlock(std::string_view binaryBytes, TComponent* readFor) {
  // The result has no owner; readFor becomes the reader's destination, where
  // EventBindingHostReading looks for a keyboard.
  auto loaded = std::make_unique<TqnKBDefaults>(nullptr);
  MemoryViewStream in(binaryBytes);
  TReader reader(in);
  reader.destination = readFor;
  reader.ReadRootComponent(loaded.get());
  return loaded;
}

void TqnKBDefaults::ReplaceContent(TqnKBDefaults& loaded) {
  if (&loaded == this) return;
  // The name is set first because it can throw; the old children are destroyed only after it
  // succeeds.
  SetName(loaded.Name());  // may fail: nothing has changed yet
  DestroyComponents();
  SetTag(loaded.Tag());
  // The loaded component's children move into this one, so loaded is left empty.
  AdoptComponents(loaded);
}

void TqnKBDefaults::LoadFromStream(Stream& stream, bool binary) {
  std::unique_ptr<TqnKBDefaults> loaded;
  if (binary) {
    // One component stream from the current position; the reader leaves the
    // stream right after it.
    auto fresh = std::make_unique<TqnKBDefaults>(nullptr);
    TReader reader(stream);
    reader.ReadRootComponent(fresh.get());
    loaded = std::move(fresh);
  } else {
    MemoryStream converted;
    // Text is first converted into an in-memory binary image and then read as one block.
    ObjectTextToBinary(stream, converted);
    loaded = ReadBlock(converted.bytes());
  }
  ReplaceContent(*loaded);
}

void TqnKBDefaults::SaveToStream(Stream& stream, bool binary) {
  if (binary) {
    TWriter writer(stream);
    writer.WriteDescendent(this);
    return;
  }
  MemoryStream out;
  {
    TWriter writer(out);
    writer.WriteDescendent(this);
  }
  out.setPosition(0);
  ObjectBinaryToText(out, stream);
}

}  // namespace clavo::model
