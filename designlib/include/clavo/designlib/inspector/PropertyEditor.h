#pragma once
// The object inspector's logic: the rows of a two-column grid (property
// name, value text) for the selected objects, each served by a property
// editor chosen from the registrations; in-place edits written into every
// selected object; child rows for objects, sets and variants. The Qt widget
// (QtPropertyEditor) only shows these rows and feeds the user's input back.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clavo/designlib/Dialogs.h"
#include "clavo/designlib/editors/EditorRegistry.h"
#include "clavo/model/core/Component.h"
#include "clavo/platform/Geometry.h"

namespace clavo::designlib {

using model::TComponent;
using model::TNotifyEvent;

enum class TEditStyle { esSimple, esEllipsis, esPickList };

// The item settings of one row.
struct TItemProp {
  TEditStyle EditStyle = TEditStyle::esSimple;
  std::vector<AnsiString> PickList;
  bool ReadOnly = false;
};

class TqnPropertyEditor : public model::TObject {
 public:
  // Indent of one level in the name column, in pixels.
  static constexpr int kLevelIndent = 11;

  TqnPropertyEditor();
  ~TqnPropertyEditor() override;
  TqnPropertyEditor(const TqnPropertyEditor&) = delete;
  TqnPropertyEditor& operator=(const TqnPropertyEditor&) = delete;

  // ---- registrations ----
  TqnEditorList& Editors() { return editors_; }
  void RegisterEditor(const TypeInfo& propertyType, const ClassInfo* componentClass, const std::string& propertyName,
                      const TqnEditorClass& editorClass);
  bool LoadDefaultEditors() const { return loadDefaultEditors_; }
  // True appends the default registrations (again each time it turns true).
  void SetLoadDefaultEditors(bool value);

  // ---- selection ----
  // Shows one object (none for null). Commits a pending edit first.
  void SetInstance(TObject* object);
  // Shows the objects of a list, replacing or extending the selection.
  void SetInstances(const std::vector<TObject*>& list, bool append = false);
  const TInstanceList& Instances() const { return instances_; }
  // Refreshes the rows when object is shown.
  void ObjectChanged(TObject* object);
  // Revalidates and refreshes every row.
  void UpdateValues();
  // The root whose components are offered to component references.
  void SetRoot(TComponent* root) { root_.reset(root); }
  TComponent* Root() const { return root_.get(); }
  TComponent* FindComponentByName(std::string_view name) const;
  void EnumComponentNames(const ClassInfo& cls, const TqnGetValueProc& proc) const;

  // ---- rows ----
  int RowCount() const { return int(rows_.size()); }
  TqnEditor* RowEditor(int row) const;
  const std::string& Key(int row) const { return rows_.at(size_t(row)).key; }
  const AnsiString& Value(int row) const { return rows_.at(size_t(row)).value; }
  const TItemProp& ItemProps(int row) const { return rows_.at(size_t(row)).props; }
  // The row of a property name among the top-level rows, or -1.
  int FindRow(std::string_view key) const;
  // Deletes a row with its child rows and frees their editors.
  void DeleteRow(int row);
  void ClearRows();

  // ---- current cell and the in-place editor ----
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SetCurrent(int row, int col = 1);
  // The user changed the text of the in-place editor of the current cell.
  void EditText(const AnsiString& text);
  // Writes a pending value text of the current row (value column, changed
  // text only) into every selected object.
  void CommitValue(const AnsiString& text);
  // Enter in the grid: commits the in-place editor's text.
  void PressEnter();
  // Escape in the in-place editor: the typed text is dropped, never
  // written later; the row shows its value again.
  void CancelEdit();
  // The ellipsis button: the current row's dialog.
  void EditButtonClick();

  bool Expand(int row);
  void Collapse(int row);
  bool IsExpanded(int row) const;
  // A click in column 0 inside the row's expand box.
  void ToggleExpand(int row);
  // The name column's text and box positions for a level: cell left +
  // level * 11 + 2.
  static int GetIndent(int cellLeft, int level) { return cellLeft + level * kLevelIndent + 2; }
  // Where the hint window shows a cell's whole text of width textWidth, in
  // the cell's coordinates' system (none when it fits or, in the value
  // column, the in-place editor covers the cell).
  std::optional<Rect> HintRect(int row, int col, const Rect& cell, int textWidth, bool editorOverCell) const;

  // ---- services and events ----
  void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
  Dialogs& GetDialogs();
  // Called when an object shown is destroyed: given the refresh to run,
  // a view may run it later (after the destruction is over); unset, it runs
  // at once.
  std::function<void(std::function<void()>)> DeferRefresh;
  // Rows or their texts changed (at the end of a batch).
  std::function<void()> OnRowsChanged;

  TNotifyEvent OnModified;
  TNotifyEvent OnPropChanged;
  TNotifyEvent OnPropChanging;
  TNotifyEvent OnModifying;
  // Around every change the user makes through a row, typed, chosen or
  // through a dialog, also one that is refused or cancelled: a listener
  // that keeps undo steps sees where each change begins and ends.
  TNotifyEvent OnChangeBegin;
  TNotifyEvent OnChangeEnd;

  // Fires OnChangeBegin now and OnChangeEnd when it ends, however the
  // change ends (callers that change the shown objects for a row too).
  class ChangeScope {
   public:
    explicit ChangeScope(TqnPropertyEditor& grid);
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

   private:
    TqnPropertyEditor& grid_;
    std::weak_ptr<bool> alive_;
    // The end handler of the listener that saw the beginning: a listener
    // that takes the grid over meanwhile (another window shown in it) is
    // not told of an end it never saw begin.
    TNotifyEvent end_;
  };

 private:
  struct RowData {
    std::unique_ptr<TqnEditor> editor;
    std::string key;
    AnsiString value;
    TItemProp props;
  };
  // Postpones the view's refresh, as the grid's batch update does.
  class Batch;

  void rebuild();
  bool validateRow(int row);
  // Whether every live object after the first publishes `key` and gets
  // `editorClass` for it.
  bool sameEditorForAll(const TInstanceList& list, const std::string& key, const TqnEditorClass& editorClass) const;
  void setupRow(TqnEditor& e, int row);
  void refreshText(int row);
  void addSubEditor(std::unique_ptr<TqnEditor> editor);
  int insertRow(int at, std::unique_ptr<TqnEditor> editor);
  void commitPendingEdit();
  void watchInstances();
  void unwatchInstances();
  void instanceDestroyed(TComponent* c);
  void changed();
  void fire(const TNotifyEvent& e) { e(this); }

  TqnEditorList editors_;
  TInstanceList instances_;
  WeakRef<TComponent> root_;
  bool loadDefaultEditors_ = false;
  std::vector<RowData> rows_;
  int insertRow_ = -1;
  std::vector<AnsiString>* pickTarget_ = nullptr;
  int row_ = 0;
  int col_ = 1;
  bool editModified_ = false;
  AnsiString editText_;
  int batch_ = 0;
  bool dirty_ = false;
  // Editors of rows deleted while an editor is at work are freed after it.
  int busy_ = 0;
  std::vector<std::unique_ptr<TqnEditor>> graveyard_;
  std::vector<std::pair<WeakRef<TComponent>, int>> watched_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Dialogs* dialogs_ = nullptr;
};

}  // namespace clavo::designlib
