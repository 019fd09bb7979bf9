// The inspector's rows: selection, rebuilding and refreshing, committing
// edited values, child rows and component lookups.
#include "clavo/designlib/inspector/PropertyEditor.h"

#include <algorithm>
#include <unordered_set>

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designlib {

using namespace model;

namespace {

// Answers nothing and shows nothing: a grid without a dialog service.
class NullDialogs : public Dialogs {
 public:
  // Every request is declined. A false answer reads as a cancelled dialog, so font, list and
  // picture edits leave their values untouched.
  void ShowMessage(const std::string&) override {}
  bool ExecuteFont(TFont&) override { return false; }
  bool EditStrings(TStrings&) override { return false; }
  bool EditPicture(TPicture&) override { return false; }
  std::vector<AnsiString> ScreenFonts() override { return {}; }
};

}  // namespace

class TqnPropertyEditor::Batch {
 public:
  // Batches nest through a counter. A change made inside any batch only sets dirty_, and
  // OnRowsChanged fires once, when the outermost batch ends, and only if something changed.
  explicit Batch(TqnPropertyEditor& g) : g_(g) { ++g_.batch_; }
  ~Batch() {
    if (--g_.batch_ == 0 && g_.dirty_) {
      g_.dirty_ = false;
      if (g_.OnRowsChanged) g_.OnRowsChanged();
    }
  }

 private:
  TqnPropertyEditor& g_;
};

// Keeps the editors of deleted rows alive while an editor's own operation
// runs (its SetValue refreshes the rows, which may delete its own row).
class BusyScope {
 public:
  BusyScope(int& busy, std::vector<std::unique_ptr<TqnEditor>>& graveyard) : busy_(busy), graveyard_(graveyard) {
    ++busy_;
  }
  ~BusyScope() {
    // Held editors are freed only when the outermost scope ends. An editor whose own SetValue
    // deleted its row therefore stays alive until that call has returned.
    if (--busy_ == 0) graveyard_.clear();
  }

 private:
  int& busy_;
  std::vector<std::unique_ptr<TqnEditor>>& graveyard_;
};

TqnPropertyEditor::ChangeScope::ChangeScope(TqnPropertyEditor& grid)
    : grid_(grid), alive_(grid.alive_), end_(grid.OnChangeEnd) {
  grid_.fire(grid_.OnChangeBegin);
}

TqnPropertyEditor::ChangeScope::~ChangeScope() {
  // OnChangeEnd fires only while the grid is alive. A change that destroyed the grid ends
  // silently.
  if (std::shared_ptr<bool> alive = alive_.lock(); alive && *alive) grid_.fire(end_);
}

TqnPropertyEditor::TqnPropertyEditor() = default;

TqnPropertyEditor::~TqnPropertyEditor() {
  *alive_ = false;
  unwatchInstances();
  rows_.clear();
}

void TqnPropertyEditor::RegisterEditor(const TypeInfo& propertyType, const ClassInfo* componentClass,
                                       const std::string& propertyName, const TqnEditorClass& editorClass) {
  editors_.Add({&propertyType, componentClass, propertyName, &editorClass});
}

void TqnPropertyEditor::SetLoadDefaultEditors(bool value) {
  if (value == loadDefaultEditors_) return;
  // Turning this off again does not remove default editors that were already added.
  loadDefaultEditors_ = value;
  if (value) AddDefaultEditors(editors_);
}

Dialogs& TqnPropertyEditor::GetDialogs() {
  // One shared fallback serves every grid that has no dialog service.
  static NullDialogs none;
  return dialogs_ ? *dialogs_ : none;
}

void TqnPropertyEditor::changed() {
  dirty_ = true;
  // Outside any batch, listeners hear of each change at once. Inside a batch, the change is only
  // recorded.
  if (batch_ == 0) {
    dirty_ = false;
    if (OnRowsChanged) OnRowsChanged();
  }
}

// ---- selection ----

void TqnPropertyEditor::commitPendingEdit() {
  if (editModified_) CommitValue(editText_);
}

void TqnPropertyEditor::SetInstance(TObject* object) {
  // Text still pending in the editor is written to the old selection before the selection changes.
  commitPendingEdit();
  std::vector<TObject*> live = instances_.Live();
  // Selecting the object that is already the only one shown changes nothing.
  if (live.size() == 1 && live[0] == object && instances_.Count() == 1) return;
  instances_.Clear();
  if (object) instances_.Add(object);
  watchInstances();
  rebuild();
}

void TqnPropertyEditor::SetInstances(const std::vector<TObject*>& list, bool append) {
  commitPendingEdit();
  std::vector<TObject*> live = instances_.Live();
  bool same = list.size() == live.size();
  if (same) {
    const std::unordered_set<const TObject*> shown(live.begin(), live.end());
    // The same objects in any order count as the same selection, and only the values are
    // refreshed.
    same = std::all_of(list.begin(), list.end(), [&](const TObject* o) { return shown.contains(o); });
  }
  if (same) {
    UpdateValues();
    return;
  }
  // Appending to an empty selection is a plain replacement.
  if (live.empty()) append = false;
  if (!append) instances_.Clear();
  for (TObject* o : list)
    if (o) instances_.Add(o);
  watchInstances();
  // Appending keeps the rows made from the first object's class. UpdateValues then re-validates
  // them, and may drop rows the new objects do not share.
  if (append)
    UpdateValues();
  else
    rebuild();
}

void TqnPropertyEditor::ObjectChanged(TObject* object) {
  // Objects outside the selection are ignored.
  if (object && instances_.Contains(object)) UpdateValues();
}

void TqnPropertyEditor::watchInstances() {
  // Any earlier handlers are removed first, so each watched component has exactly one handler.
  unwatchInstances();
  std::weak_ptr<bool> alive = alive_;
  for (TObject* o : instances_.Live())
    if (auto* c = dynamic_cast<TComponent*>(o)) {
      int id = c->AddDestroyHandler([this, alive](TComponent* dying) {
        // The handler checks the weak flag, so a destruction after the grid has gone does nothing.
        if (auto a = alive.lock(); a && *a) instanceDestroyed(dying);
      });
      watched_.emplace_back(c, id);
    }
}

void TqnPropertyEditor::unwatchInstances() {
  for (auto& [ref, id] : watched_)
    if (TComponent* c = ref.get()) c->RemoveDestroyHandler(id);
  watched_.clear();
}

void TqnPropertyEditor::instanceDestroyed(TComponent* c) {
  // The object leaves the selection at once (every row reads it through
  // the same list); the rows follow when the destruction is over.
  instances_.Remove(c);
  // Also forgets any entry whose component reference has gone empty.
  std::erase_if(watched_, [&](auto& w) { return !w.first || w.first.get() == c; });
  std::weak_ptr<bool> alive = alive_;
  auto refresh = [this, alive] {
    if (auto a = alive.lock(); a && *a) rebuild();
  };
  // With DeferRefresh set, the rebuild waits until the destruction is over. Without it, the rows
  // are rebuilt inside the destroy handler.
  if (DeferRefresh)
    DeferRefresh(refresh);
  else
    refresh();
}

// ---- rows ----

TqnEditor* TqnPropertyEditor::RowEditor(int row) const {
  // A row outside the table gives null rather than failing.
  return row >= 0 && row < RowCount() ? rows_[size_t(row)].editor.get() : nullptr;
}

// Looks only at top-level rows and compares keys without regard to case. It returns -1 when
// nothing matches.
int TqnPropertyEditor::FindRow(std::string_view key) const {
  for (int i = 0; i < RowCount(); ++i)
    if (rows_[size_t(i)].editor && rows_[size_t(i)].editor->Level() == 0 && sameText(rows_[size_t(i)].key, key))
      return i;
  return -1;
}

void TqnPropertyEditor::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  TqnEditor* e = rows_[size_t(row)].editor.get();
  int end = row + 1;
  while (e && end < RowCount() && rows_[size_t(end)].editor && rows_[size_t(end)].editor->DescendsFrom(e)) ++end;
  // Deepest first: children are freed before the parent they point to.
  for (int i = end - 1; i >= row; --i) {
    auto editor = std::move(rows_[size_t(i)].editor);
    rows_.erase(rows_.begin() + i);
    // While an editor's own operation runs, deleted editors are held in the graveyard instead of
    // being destroyed.
    if (busy_ > 0) graveyard_.push_back(std::move(editor));
  }
  // The current row is pulled back into the table. With 5 rows and current row 4, deleting rows 3
  // and 4 leaves 3 rows and current row 2. An empty table gives 0.
  if (row_ >= RowCount()) row_ = std::max(0, RowCount() - 1);
  changed();
}

void TqnPropertyEditor::ClearRows() {
  // The batch turns the deletions into one notification.
  Batch batch(*this);
  for (int i = RowCount() - 1; i >= 0; --i) {
    auto editor = std::move(rows_[size_t(i)].editor);
    rows_.pop_back();
    if (busy_ > 0) graveyard_.push_back(std::move(editor));
  }
  changed();
}

int TqnPropertyEditor::insertRow(int at, std::unique_ptr<TqnEditor> editor) {
  RowData data;
  // The name and value are read before insertion. If GetValue throws, no row is added and the
  // editor is destroyed with the exception.
  data.key = editor->GetName();
  data.value = editor->GetValue();
  data.editor = std::move(editor);
  // A position outside the table appends the row.
  if (at < 0 || at > RowCount()) at = RowCount();
  rows_.insert(rows_.begin() + at, std::move(data));
  changed();
  return at;
}

void TqnPropertyEditor::refreshText(int row) {
  // The caller must pass an existing row.
  RowData& r = rows_[size_t(row)];
  r.key = r.editor->GetName();
  r.value = r.editor->GetValue();
  changed();
}

void TqnPropertyEditor::rebuild() {
  // The selected property is remembered so that the same row can be selected again after the
  // rebuild.
  const PropInfo* remembered = nullptr;
  if (TqnEditor* e = RowEditor(row_)) remembered = e->propInfo();
  row_ = 0;
  // Text that was typed but not committed is discarded with the old rows.
  editModified_ = false;
  {
    Batch batch(*this);
    ClearRows();
    std::vector<TObject*> live = instances_.Live();
    // Rows are made from the first live object's class. validateRow decides whether each row also
    // fits the other objects.
    if (!live.empty()) {
      TObject* first = live[0];
      for (const PropInfo* p : sortedProperties(first->classInfo())) {
        std::unique_ptr<TqnEditor> e = editors_.CreateEditor(*first, p->name);
        if (!e) continue;
        // Every top-level row reads the grid's own instance list.
        e->SetInstances(&instances_);
        e->SetPropInfo(p);
        e->SetGrid(this);
        TqnEditor* raw = e.get();
        int row;
        try {
          row = insertRow(-1, std::move(e));
        } catch (const std::exception&) {
          continue;  // a value that cannot be read leaves no row
        }
        // validateRow may delete the row it is given, and then the row is not set up.
        if (validateRow(row)) setupRow(*raw, row);
      }
    }
  }
  if (remembered)
    for (int i = 0; i < RowCount(); ++i)
      if (rows_[size_t(i)].editor->propInfo() == remembered && rows_[size_t(i)].editor->Level() == 0) {
        row_ = i;
        break;
      }
  changed();
}

bool TqnPropertyEditor::validateRow(int row) {
  TqnEditor* e = RowEditor(row);
  bool keep = false;
  try {
    if (e) {
      TInstanceList* list = e->Instances();
      // A row with fewer than two live objects is always kept.
      if (!list || list->LiveCount(2) <= 1) {
        keep = true;
      } else if ((e->GetAttributes() & paMultiSelect) && e->AllEqual()) {
        keep = sameEditorForAll(*list, rows_[size_t(row)].key, e->EditorClass());
      }
    }
  } catch (const std::exception&) {
    keep = false;
  }
  if (!keep) DeleteRow(row);
  return keep;
}

bool TqnPropertyEditor::sameEditorForAll(const TInstanceList& list, const std::string& key,
                                         const TqnEditorClass& editorClass) const {
  // The answer depends on the class alone, and a selection holds few
  // classes however many objects: each class is looked up once.
  std::vector<const model::ClassInfo*> fits;
  bool first = true;
  for (int i = 0; i < list.Count(); ++i) {
    const TObject* o = list.Items(i);
    if (!o) continue;
    if (first) {
      first = false;  // the row was made from the first object's class
      continue;
    }
    const model::ClassInfo& cls = o->classInfo();
    if (std::find(fits.begin(), fits.end(), &cls) != fits.end()) continue;
    const PropInfo* p = cls.findProp(key);
    // A class that lacks the property, or that gets a different editor for it, rejects the row.
    if (!p || editors_.FindEditorClass(cls, *p) != &editorClass) return false;
    fits.push_back(&cls);
  }
  return true;
}

void TqnPropertyEditor::setupRow(TqnEditor& e, int row) {
  try {
    TItemProp& props = rows_[size_t(row)].props;
    TqnPropertyAttribute attrs = e.GetAttributes();
    props.PickList.clear();
    // paDialog takes precedence over paValueList.
    if (attrs & paDialog) {
      props.EditStyle = TEditStyle::esEllipsis;
    } else if (attrs & paValueList) {
      // Values reach the list through pickTarget_, which is reset after the call.
      pickTarget_ = &props.PickList;
      e.GetValues([this](const AnsiString& v) {
        if (pickTarget_) pickTarget_->push_back(v);
      });
      pickTarget_ = nullptr;
      // The sort ignores case and is stable, so names that differ only in case keep their given
      // order.
      if (attrs & paSortList)
        std::stable_sort(props.PickList.begin(), props.PickList.end(), [](const AnsiString& a, const AnsiString& b) {
          return upperCase(a.bytes()) < upperCase(b.bytes());
        });
      // An empty value list falls back to a plain text cell.
      props.EditStyle = props.PickList.empty() ? TEditStyle::esSimple : TEditStyle::esPickList;
    } else {
      props.EditStyle = TEditStyle::esSimple;
    }
    props.ReadOnly = (attrs & paReadOnly) != 0;
    changed();
  } catch (const std::exception&) {
    // The row keeps whatever style it had before, and pickTarget_ is cleared so that no later
    // callback writes into it.
    pickTarget_ = nullptr;  // a row that cannot be set up stays plain
  }
}

void TqnPropertyEditor::UpdateValues() {
  Batch batch(*this);
  fire(OnModifying);
  // Works from the bottom up, because validateRow can delete a row along with its children. The
  // check below skips any index that has fallen past the end.
  for (int row = RowCount() - 1; row >= 0; --row) {
    if (row >= RowCount()) continue;
    try {
      if (!validateRow(row)) continue;
      refreshText(row);
      TqnEditor& e = *rows_[size_t(row)].editor;
      // Pick lists are rebuilt for value-list rows, except enumerations, whose names come from the
      // type and do not change.
      if (e.propInfo() && e.propInfo()->kind() != PropKind::Enumeration && (e.GetAttributes() & paValueList))
        setupRow(e, row);
    } catch (const std::exception&) {
      continue;  // the row keeps what it had; the others go on
    }
  }
  fire(OnModified);
}

// ---- component references ----

TComponent* TqnPropertyEditor::FindComponentByName(std::string_view name) const {
  TComponent* root = root_.get();
  // Without a root component, no name is found.
  if (!root) return nullptr;
  for (TComponent* c : root->components())
    if (sameText(c->Name(), name)) return c;
  return nullptr;
}

void TqnPropertyEditor::EnumComponentNames(const ClassInfo& cls, const TqnGetValueProc& proc) const {
  TComponent* root = root_.get();
  if (!root) return;
  for (TComponent* c : root->components())
    if (c->InheritsFrom(cls)) proc(AnsiString(c->Name()));
}

// ---- editing ----

void TqnPropertyEditor::SetCurrent(int row, int col) {
  // Moving to another cell discards any text still pending.
  if (row != row_ || col != col_) editModified_ = false;
  row_ = row;
  col_ = col;
}

void TqnPropertyEditor::EditText(const AnsiString& text) {
  editText_ = text;
  editModified_ = true;
}

void TqnPropertyEditor::PressEnter() { commitPendingEdit(); }

void TqnPropertyEditor::CancelEdit() {
  editModified_ = false;
  editText_ = AnsiString();
  // The cell text is read back from the editor.
  if (row_ >= 0 && row_ < RowCount()) refreshText(row_);
}

void TqnPropertyEditor::CommitValue(const AnsiString& text) {
  // Only an edit in the value column (column 1) with pending text is committed. The flag is
  // cleared first, so a nested commit does nothing.
  if (col_ != 1 || !editModified_) return;
  editModified_ = false;
  TqnEditor* e = RowEditor(row_);
  if (!e) return;
  // The busy scope is opened before SetValue, which may rebuild the rows and delete e's row. It is
  // declared first so that it closes last, after OnChangeEnd.
  BusyScope busy(busy_, graveyard_);
  ChangeScope change(*this);
  // The row number is kept so that, after a failure, the text is refreshed only if that row still
  // holds e.
  int row = row_;
  try {
    fire(OnPropChanging);
    e->SetValue(text);
    fire(OnPropChanged);
  } catch (const Exception& ex) {
    // A library exception shows its message. Any other std::exception restores the cell text
    // silently.
    GetDialogs().ShowMessage(ex.message());
    if (RowEditor(row) == e) refreshText(row);
  } catch (const std::exception&) {
    if (RowEditor(row) == e) refreshText(row);
  }
}

void TqnPropertyEditor::EditButtonClick() {
  TqnEditor* e = RowEditor(row_);
  if (!e) return;
  BusyScope busy(busy_, graveyard_);
  ChangeScope change(*this);
  try {
    e->Edit();
  } catch (const std::exception&) {
    // The change scope still closes and fires OnChangeEnd.
    return;  // the dialogs report their own failures
  }
}

// ---- child rows ----

void TqnPropertyEditor::addSubEditor(std::unique_ptr<TqnEditor> editor) {
  if (!editor) return;
  editor->SetGrid(this);
  TqnEditor* raw = editor.get();
  // insertRow_ advances after each insertion, so children appear in order below their parent. A
  // value of -1 appends them instead.
  int row = insertRow(insertRow_, std::move(editor));
  if (insertRow_ >= 0) ++insertRow_;
  setupRow(*raw, row);
}

bool TqnPropertyEditor::Expand(int row) {
  TqnEditor* e = RowEditor(row);
  if (!e || !(e->GetAttributes() & paSubProperties)) return false;
  // Children are inserted directly below the row being expanded.
  insertRow_ = row + 1;
  try {
    Batch batch(*this);
    e->GetProperties([this](std::unique_ptr<TqnEditor> child) { addSubEditor(std::move(child)); });
  } catch (const std::exception&) {
    insertRow_ = -1;  // what was added stays
  }
  insertRow_ = -1;
  row_ = row;
  return true;
}

void TqnPropertyEditor::Collapse(int row) {
  TqnEditor* e = RowEditor(row);
  if (!e || !(e->GetAttributes() & paSubProperties)) return;
  Batch batch(*this);
  int end = row + 1;
  while (end < RowCount() && rows_[size_t(end)].editor && rows_[size_t(end)].editor->DescendsFrom(e)) ++end;
  // Deletes from the bottom up. Each DeleteRow also removes the deleted row's own children, so
  // nested expansions go with it.
  for (int i = end - 1; i > row; --i) DeleteRow(i);
  row_ = row;
}

bool TqnPropertyEditor::IsExpanded(int row) const {
  TqnEditor* e = RowEditor(row);
  TqnEditor* next = RowEditor(row + 1);
  // A row counts as expanded when the next row's parent is this row's editor.
  return e && next && next->Parent() == e;
}

void TqnPropertyEditor::ToggleExpand(int row) {
  TqnEditor* e = RowEditor(row);
  if (!e || !(e->GetAttributes() & paSubProperties)) return;
  if (IsExpanded(row))
    Collapse(row);
  else
    Expand(row);
}

std::optional<Rect> TqnPropertyEditor::HintRect(int row, int col, const Rect& cell, int textWidth,
                                                bool editorOverCell) const {
  TqnEditor* e = RowEditor(row);
  int level = e ? e->Level() : 0;
  // In the name column, the indent (level + 1) * kLevelIndent + 4 is taken from the cell width. In
  // the value column, 2 is taken. A level-1 name cell 100 wide leaves 100 - (2 * kLevelIndent +
  // 4).
  int space = col == 0 ? cell.width() - ((level + 1) * kLevelIndent + 4) : cell.width() - 2;
  // No hint is shown when the text fits, or when an open editor covers the value cell.
  if (textWidth <= space || (col == 1 && editorOverCell)) return std::nullopt;
  int shift = col == 0 ? (level + 1) * kLevelIndent + 2 : 0;
  // The hint starts where the text starts, is 8 wider than the text and stops 2 above the cell's
  // bottom.
  return Rect{cell.Left + shift, cell.Top, cell.Left + shift + textWidth + 8, cell.Bottom - 2};
}

}  // namespace clavo::designlib
