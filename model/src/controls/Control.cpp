/*
 * Runs the control tree: property tables for loading and saving, parent and child links, paint
 * order and repainting. A windowed control keeps its children in two lists (controls_ and
 * winControls_), each ordered bottom to top; windowed children are painted after the others and
 * hit-tested before them. Position, visibility, color and order changes all repaint through
 * invalidateArea, which converts a child's bounds into root coordinates and hands them to the
 * root's window host. SetChildrenOrder reorders each list from a set of requested places and
 * repaints only the listed children that moved.
 */
#include "clavo/model/controls/Control.h"

#include <algorithm>
#include <iterator>

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/TranslatedCanvas.h"

namespace clavo::model {

namespace {
// An integer type spanning the full int32 range, built once on first use and shared by every
// TControl class table.
const TypeInfo& typeHelpContext() {
  static const TypeInfo t = makeIntegerType("THelpContext", INT32_MIN, INT32_MAX);
  return t;
}
}  // namespace

const ClassInfo& TControl::staticClassInfo() {
  // Cursor, HelpType and HelpContext carry declared defaults, so a writer leaves them out when
  // they hold 0, htContext and 0, and the reader's reset restores those values.
  static const ClassInfo info =
      ClassBuilder<TControl>("TControl", &TComponent::staticClassInfo())
          .integer("Left", &TControl::Left, &TControl::SetLeft)
          .integer("Top", &TControl::Top, &TControl::SetTop)
          .integer("Width", &TControl::Width, &TControl::SetWidth)
          .integer("Height", &TControl::Height, &TControl::SetHeight)
          .ordinal("Cursor", typeCursor(), &TControl::Cursor, &TControl::SetCursor)
          .defaultValue(0)
          .string("Hint", &TControl::Hint, &TControl::SetHint)
          .ordinal("HelpType", typeHelpType(), &TControl::HelpType, &TControl::SetHelpType)
          .defaultValue(htContext)
          .string("HelpKeyword", &TControl::HelpKeyword, &TControl::SetHelpKeyword)
          .ordinal("HelpContext", typeHelpContext(), &TControl::HelpContext, &TControl::SetHelpContext)
          .defaultValue(0)
          .build();
  return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  Destroying();
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Setting the same bounds again neither repaints nor calls Resized.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Invalidating before and after the change repaints both the old area and the new one.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Resized();
  Invalidate();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // Walks up from the new parent, so it also refuses any descendant of this control, which would
  // otherwise close a loop in the parent chain.
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  for (TWinControl* p = parent; p; p = p->Parent())
    if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* parent) {
  // A parent that is not a TWinControl is ignored, leaving the current parent in place.
  if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  // invalidateArea does nothing for a hidden control, so hiding must repaint before visible_ is
  // cleared, and showing must repaint after it is set.
  if (!v) Invalidate();
  visible_ = v;
  if (v) Invalidate();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  parentColor_ = false;
  Invalidate();
}

Point TControl::OriginInRoot() const {
  Point p{0, 0};
  // The root's own Left and Top are never added, because the loop stops at the control without a
  // parent. The sums saturate instead of overflowing.
  for (const TControl* c = this; c && c->parent_; c = c->parent_) {
    p.X = saturatedSum(p.X, c->left_);
    p.Y = saturatedSum(p.Y, c->top_);
  }
  return p;
}

void TControl::Invalidate() { invalidateArea(); }

void TControl::invalidateArea() {
  if (!visible_ || !parent_) return;
  Point o = parent_->OriginInRoot();
  TWinControl* root = parent_;
  while (root->Parent()) root = root->Parent();
  // Only the root's visibility is checked here. The bounds are relative to the parent, so they are
  // shifted by the parent's origin in the root.
  if (root->WindowHost() && root->Showing()) root->WindowHost()->invalidate(BoundsRect().offsetBy(o.X, o.Y));
}

void TControl::SetZOrderPosition(int position) {
  if (!parent_) return;
  auto& group = parent_->groupOf(this);
  auto it = std::find(group.begin(), group.end(), this);
  if (it == group.end()) return;
  group.erase(it);
  // Clamped against the group after this control was removed. For example, 10 in a group of 3
  // becomes 2, the top.
  position = std::clamp(position, 0, int(group.size()));
  group.insert(group.begin() + position, this);
  Invalidate();
}

void TControl::BringToFront() {
  // Passes the group size counted with this control still in it, which the clamp turns into the
  // last index.
  if (parent_) SetZOrderPosition(int(parent_->groupOf(this).size()));
}

void TControl::SendToBack() { SetZOrderPosition(0); }

void TControl::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  // Accepted on reading, never written.
  filer.DefineProperty("IsControl", [](TReader& r) { r.ReadBoolean(); }, nullptr, false);
}

const ClassInfo& TWinControl::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TWinControl>("TWinControl", &TControl::staticClassInfo()).build();
  return info;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Children are detached, not freed: each keeps living without a parent.
TWinControl::~TWinControl() {
  Destroying();
  if (Parent()) Parent()->RemoveControl(this);
  for (TControl* c : controls()) c->parent_ = nullptr;
  controls_.clear();
  winControls_.clear();
}

std::vector<TControl*> TWinControl::controls() const {
  std::vector<TControl*> all(controls_);
  // Non-windowed children come first, so windowed ones are painted over them.
  all.insert(all.end(), winControls_.begin(), winControls_.end());
  return all;
}

void TWinControl::InsertControl(TControl* control) {
  if (control->parent_ == this) return;
  if (control->parent_) control->parent_->RemoveControl(control);
  // A new control goes on top of its group.
  groupOf(control).push_back(control);
  control->parent_ = this;
  if (control->parentColor_) control->color_ = GetColor();
  control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  if (control->parent_ != this) return;
  // No virtual calls here: the control may be half destroyed.
  control->invalidateArea();
  // Searched from the top down: children mostly go in the reverse order of
  // their coming (an owner frees its components last first), so removing
  // all of many children stays linear.
  for (auto* group : {&controls_, &winControls_}) {
    // Reverse iterator's base is one past the element, hence std::next before erasing.
    auto it = std::find(group->rbegin(), group->rend(), control);
    if (it != group->rend()) {
      group->erase(std::next(it).base());
      break;
    }
  }
  control->parent_ = nullptr;
}

TControl* TWinControl::ControlAtPos(Point p) const {
  // Searches windowed children first and each list from the top down, mirroring paint order. p is
  // in this control's client coordinates.
  for (auto group : {&winControls_, &controls_})
    for (auto it = group->rbegin(); it != group->rend(); ++it) {
      TControl* c = *it;
      if (c->Visible() && c->BoundsRect().contains(p)) return c;
    }
  return nullptr;
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // Only children owned by root are reported, in paint order.
  for (TControl* c : controls())
    if (c->Owner() == root) proc(c);
}

namespace {

// The listed children, sorted by address, for finding them among many
// siblings without a table. A child listed again is dropped from `listed`
// (its first place holds).
std::vector<const TControl*> dropRepeats(std::vector<TWinControl::ChildPlace>& listed) {
  std::vector<std::pair<const TControl*, size_t>> byChild;
  byChild.reserve(listed.size());
  for (size_t k = 0; k < listed.size(); ++k) byChild.emplace_back(listed[k].child, k);
  // Pairs sort by child and then by index, so each child's earliest listing comes first and is the
  // one kept.
  std::sort(byChild.begin(), byChild.end());
  std::vector<const TControl*> children;
  std::vector<bool> repeated(listed.size(), false);
  for (const auto& [child, k] : byChild) {
    if (!children.empty() && children.back() == child)
      repeated[k] = true;
    else
      children.push_back(child);
  }
  std::vector<TWinControl::ChildPlace> firsts;
  for (size_t k = 0; k < listed.size(); ++k)
    if (!repeated[k]) firsts.push_back(listed[k]);
  listed.swap(firsts);
  return children;
}

// The group with the listed children at their places (in ascending order)
// and the others, in their order, in the places left.
std::vector<TControl*> withPlaces(const std::vector<TControl*>& group,
                                  const std::vector<TWinControl::ChildPlace>& listed,
                                  const std::vector<const TControl*>& sortedListed) {
  auto isListed = [&](const TControl* c) { return std::binary_search(sortedListed.begin(), sortedListed.end(), c); };
  std::vector<TControl*> result;
  result.reserve(group.size());
  auto next = listed.begin();
  auto other = group.begin();
  for (size_t slot = 0; slot < group.size(); ++slot) {
    while (other != group.end() && isListed(*other)) ++other;
    // A listed child takes this slot once its place is reached or no unlisted child is left. For
    // group [A,B] with A listed at place 5, B fills slot 0 and A slot 1.
    const bool listedHere = next != listed.end() && (next->place <= int(slot) || other == group.end());
    result.push_back(listedHere ? (next++)->child : *other++);
  }
  return result;
}

// Whether the group already has the listed children (in ascending order of
// their places) where withPlaces would put them: each goes to its place,
// but above the one listed before it and no higher than the others below
// it leave room for. Found without a set of the listed children, since a
// child listed twice cannot stand at two places.
bool standInPlace(const std::vector<TControl*>& group, const std::vector<TWinControl::ChildPlace>& listed) {
  if (listed.size() > group.size()) return false;
  const int64_t others = int64_t(group.size() - listed.size());
  int64_t slot = -1;
  for (size_t k = 0; k < listed.size(); ++k) {
    // Each listed child must sit just above the previous one and no higher than the remaining
    // unlisted children allow. For [D,A,B,C] with D at place 0: others=3, slot=max(0,min(0,3))=0,
    // and group[0] is D.
    slot = std::max(slot + 1, std::min<int64_t>(listed[k].place, others + int64_t(k)));
    if (group[size_t(slot)] != listed[k].child) return false;
  }
  return true;
}

}  // namespace

void TWinControl::SetChildrenOrder(std::vector<ChildPlace> places) {
  // A stable sort keeps requests with equal places in the order given.
  std::stable_sort(places.begin(), places.end(),
                   [](const ChildPlace& a, const ChildPlace& b) { return a.place < b.place; });
  for (std::vector<TControl*>* group : {&controls_, &winControls_}) {
    std::vector<ChildPlace> listed;
    for (const ChildPlace& p : places)
      if (p.child && p.child->parent_ == this && &groupOf(p.child) == group) listed.push_back(p);
    // An order that is already in place is left untouched, and nothing is repainted.
    if (listed.empty() || standInPlace(*group, listed)) continue;
    const std::vector<const TControl*> sortedListed = dropRepeats(listed);
    std::vector<TControl*> result = withPlaces(*group, listed, sortedListed);
    std::vector<TControl*> moved;
    // Only listed children that land at a new index are repainted.
    for (size_t k = 0; k < result.size(); ++k)
      if (result[k] != (*group)[k] && std::binary_search(sortedListed.begin(), sortedListed.end(), result[k]))
        moved.push_back(result[k]);
    group->swap(result);
    for (TControl* c : moved) c->Invalidate();
  }
}

void TWinControl::SetChildOrder(TComponent* child, int order) {
  // A child that is not a TControl of this control is ignored.
  if (auto* c = dynamic_cast<TControl*>(child); c && c->Parent() == this) c->SetZOrderPosition(order);
}

void TWinControl::DefineProperties(TFiler& filer) {
  TControl::DefineProperties(filer);
  // Client size at design time: read and ignored, never written by the model.
  filer.DefineProperty(
      "DesignSize",
      [](TReader& r) {
        // Consumes a list of exactly two integers; anything else fails the read.
        r.ReadListBegin();
        r.ReadInteger();
        r.ReadInteger();
        r.ReadListEnd();
      },
      nullptr, false);
}

void TWinControl::Invalidate() {
  // The root has no parent to repaint through, so it invalidates its whole client area on its own
  // window host.
  if (!Parent()) {
    if (host_ && Visible()) host_->invalidate(ClientRect());
    return;
  }
  TControl::Invalidate();
}

void TWinControl::PaintTree(Canvas& canvas) {
  Paint(canvas);
  for (TControl* c : controls()) {
    if (!c->Visible()) continue;
    Rect b = c->BoundsRect();
    // The child canvas is moved to the child's top-left and clipped to its size, so each child
    // paints in its own coordinates.
    TranslatedCanvas child(canvas, Point{b.Left, b.Top}, Rect{0, 0, b.width(), b.height()});
    if (auto* w = dynamic_cast<TWinControl*>(c))
      w->PaintTree(child);
    else
      c->Paint(child);
  }
}

const ClassInfo& TGraphicControl::staticClassInfo() {
  // No properties are added beyond TControl's.
  static const ClassInfo info =
      ClassBuilder<TGraphicControl>("TGraphicControl", &TControl::staticClassInfo()).build();
  return info;
}

const ClassInfo& TCustomControl::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TCustomControl>("TCustomControl", &TWinControl::staticClassInfo()).build();
  return info;
}

}  // namespace clavo::model
