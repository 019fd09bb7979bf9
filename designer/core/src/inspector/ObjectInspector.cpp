// The inspector window's logic: grids fed by the design windows, the object
// list, choosing from it, and naming new event procedures.
#include "clavo/designer/inspector/ObjectInspector.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>

#include "clavo/designer/DesignSurface.h"
#include "clavo/designer/inspector/EditorRegistrations.h"
#include "clavo/model/keyboard/IndState.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;
using namespace clavo::designlib;

// Keeps the first character and drops the next four, so "TqnKBKey" becomes "TKey". Names shorter
// than five characters stay as they are; a five-character name becomes its first letter.
std::string ShortClassName(const std::string& className) {
  if (className.size() < 5) return className;
  return className.substr(0, 1) + className.substr(5);
}

// For a key named Key1 of class TqnKBKey, this gives "Key1 (TKey)".
std::string ObjectListText(const TComponent& object) {
  return object.Name() + " (" + ShortClassName(object.ClassName()) + ")";
}

namespace {

// Compares the exact class name, so a subclass with its own name gets oiNone. The first matching
// entry wins.
int imageOf(const TComponent& object) {
  // The tree's picture of each class, by exact class name.
#define CLAVO_OBJECT_IMAGES(X) \
  X(TqnKBKey, oiKey)           \
  X(TqnKBLabel, oiLabel)       \
  X(TqnKBImage, oiImage)       \
  X(TqnKBIndicator, oiIndicator) \
  X(TqnKBRegion, oiRegion)     \
  X(TqnKBPanel, oiPanel)       \
  X(TqnKBPageControl, oiPageControl) \
  X(TqnKBPage, oiPage)
// Each listed pair expands into one name test that returns that class's picture.
#define CLAVO_IMAGE_CASE(cls, image) \
  if (sameText(object.ClassName(), #cls)) return image;
  CLAVO_OBJECT_IMAGES(CLAVO_IMAGE_CASE)
#undef CLAVO_IMAGE_CASE
#undef CLAVO_OBJECT_IMAGES
  return oiNone;
}

// The order of the texts' upper-case forms, byte by byte, without making
// them: a list of many thousands of objects compares often.
bool upperLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return uint8_t(asciiUpper(x)) < uint8_t(asciiUpper(y));
  });
}

// Puts the entries in the order of their upper-case texts, keeping the
// order of equal ones. Their numbers are sorted, and the entries then
// moved once each: sorting them directly would move each entry at every
// step of the merge, for a list of many thousands.
void sortByText(std::vector<ObjectListEntry>& entries) {
  std::vector<uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&entries](uint32_t a, uint32_t b) { return upperLess(entries[a].text, entries[b].text); });
  std::vector<ObjectListEntry> sorted;
  sorted.reserve(entries.size());
  // Each entry is moved exactly once; the swap then discards the moved-from originals.
  for (uint32_t i : order) sorted.push_back(std::move(entries[i]));
  entries.swap(sorted);
}

// The controls below a container, at every depth.
size_t controlCount(const TComponent& container) {
  // An object that is not windowed has no children to count. Each child counts once, and windowed
  // children add their own descendants.
  auto* w = dynamic_cast<const TWinControl*>(&container);
  if (!w) return 0;
  size_t n = 0;
  for (const TControl* c : w->controls()) n += 1 + (c->IsWindowed() ? controlCount(*c) : 0);
  return n;
}

}  // namespace

ObjectInspector::ObjectInspector(TqnPropertyEditor& properties, TqnPropertyEditor& events)
    : props_(properties), events_(events) {
  // Both grids receive the row editors once, when the inspector is constructed.
  RegisterInspectorEditors(props_, events_);
}

ObjectInspector::~ObjectInspector() = default;

void ObjectInspector::SetRoot(TComponent* root) {
  props_.SetRoot(root);
  // A caption root leaves the events grid without a root. The select methods below then keep that
  // grid empty.
  events_.SetRoot(dynamic_cast<TqnKBCaption*>(root) ? nullptr : root);
  RebuildObjectList();
}

void ObjectInspector::SetKeyboard(TqnKBKeyboard* keyboard) {
  // The object list is rebuilt even when the keyboard is unchanged.
  if (keyboard != keyboard_.get()) keyboard_ = keyboard;
  RebuildObjectList();
}

void ObjectInspector::SelectObject(TObject* object) {
  props_.SetInstance(object);
  events_.SetInstance(events_.Root() ? object : nullptr);
  UpdateObjectCaption();
  // A selected control is repainted.
  if (auto* control = dynamic_cast<TControl*>(object)) control->Invalidate();
}

// The append flag is passed through to both grids. The events grid is cleared instead when it has
// no root.
void ObjectInspector::SelectObjects(const std::vector<TObject*>& list, bool append) {
  props_.SetInstances(list, append);
  if (events_.Root())
    events_.SetInstances(list, append);
  else
    events_.SetInstance(nullptr);
  UpdateObjectCaption();
  for (TObject* o : list)
    if (auto* control = dynamic_cast<TControl*>(o)) control->Invalidate();
}

void ObjectInspector::RefreshValues() {
  props_.UpdateValues();
  events_.UpdateValues();
}

void ObjectInspector::RefreshObject(TObject* object) {
  props_.ObjectChanged(object);
  events_.ObjectChanged(object);
}

std::vector<TObject*> ObjectInspector::GetSelection() const { return props_.Instances().Live(); }

void ObjectInspector::SetOnPropChanging(TNotifyEvent handler) {
  props_.OnPropChanging = handler;
  events_.OnPropChanging = handler;
}

void ObjectInspector::SetOnChange(TNotifyEvent begin, TNotifyEvent end) {
  // Both grids share the same begin and end handlers.
  for (TqnPropertyEditor* grid : {&props_, &events_}) {
    grid->OnChangeBegin = begin;
    grid->OnChangeEnd = end;
  }
}

void ObjectInspector::SetOnModified(TNotifyEvent handler) {
  props_.OnModified = handler;
  events_.OnModified = handler;
}

// Recurses into windowed children one level deeper each time, in child order. Tree entries carry
// the name, picture and depth. Combo entries carry the name-and-class text at level 0.
void ObjectInspector::addChildren(const TComponent& container, int level) {
  auto* w = dynamic_cast<const TWinControl*>(&container);
  if (!w) return;
  for (TControl* c : w->controls()) {
    tree_.push_back({c->Name(), imageOf(*c), level, WeakRef<TComponent>(c)});
    combo_.push_back({ObjectListText(*c), oiNone, 0, WeakRef<TComponent>(c)});
    if (c->IsWindowed()) addChildren(*c, level + 1);
  }
}

// Both lists are cleared first, so a root that is not a surface leaves them empty. Their size is
// counted in advance so each vector reserves its space only once.
void ObjectInspector::RebuildObjectList() {
  tree_.clear();
  combo_.clear();
  if (auto* root = dynamic_cast<TqnKBSurface*>(props_.Root())) {
    const bool caption = dynamic_cast<TqnKBCaption*>(root) != nullptr;
    const size_t count = 1 + controlCount(*root);
    tree_.reserve(count);
    combo_.reserve(count);
    // A caption root appears in the tree as "Caption" and is left out of the combo list.
    tree_.push_back({caption ? "Caption" : root->Name(), oiRoot, 0, WeakRef<TComponent>(root)});
    if (!caption) combo_.push_back({ObjectListText(*root), oiNone, 0, WeakRef<TComponent>(root)});
    addChildren(*root, 1);
  }
  // Only the combo list is sorted; the tree keeps its nesting order.
  sortByText(combo_);
  if (onObjectListChanged) onObjectListChanged();
  UpdateObjectCaption();
}

// With three objects selected the text is "3 objects selected". A single selected object that is
// not a component also gets this count text.
void ObjectInspector::UpdateObjectCaption() {
  const std::vector<TObject*> selection = GetSelection();
  auto* one = selection.size() == 1 ? dynamic_cast<TComponent*>(selection[0]) : nullptr;
  if (selection.empty())
    comboText_.clear();
  else if (one)
    comboText_ = ObjectListText(*one);
  else
    comboText_ = formatMessage("%d objects selected", {std::to_string(selection.size())});
  if (onCaptionChanged) onCaptionChanged();
}

// Selects the object as a left click on it would, through the design window's press and release
// handling at position (1, 1). An object that is not a control, or not in a design surface, is
// ignored.
void ObjectInspector::ChooseObject(TComponent* object) {
  auto* control = dynamic_cast<TControl*>(object);
  auto* window = control ? dynamic_cast<DesignSurface*>(DesignHostOf(*control)) : nullptr;
  if (!window) return;
  window->Mouse().ObjectMouseDown(control, TMouseButton::mbLeft, 0, 1, 1);
  window->Mouse().ObjectMouseUp(control, TMouseButton::mbLeft, 0, 1, 1);
}

void ObjectInspector::EventDoubleClick() {
  // Only double-clicks in the value column act.
  if (events_.Col() != 1) return;
  const int row = events_.Row();
  TqnEditor* editor = events_.RowEditor(row);
  if (!editor) return;
  // The change scope lives until the function ends, including the early return after an exception.
  TqnPropertyEditor::ChangeScope change(events_);
  try {
    std::string text = events_.Value(row).bytes();
    const std::vector<TObject*> selection = GetSelection();
    // For an empty value, a procedure name is made from the property name minus its first two
    // characters, prefixed by the first selected object's name. For example, "OnClick" on "Key1"
    // gives "Key1Click". Indicator states prefix their own Name.
    if (text.empty() && editor->propInfo() && !selection.empty()) {
      text = editor->propInfo()->name.substr(std::min<size_t>(2, editor->propInfo()->name.size()));
      if (auto* state = dynamic_cast<TqnKBIndState*>(selection[0]))
        text = state->Name().bytes() + text;
      else if (auto* component = dynamic_cast<TComponent*>(selection[0]))
        text = component->Name() + text;
    }
    editor->SetValue(AnsiString(text));
  } catch (const std::exception&) {
    return;  // the window shows no message of its own
  }
}

}  // namespace clavo::designer
