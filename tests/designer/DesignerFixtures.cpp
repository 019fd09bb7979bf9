/*
 * Test helpers for the designer: the fake services register the keyboard and designer classes and
 * build the inspector only on first request, and DesignerTest drives a 400 by 300 document through
 * its mouse, with tools set on the services before a drag.
 */
#include "DesignerFixtures.h"

#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"

namespace clavo::designer::testing {

using namespace clavo::model;

FakeServices::FakeServices() : systemDefaults(std::make_unique<TqnKBDefaults>(nullptr)) {
  // services_ is declared before doc_ in DesignerTest, so the classes are registered before any
  // document is built.
  RegisterKeyboardClasses();
  RegisterDesignerClasses();
}

FakeServices::~FakeServices() = default;

ObjectInspector& FakeServices::PropEditor() {
  if (!inspector) inspector = std::make_unique<ObjectInspector>(inspectorProps, inspectorEvents);
  return *inspector;
}

DesignerTest::DesignerTest() : doc_(std::make_unique<KeyboardDocument>(services_, 400, 300)) {
  // Snapping is off so drawn bands keep their exact coordinates; snapping tests turn it back on.
  doc_->GetKeyboard()->SetSnapToGrid(false);
}

DesignerTest::~DesignerTest() { doc_.reset(); }

void DesignerTest::drag(Point from, Point to, TShiftState shift) {
  doc_->Mouse().MouseDown(TMouseButton::mbLeft, shift | ssLeft, from);
  // Integer steps at each quarter end exactly on the target: x from 10 to 60 passes 22, 35, 47,
  // 60.
  for (int i = 1; i <= 4; ++i)
    doc_->Mouse().MouseMove(shift | ssLeft, {from.X + (to.X - from.X) * i / 4, from.Y + (to.Y - from.Y) * i / 4});
  // The release carries no ssLeft, as the button is up by then.
  doc_->Mouse().MouseUp(TMouseButton::mbLeft, shift, to);
}

void DesignerTest::click(Point at, TShiftState shift) {
  doc_->Mouse().MouseDown(TMouseButton::mbLeft, shift | ssLeft, at);
  doc_->Mouse().MouseUp(TMouseButton::mbLeft, shift, at);
}

TControl* DesignerTest::draw(TDesignTool tool, Rect band) {
  services_.tool = tool;
  drag({band.Left, band.Top}, {band.Right, band.Bottom});
  const auto sel = doc_->Selection().Objects();
  // Null unless the drag left exactly one object selected.
  return sel.size() == 1 ? sel[0] : nullptr;
}

void TypeInRow(designlib::TqnPropertyEditor& grid, const std::string& row, const std::string& text) {
  const int r = grid.FindRow(row);
  ASSERT_GE(r, 0) << row;
  grid.SetCurrent(r, 1);
  grid.EditText(AnsiString(text));
  grid.PressEnter();
}

std::vector<std::string> namesOf(const std::vector<TControl*>& objects) {
  std::vector<std::string> out;
  for (TControl* c : objects) out.push_back(c->Name());
  return out;
}

}  // namespace clavo::designer::testing
