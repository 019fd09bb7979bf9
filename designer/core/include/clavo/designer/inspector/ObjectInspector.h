#pragma once
// The logic of the inspector window: its two grids (properties and script
// events of the active design window's selection), the object list of that
// window (tree nodes and combo entries), the selection text, choosing an
// object from the list (as a click on it in its design window), and new
// event procedure names. The Qt window shows these and feeds input back.
#include <functional>
#include <string>
#include <vector>

#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {
class TqnKBKeyboard;
}

namespace clavo::designer {

// Images of the object tree.
enum ObjectImage {
  oiNone = -1,
  oiKey = 0,
  oiLabel = 1,
  oiImage = 2,
  oiIndicator = 3,
  oiRegion = 4,
  oiPanel = 5,
  oiPageControl = 6,
  oiPage = 7,
  oiRoot = 8
};

struct ObjectListEntry {
  std::string text;
  int image = oiNone;
  int level = 0;  // tree depth (the root 0)
  WeakRef<model::TComponent> object;
};

// "TqnKBKey" gives "TKey": the four characters after the leading T go.
std::string ShortClassName(const std::string& className);
// "Key1 (TKey)".
std::string ObjectListText(const model::TComponent& object);

class ObjectInspector {
 public:
  // Registers every editor of both grids.
  ObjectInspector(designlib::TqnPropertyEditor& properties, designlib::TqnPropertyEditor& events);
  ~ObjectInspector();
  ObjectInspector(const ObjectInspector&) = delete;
  ObjectInspector& operator=(const ObjectInspector&) = delete;

  designlib::TqnPropertyEditor& Properties() { return props_; }
  designlib::TqnPropertyEditor& Events() { return events_; }
  model::TqnKBKeyboard* Keyboard() const { return keyboard_.get(); }

  // Called by the design windows.
  void SetRoot(model::TComponent* root);
  void SetKeyboard(model::TqnKBKeyboard* keyboard);
  void SelectObject(model::TObject* object);
  void SelectObjects(const std::vector<model::TObject*>& list, bool append);
  void RefreshValues();
  void RefreshObject(model::TObject* object);
  std::vector<model::TObject*> GetSelection() const;
  void SetOnPropChanging(model::TNotifyEvent handler);
  // Where each change made through either grid begins and ends.
  void SetOnChange(model::TNotifyEvent begin, model::TNotifyEvent end);
  void SetOnModified(model::TNotifyEvent handler);
  void RebuildObjectList();
  void UpdateObjectCaption();

  // The object list: tree nodes in tree order, combo entries sorted.
  const std::vector<ObjectListEntry>& TreeNodes() const { return tree_; }
  const std::vector<ObjectListEntry>& ComboEntries() const { return combo_; }
  const std::string& ComboText() const { return comboText_; }

  // The user chose an object in the tree or the combo box: a click on it
  // in its design window (with the current tool) follows.
  void ChooseObject(model::TComponent* object);
  // A double click on the events grid: in the value column, an empty event
  // gets a new procedure name (Key1 + KeyPressed); the name is bound.
  void EventDoubleClick();

  // The view redraws the tree and combo box, or only the combo text.
  std::function<void()> onObjectListChanged;
  std::function<void()> onCaptionChanged;

 private:
  void addChildren(const model::TComponent& container, int level);

  designlib::TqnPropertyEditor& props_;
  designlib::TqnPropertyEditor& events_;
  WeakRef<model::TqnKBKeyboard> keyboard_;
  std::vector<ObjectListEntry> tree_;
  std::vector<ObjectListEntry> combo_;
  std::string comboText_;
};

}  // namespace clavo::designer
