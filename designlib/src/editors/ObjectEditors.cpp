// Editors of object-valued properties: owned objects unfolded into child
// rows, references to other components, fonts, string lists and pictures.
#include "clavo/designlib/Dialogs.h"
#include "clavo/designlib/editors/EditorRegistry.h"
#include "clavo/designlib/editors/LibraryEditors.h"
#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/model/core/Component.h"
#include "clavo/model/core/Font.h"
#include "clavo/model/core/Picture.h"
#include "clavo/model/core/Strings.h"
#include "clavo/platform/Error.h"

namespace clavo::designlib {

using namespace model;

namespace {

const ClassInfo* propertyClass(const PropInfo* p) {
  return p && p->kind() == PropKind::Class ? p->type->classInfo() : nullptr;
}

// A child row's objects: what the property holds in each selected object.
void fillHeldObjects(const TqnEditor& parent, TInstanceList& list) {
  list.Clear();
  for (int i = 0; i < (parent.Instances() ? parent.Instances()->Count() : 0); ++i)
    if (TObject* held = parent.GetObjValueAt(i)) list.Add(held);
}

}  // namespace

// ---- objects ----

TqnPropertyAttribute TqnClassEditor::GetAttributes() {
  TqnPropertyAttribute attrs = kBaseAttributes | paReadOnly;
  const ClassInfo* cls = propertyClass(propInfo());
  if (cls && !cls->props.empty()) attrs |= paSubProperties;
  return attrs;
}

AnsiString TqnClassEditor::GetValue() {
  const PropInfo* p = propInfo();
  if (p && p->kind() == PropKind::Class) return AnsiString("(" + p->type->name + ")");
  return "()"_ansi;
}

void TqnClassEditor::GetProperties(const TqnGetEditorProc& proc) {
  TObject* sub = GetObjValueAt(0);
  TqnPropertyEditor* grid = Grid();
  if (!sub || !grid) return;
  for (const PropInfo* q : sortedProperties(sub->classInfo())) {
    std::unique_ptr<TqnEditor> child = grid->Editors().CreateEditor(*sub, q->name);
    if (!child) continue;
    child->SetOwnsInstances(true);
    child->SetPropInfo(q);
    child->SetLevel(Level() + 1);
    child->SetParent(this);
    fillHeldObjects(*this, *child->Instances());
    proc(std::move(child));
  }
}

void TqnClassEditor::ClearSubRows() {
  TqnPropertyEditor* grid = Grid();
  if (!grid) return;
  // Children of a child lie below it, so deleting them leaves the rows
  // above (still to be visited) where they were.
  for (int row = grid->RowCount() - 1; row >= 0; --row) {
    TqnEditor* e = row < grid->RowCount() ? grid->RowEditor(row) : nullptr;
    if (!e || e->Parent() != this) continue;
    if (auto* cls = dynamic_cast<TqnClassEditor*>(e)) cls->ClearSubRows();
    grid->DeleteRow(row);
  }
}

void TqnClassEditor::UpdateSubRows() {
  TqnPropertyEditor* grid = Grid();
  if (!grid) return;
  for (int row = grid->RowCount() - 1; row >= 0; --row) {
    TqnEditor* child = row < grid->RowCount() ? grid->RowEditor(row) : nullptr;
    if (!child || child->Parent() != this) continue;
    if (!GetObjValueAt(0)) {
      ClearSubRows();
      return;
    }
    if (child->Instances()) fillHeldObjects(*this, *child->Instances());
    if (auto* cls = dynamic_cast<TqnClassEditor*>(child)) cls->UpdateSubRows();
  }
}

// ---- component references ----

TqnPropertyAttribute TqnComponentEditor::GetAttributes() {
  const PropInfo* p = propInfo();
  if (p && p->writable()) return paValueList | paSortList | paSubProperties | paMultiSelect | paBit7;
  return paMultiSelect | paReadOnly;
}

AnsiString TqnComponentEditor::GetValue() {
  TObject* held = GetObjValueAt(0);
  if (!held) return {};
  if (auto* c = dynamic_cast<TComponent*>(held)) return AnsiString(c->Name());
  return AnsiString(held->ClassName());
}

void TqnComponentEditor::GetValues(const TqnGetValueProc& proc) {
  const ClassInfo* cls = propertyClass(propInfo());
  if (Grid() && cls) Grid()->EnumComponentNames(*cls, proc);
}

void TqnComponentEditor::SetValue(const AnsiString& text) {
  TComponent* target = nullptr;
  if (!text.empty() && Grid()) {
    target = Grid()->FindComponentByName(text.bytes());
    const ClassInfo* cls = propertyClass(propInfo());
    // A name of no component, or of one the property cannot hold, does not
    // convert: nothing is written.
    if (!target || (cls && !target->InheritsFrom(*cls))) RefuseValue();
  }
  SetObjValue(target);
  UpdateSubRows();
  Modified();
}

// ---- fonts ----

bool TqnFontEditor::AllEqual() {
  try {
    auto* first = dynamic_cast<TFont*>(GetObjValueAt(0));
    if (!first) return true;
    for (int i = 1; i < instanceCount(); ++i) {
      auto* other = dynamic_cast<TFont*>(GetObjValueAt(i));
      if (!other) return false;
      if (other->Charset() != first->Charset() || other->Color() != first->Color() ||
          other->Height() != first->Height() || other->Name() != first->Name() ||
          other->Pitch() != first->Pitch() || other->Size() != first->Size() || other->Style() != first->Style())
        return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TqnFontEditor::Edit() {
  TqnPropertyEditor* grid = Grid();
  auto* first = dynamic_cast<TFont*>(GetObjValueAt(0));
  if (grid && first) {
    TFont chosen;
    chosen.Assign(*first);
    if (grid->GetDialogs().ExecuteFont(chosen)) SetObjValue(&chosen);
  }
  // The grid refreshes whether the dialog was confirmed or not.
  Modified();
}

// ---- string lists and pictures ----

namespace {

// Edits a copy of the first object's T in a dialog and copies it back on OK.
template <class T, class Ask>
void editFirst(TqnEditor& editor, Ask ask) {
  TqnPropertyEditor* grid = editor.Grid();
  auto* target = dynamic_cast<T*>(editor.GetObjValueAt(0));
  if (!grid || !target) return;
  T copy;
  copy.Assign(*target);
  try {
    if (!ask(grid->GetDialogs(), copy)) return;
    target->Assign(copy);
  } catch (const Exception& e) {
    // The dialog's failures are its own business; the object is unchanged
    // or fully taken over.
    grid->GetDialogs().ShowMessage(e.message());
    return;
  }
  editor.Modified();
}

}  // namespace

void TqnStringsEditor::Edit() {
  editFirst<TStrings>(*this, [](Dialogs& d, TStrings& lines) { return d.EditStrings(lines); });
}

void TqnPictureEditor::Edit() {
  editFirst<TPicture>(*this, [](Dialogs& d, TPicture& picture) { return d.EditPicture(picture); });
}

}  // namespace clavo::designlib
