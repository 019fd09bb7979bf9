#include <gtest/gtest.h>

#include <type_traits>

#include "StreamFixtures.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::model::testing;

namespace {

class Widget : public TComponent {
  CLAVO_CLASS()
 public:
  explicit Widget(TComponent* owner) : TComponent(owner) { HearRemovals(); }
  int Size = 1;
  std::vector<std::pair<TComponent*, TOperation>> notices;
  void Notification(TComponent* c, TOperation op) override {
    notices.emplace_back(c, op);
    TComponent::Notification(c, op);
  }
};

const ClassInfo& Widget::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<Widget>("TWidget", &TComponent::staticClassInfo())
                                    .creatable()
                                    .integer("Size", [](const Widget& w) { return w.Size; },
                                             [](Widget& w, int64_t v) { w.Size = int(v); })
                                    .defaultValue(1)
                                    .build();
  return info;
}

class BigWidget : public Widget {
  CLAVO_CLASS()
 public:
  using Widget::Widget;
  bool Flag = false;
};

const ClassInfo& BigWidget::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<BigWidget>("TBigWidget", &Widget::staticClassInfo())
                                    .creatable()
                                    .boolean("Flag", [](const BigWidget& w) { return w.Flag; },
                                             [](BigWidget& w, int64_t v) { w.Flag = v != 0; })
                                    .republish("Size")
                                    .defaultValue(4)
                                    .build();
  return info;
}

TEST(ObjectFramework, TablesStartWithNameAndTagAndKeepInheritedPositions) {
  const ClassInfo& info = BigWidget::staticClassInfo();
  ASSERT_EQ(info.props.size(), 4u);
  EXPECT_EQ(info.props[0].name, "Name");
  EXPECT_EQ(info.props[1].name, "Tag");
  EXPECT_EQ(info.props[2].name, "Size");
  EXPECT_EQ(*info.props[2].defaultValue, 4);  // re-published: new default, old place
  EXPECT_EQ(info.props[3].name, "Flag");
  EXPECT_EQ(*Widget::staticClassInfo().findProp("size")->defaultValue, 1);
  EXPECT_TRUE(info.inheritsFrom(TComponent::staticClassInfo()));
  EXPECT_TRUE(info.inheritsFrom("twidget"));
}

TEST(ObjectFramework, NamesAreValidatedAndUniqueWithinTheOwner) {
  Widget owner(nullptr);
  auto* a = new Widget(&owner);
  a->SetName("Key1");
  auto* b = new Widget(&owner);
  try {
    b->SetName("KEY1");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.message(), "A component named KEY1 already exists");
  }
  try {
    b->SetName("1Key");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.message(), "'1Key' is not a valid component name");
  }
  a->SetName("key1");  // a case change of its own name is fine
  EXPECT_EQ(owner.FindComponent("KEY1"), a);
  for (const char* ok : {"", "_x", "a1_b"}) EXPECT_TRUE(isValidComponentName(ok)) << ok;
  for (const char* bad : {"1a", "a-b", "a b", "\xE9"}) EXPECT_FALSE(isValidComponentName(bad)) << bad;
}

// The non-failing rename refuses exactly what SetName refuses and then
// leaves the name and the owner's lookup as they were.
TEST(ObjectFramework, TrySetNameTakesOnlyNamesSetNameTakes) {
  Widget owner(nullptr);
  auto* a = new Widget(&owner);
  a->SetName("Key1");
  auto* b = new Widget(&owner);
  b->SetName("Key2");
  const struct {
    const char* name;
    bool taken;
    const char* after;
  } cases[] = {{"KEY1", false, "Key2"}, {"1Key", false, "Key2"}, {"key2", true, "key2"}, {"Key3", true, "Key3"}};
  for (const auto& c : cases) {
    EXPECT_EQ(b->TrySetName(c.name), c.taken) << c.name;
    EXPECT_EQ(b->Name(), c.after) << c.name;
  }
  EXPECT_EQ(owner.FindComponent("key1"), a);
  EXPECT_EQ(owner.FindComponent("KEY3"), b);
  EXPECT_EQ(owner.FindComponent("Key2"), nullptr);
}

// Adopting into an owner with no components takes the donor's name index
// whole; into one with components it indexes each newcomer. Either way every
// name is found, still checked for uniqueness, and forgotten on removal.
TEST(ObjectFramework, AdoptedComponentsAreFoundByNameAndLeaveTheDonor) {
  for (bool receiverHasComponents : {false, true}) {
    SCOPED_TRACE(receiverHasComponents);
    Widget donor(nullptr), receiver(nullptr);
    if (receiverHasComponents) (new Widget(&receiver))->SetName("Own");
    std::vector<Widget*> moved;
    for (const char* name : {"Key1", "Key2", ""}) {
      moved.push_back(new Widget(&donor));
      moved.back()->SetName(name);
    }
    receiver.AdoptComponents(donor);
    EXPECT_EQ(donor.ComponentCount(), 0);
    EXPECT_EQ(donor.FindComponent("Key1"), nullptr);
    EXPECT_EQ(receiver.ComponentCount(), receiverHasComponents ? 4 : 3);
    EXPECT_EQ(receiver.FindComponent("KEY1"), moved[0]);
    EXPECT_EQ(receiver.FindComponent("key2"), moved[1]);
    EXPECT_EQ(receiver.FindComponent("Own") != nullptr, receiverHasComponents);
    EXPECT_THROW(moved[2]->SetName("Key1"), EComponentError);
    (new Widget(&donor))->SetName("Key1");  // the donor's names are free again
    delete moved[0];
    EXPECT_EQ(receiver.FindComponent("Key1"), nullptr);
    moved[2]->SetName("Key1");
    EXPECT_EQ(receiver.FindComponent("Key1"), moved[2]);
  }
}

TEST(ObjectFramework, DestructionNoticesAndWeakReferences) {
  auto owner = std::make_unique<Widget>(nullptr);
  auto* a = new Widget(owner.get());
  auto* watcher = new Widget(owner.get());
  Widget outsider(nullptr);
  outsider.FreeNotification(a);
  WeakRef<TComponent> ref(a);
  bool heard = false;
  a->AddDestroyHandler([&](TComponent* c) { heard = c == a; });
  delete a;
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(heard);
  EXPECT_EQ(owner->ComponentCount(), 1);
  auto removed = [&](Widget& w) {
    for (auto& n : w.notices)
      if (n.first == a && n.second == TOperation::opRemove) return true;
    return false;
  };
  EXPECT_TRUE(removed(*owner));
  EXPECT_TRUE(removed(*watcher));
  EXPECT_TRUE(removed(outsider));

  // Destroying the owner frees what it owns.
  WeakRef<TComponent> watcherRef(watcher);
  owner.reset();
  EXPECT_EQ(watcherRef.get(), nullptr);
}

// Components removed in any order, by destruction or by a change of
// owner, leave the others in their order, counted and found by name.
TEST(ObjectFramework, RemovalsInAnyOrderKeepTheOthersInOrder) {
  TComponent root(nullptr), other(nullptr);
  std::vector<TComponent*> c;
  for (int i = 0; i < 6; ++i) {
    c.push_back(new TComponent(&root));
    c.back()->SetName("C" + std::to_string(i));
  }
  auto names = [](const TComponent& owner) {
    std::string out;
    for (int i = 0; i < owner.ComponentCount(); ++i) out += owner.Components(i)->Name() + " ";
    return out;
  };
  delete c[1];
  other.InsertComponent(c[4]);
  delete c[5];
  EXPECT_EQ(names(root), "C0 C2 C3 ");
  EXPECT_EQ(root.FindComponent("C4"), nullptr);
  (new TComponent(&root))->SetName("C6");
  delete c[0];
  EXPECT_EQ(names(root), "C2 C3 C6 ");
  EXPECT_EQ(root.components().size(), 3u);
  delete c[3];
  other.AdoptComponents(root);
  EXPECT_EQ(names(other), "C4 C2 C6 ");
  EXPECT_EQ(root.ComponentCount(), 0);
  delete c[2];
  EXPECT_EQ(names(other), "C4 C6 ");
}

// A component that hears removals hears those of its owner's owner's
// components too, through its owner, also after a move between owners.
TEST(ObjectFramework, RemovalNoticesReachListenersOwnedDeeper) {
  TComponent root(nullptr), elsewhere(nullptr);
  auto* holder = new TComponent(&root);
  auto* listener = new Widget(&elsewhere);
  holder->InsertComponent(listener);
  auto* doomed = new TComponent(&root);
  delete doomed;
  ASSERT_FALSE(listener->notices.empty());
  EXPECT_EQ(listener->notices.back(), std::make_pair(static_cast<TComponent*>(doomed), TOperation::opRemove));
  // Moved out, it no longer hears of the root's components.
  elsewhere.InsertComponent(listener);
  const size_t heard = listener->notices.size();
  delete new TComponent(&root);
  EXPECT_EQ(listener->notices.size(), heard);
}

TEST(ObjectFramework, ClassRegistryFindsByNameWithoutCase) {
  RegisterClass(Widget::staticClassInfo());
  EXPECT_EQ(GetClass("TWIDGET"), &Widget::staticClassInfo());
  try {
    FindClass("TGadget");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.message(), "Class TGadget not found");
  }
  std::unique_ptr<TObject> made(GetClass("TWidget")->create(nullptr));
  EXPECT_EQ(made->ClassName(), "TWidget");
}

TEST(ObjectFramework, GenericAccessThroughTheTable) {
  registerTestClasses();
  TTestRoot root(nullptr);
  const ClassInfo& info = root.classInfo();
  info.findProp("Shade")->setOrd(root, shDark);
  info.findProp("Caption")->setStr(root, "Hi"_ansi);
  EXPECT_EQ(root.Shade, shDark);
  EXPECT_EQ(info.findProp("Caption")->getStr(root), "Hi"_ansi);
  EXPECT_EQ(info.findProp("Bevel")->getObj(root), &root.Bevel);
  EXPECT_EQ(info.findProp("Shade")->type->enumName(2), "nil");
  EXPECT_EQ(info.findProp("Color")->type->identMap->nameOf(int32_t(0x8000000F)).value(), "clBtnFace");
  EXPECT_FALSE(info.findProp("Name")->isStored(root));
  bool clicked = false;
  root.OnClick = TNotifyEvent(&root, [&](TObject*) { clicked = true; });
  MethodValue v = info.findProp("OnClick")->getMethod(root);
  EXPECT_TRUE(v.assigned());
  TTestRoot other(nullptr);
  info.findProp("OnClick")->setMethod(other, v);
  other.OnClick(&other);
  EXPECT_TRUE(clicked);
}

// Code-page text and plain strings do not pass for each other: text
// properties and text lines take and give AnsiString, and a std::string
// becomes one only by name.
static_assert(!std::is_convertible_v<std::string, AnsiString>);
static_assert(!std::is_convertible_v<std::string_view, AnsiView>);
static_assert(!std::is_convertible_v<AnsiString, std::string>);
static_assert(std::is_invocable_v<decltype(PropInfo::setStr), TObject&, const AnsiString&>);
static_assert(!std::is_invocable_v<decltype(PropInfo::setStr), TObject&, const std::string&>);
static_assert(!std::is_convertible_v<std::invoke_result_t<decltype(PropInfo::getStr), const TObject&>, std::string>);
static_assert(std::is_invocable_v<decltype(&TStrings::Add), TStrings&, AnsiString>);
static_assert(!std::is_invocable_v<decltype(&TStrings::Add), TStrings&, std::string>);
static_assert(!std::is_invocable_v<decltype(&TStrings::SetText), TStrings&, std::string>);
static_assert(!std::is_convertible_v<decltype(std::declval<const TStrings&>().Text()), std::string>);

// A table of many properties whose accessors carry state of their own (a
// text, freed with the table): every name is found in any case at its
// place, names that are not there are not, and each accessor calls its own
// callable; accessors of another kind are empty and refuse calls.
TEST(ObjectFramework, ManyPropertiesAreFoundWithoutCaseAndCallTheirOwnAccessors) {
  ClassBuilder<Widget> builder("TManyWidget", &Widget::staticClassInfo());
  constexpr int kCount = 60;
  for (int i = 0; i < kCount; ++i) {
    const std::string tag = "value of property number " + std::to_string(i);
    builder.integer("Prop" + std::to_string(i), [i, tag](const Widget&) { return int(tag.size()) * 1000 + i; },
                    [i, tag](Widget& w, int64_t v) { w.Size = int(v) + i; });
  }
  builder.unpublish("Prop7");
  const ClassInfo info = builder.build();
  Widget w(nullptr);
  for (int i = 0; i < kCount; ++i) {
    const std::string name = "Prop" + std::to_string(i);
    const PropInfo* p = info.findProp(i % 2 ? upperCase(name) : lowerCase(name));
    if (i == 7) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->name, name);
    EXPECT_EQ(&info.props[size_t(p->index)], p);
    const int tagSize = int(("value of property number " + std::to_string(i)).size());
    EXPECT_EQ(p->getOrd(w), tagSize * 1000 + i);
    p->setOrd(w, 100);
    EXPECT_EQ(w.Size, 100 + i);
    EXPECT_FALSE(p->getStr);
    EXPECT_THROW(p->getStr(w), std::bad_function_call);
  }
  for (const char* missing : {"", "Prop", "Prop60", "Prop1x", "Prop 1", "Size2", "Nam"})
    EXPECT_EQ(info.findProp(missing), nullptr) << missing;
  EXPECT_EQ(info.findProp("SIZE")->getOrd(w), w.Size);  // inherited entries are indexed too
}

TEST(ObjectFramework, EventsCopyTheirHandlerAndTakeValuesOfTheirOwnSignatureOnly) {
  int calls = 0;
  TNotifyEvent a(&calls, [&](TObject*) { ++calls; });
  TNotifyEvent b = a;
  a.clear();
  EXPECT_FALSE(a);
  b(nullptr);
  EXPECT_EQ(calls, 1);  // the copy kept its own handler
  TNotifyEvent c;
  c = b;
  b = TNotifyEvent();
  c(nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(c.data(), &calls);

  // A value of the same signature without a handler unsets the event but
  // keeps its provider; one of another signature clears both.
  MethodValue unset{&calls, std::any(TNotifyEvent::Handler())};
  c.fromValue(unset);
  EXPECT_FALSE(c);
  EXPECT_EQ(c.data(), &calls);
  c = TNotifyEvent(&calls, [&](TObject*) { ++calls; });
  c.fromValue(TPosEvent(&calls, [](TObject*, int, int) {}).toValue());
  EXPECT_FALSE(c);
  EXPECT_EQ(c.data(), nullptr);
}

TEST(ObjectFramework, AssignCopiesAndAssigningToItselfChangesNothing) {
  TStrings lines;
  lines.SetText("a\r\nb\nc"_ansi);
  EXPECT_EQ(lines.lines(), (std::vector<AnsiString>{"a"_ansi, "b"_ansi, "c"_ansi}));
  lines.Assign(lines);
  EXPECT_EQ(lines.Count(), 3);
  TFont f;
  f.SetSize(12);
  EXPECT_EQ(f.Height(), -16);
  f.SetSize(-1610612736);  // pixel height -2^31: its negation wraps
  EXPECT_EQ(f.Height(), INT32_MIN);
  f.SetSize(12);
  TFont g;
  g.Assign(f);
  EXPECT_TRUE(g == f);
  TPicture p;
  try {
    p.Assign(f);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.message(), "Cannot assign a TFont to a TPicture");
  }
}

}  // namespace
