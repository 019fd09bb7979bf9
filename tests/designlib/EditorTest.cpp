// Property editors as tables: value -> text and text -> value over real
// model objects (a key's bevel and colour, a label's font and lines, a key's
// type and page link) and a gadget class with the remaining kinds; drop-down
// values and row flags; texts that do not convert.
#include <gtest/gtest.h>

#include "DesignFixtures.h"
#include "clavo/designlib/editors/LibraryEditors.h"
#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designlib {
namespace {

using namespace model;

// The kinds the keyboard classes do not publish: byte, char, float, variant.
class TGadget : public TComponent {
 public:
  // Publishes the byte, char, float and variant kinds through ClassBuilder. The info is a
  // function-local static that is built once on first use, and the editor registry picks an editor
  // for each property by its published type.
  static const ClassInfo& staticClassInfo() {
    static const ClassInfo info = ClassBuilder<TGadget>("TGadget", &TComponent::staticClassInfo())
                                      .component()
                                      .creatable()
                                      .ordinal("Level", typeByte(), &TGadget::level, &TGadget::setLevel)
                                      .ordinal("Letter", typeChar(), &TGadget::letter, &TGadget::setLetter)
                                      .floating("Ratio", &TGadget::ratio, &TGadget::setRatio)
                                      .variant<com::Variant>("Extra", &TGadget::extra, &TGadget::setExtra)
                                      .build();
    return info;
  }
  const ClassInfo& classInfo() const override { return staticClassInfo(); }
  explicit TGadget(TComponent* owner) : TComponent(owner) {}

  int level() const { return level_; }
  void setLevel(int v) { level_ = v; }
  int letter() const { return letter_; }
  void setLetter(int v) { letter_ = v; }
  double ratio() const { return ratio_; }
  void setRatio(double v) { ratio_ = v; }
  com::Variant extra() const { return extra_; }
  void setExtra(const com::Variant& v) { extra_ = v; }

  // The fields are public so that tests can set and inspect the stored values directly, without
  // going through the published accessors.
  int level_ = 0, letter_ = 0;
  double ratio_ = 0;
  com::Variant extra_;
};

class EditorTest : public ::testing::Test {
 protected:
  // A page is added so that SelectPage has exactly one target, named Page1. The grid loads the
  // default editor registrations, records dialog requests and takes the keyboard as its root.
  void SetUp() override {
    s = testing::makeSmallKeyboard();
    page = new TqnKBPage(s.kb.get());
    page->SetName("Page1");
    page->SetParent(s.kb.get());
    grid.SetLoadDefaultEditors(true);
    grid.SetDialogs(&dialogs);
    grid.SetRoot(s.kb.get());
  }

  // An editor of the class the default registrations choose, on objects.
  TqnEditor& editorFor(std::vector<TObject*> objects, const std::string& prop) {
    // The list and the editor are fixture members, so the returned reference stays usable until
    // the next call replaces them.
    list = std::make_unique<TInstanceList>();
    for (TObject* o : objects) list->Add(o);
    // The registry picks the editor class from the first object's property. SetPropInfo,
    // SetInstances and SetGrid then bind that editor to every listed object.
    editor = grid.Editors().CreateEditor(*objects[0], prop);
    EXPECT_NE(editor, nullptr) << prop;
    editor->SetPropInfo(objects[0]->classInfo().findProp(prop));
    editor->SetInstances(list.get());
    editor->SetGrid(&grid);
    return *editor;
  }
  // Sets the text as the grid writes it; "!" + message when it fails.
  std::string set(TqnEditor& e, const std::string& text) {
    try {
      e.SetValue(AnsiString(text));
      // The value is read back so that the case compares the normalized text; for example "$10"
      // comes back as "16".
      return e.GetValue().bytes();
    } catch (const Exception& ex) {
      // SetValue reports a text it cannot convert by throwing, and the message becomes the
      // expected "!" form.
      return "!" + ex.message();
    }
  }
  std::vector<std::string> values(TqnEditor& e) {
    std::vector<std::string> out;
    // GetValues reports each drop-down entry through the callback, in order.
    e.GetValues([&](const AnsiString& v) { out.push_back(v.bytes()); });
    return out;
  }

  testing::SmallKeyboard s;
  TqnKBPage* page = nullptr;
  TqnPropertyEditor grid;
  RecordingDialogs dialogs;
  std::unique_ptr<TInstanceList> list;
  std::unique_ptr<TqnEditor> editor;
};

TEST_F(EditorTest, TextsConvertBothWaysForEveryKind) {
  TGadget gadget(nullptr);
  TqnKBLabel* label = s.caption;
  struct Case {
    TObject* object;
    const char* prop;
    const char* editorClass;
    const char* text;
    const char* shown;  // GetValue afterwards, or "!" + the error
  };
  const Case cases[] = {
      // numbers; a value out of the type's range clamps to the bound passed
      {s.key3, "pLeft", "TqnIntEditor", "$10", "16"},
      {s.key3, "pLeft", "TqnIntEditor", "-12", "-12"},
      {s.key3, "pLeft", "TqnIntEditor", "abc", "!'abc' is not a valid integer value"},
      // code-page text ("\xE9" is e acute) reaches the message as UTF-8
      {s.key3, "pLeft", "TqnIntEditor", "\xE9", "!'\xC3\xA9' is not a valid integer value"},
      {&gadget, "Level", "TqnByteEditor", "300", "255"},
      {&gadget, "Level", "TqnByteEditor", "-1", "0"},
      {s.key3->ReleasedBevel(), "OuterWidth", "TqnIntEditor", "3", "3"},
      // characters
      {&gadget, "Letter", "TqnCharEditor", "A", "A"},
      {&gadget, "Letter", "TqnCharEditor", "Abc", "A"},
      {&gadget, "Letter", "TqnCharEditor", "#9", "#9"},
      {&gadget, "Letter", "TqnCharEditor", " ", "#32"},
      {&gadget, "Letter", "TqnCharEditor", "", "#0"},
      {&gadget, "Letter", "TqnCharEditor", "#x", "!'x' is not a valid integer value"},
      {&gadget, "Letter", "TqnCharEditor", "#\xE9", "!'\xC3\xA9' is not a valid integer value"},
      // floats
      {&gadget, "Ratio", "TqnFloatEditor", "2.5", "2.5"},
      {&gadget, "Ratio", "TqnFloatEditor", "1e-3", "0.001"},
      {&gadget, "Ratio", "TqnFloatEditor", "x1", "!'x1' is not a valid floating point value"},
      {&gadget, "Ratio", "TqnFloatEditor", "1\xE9", "!'1\xC3\xA9' is not a valid floating point value"},
      // enumerations (Booleans too)
      {s.key3, "KeyType", "TqnEnumEditor", "ktshift", "ktShift"},
      {s.key3, "KeyType", "TqnEnumEditor", "ktOther", "!Invalid property value"},
      {s.key3->ReleasedBevel(), "Outer", "TqnEnumEditor", "bvLowered", "bvLowered"},
      {s.key3, "Repeating", "TqnEnumEditor", "TRUE", "True"},
      // sets
      {label->Font(), "Style", "TqnSetEditor", "[fsItalic, fsBold]", "[fsBold,fsItalic]"},
      {label->Font(), "Style", "TqnSetEditor", "[]", "[]"},
      {label->Font(), "Style", "TqnSetEditor", "[fsHuge]", "!Invalid property element: fsHuge"},
      // colours, by name and by number; a text that is neither fails
      {s.key3, "Color", "TqnColorEditor", "clred", "clRed"},
      {s.key3, "Color", "TqnColorEditor", "$00123456", "$00123456"},
      {s.key3, "Color", "TqnColorEditor", "255", "clRed"},
      {s.key3, "Color", "TqnColorEditor", "reddish", "!'reddish' is not a valid integer value"},
      {s.key3->ReleasedBevel(), "TopColor", "TqnColorEditor", "clBtnShadow", "clBtnShadow"},
      // cursors
      {s.key3, "Cursor", "TqnCursorEditor", "-22", "crSizeAll"},
      {s.key3, "Cursor", "TqnCursorEditor", "crHandPoint", "crHandPoint"},
      // strings
      {s.key3, "Hint", "TqnStrEditor", "Escape", "Escape"},
      {s.key3, "Hint", "TqnStrEditor", "\xE9t\xE9", "\xE9t\xE9"},
      // component references by name; an unknown name does not convert
      {s.key3, "SelectPage", "TqnComponentEditor", "page1", "Page1"},
      {s.key3, "SelectPage", "TqnComponentEditor", "", ""},
      {s.key3, "SelectPage", "TqnComponentEditor", "Nowhere", "!Invalid property value"},
      {s.key3, "SelectPage", "TqnComponentEditor", "Key1", "!Invalid property value"},
      // objects show their class and take no text
      {label, "Font", "TqnFontEditor", "whatever", "(TFont)"},
      {label, "Lines", "TqnClassEditor", "whatever", "(TStrings)"},
  };
  // Each case checks which editor class the defaults chose, then the text that GetValue shows
  // after the write.
  for (const Case& c : cases) {
    TqnEditor& e = editorFor({c.object}, c.prop);
    // This catches a registration that picks, for example, the plain integer editor for Level
    // instead of TqnByteEditor.
    EXPECT_STREQ(e.EditorClass().name, c.editorClass) << c.prop;
    std::string before = e.GetValue().bytes();
    std::string shown = set(e, c.text);
    EXPECT_EQ(shown, c.shown) << c.prop << " <- '" << c.text << "'";
    // A refused text must leave the property exactly as it was read before the write.
    if (shown.starts_with("!")) EXPECT_EQ(e.GetValue().bytes(), before) << c.prop << " changed by a bad text";
  }
}

TEST_F(EditorTest, VariantRowsKeepTheValueTypeAndTheTypeRowConverts) {
  TGadget gadget(nullptr);
  // The variant starts as a 4-byte integer. A text that parses as an integer keeps VT_I4, and one
  // that does not parse turns the variant into a string.
  gadget.extra_ = com::Variant(int32_t(5));
  TqnEditor& e = editorFor({&gadget}, "Extra");
  EXPECT_STREQ(e.EditorClass().name, "TqnVariantEditor");
  EXPECT_EQ(e.GetValue().bytes(), "5");
  e.SetValue("12"_ansi);
  EXPECT_EQ(gadget.extra_.vt(), com::VT_I4);
  e.SetValue("abc"_ansi);
  EXPECT_EQ(gadget.extra_.vt(), com::VT_BSTR);

  std::unique_ptr<TqnEditor> type;
  // The variant row unfolds into a Type child. If more than one child were reported, the last one
  // would be kept.
  e.GetProperties([&](std::unique_ptr<TqnEditor> child) { type = std::move(child); });
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->GetName(), "Type");
  EXPECT_EQ(type->GetValue().bytes(), "varOleStr");
  // The Type row offers 22 variant type names.
  EXPECT_EQ(values(*type).size(), 22u);
  type->SetValue("varInteger"_ansi);  // "abc" is no integer: nothing changes
  EXPECT_EQ(gadget.extra_.vt(), com::VT_BSTR);
  e.SetValue("7"_ansi);
  EXPECT_EQ(gadget.extra_.vt(), com::VT_BSTR);  // a string stays a string
  type->SetValue("varDouble"_ansi);
  EXPECT_EQ(gadget.extra_.vt(), com::VT_R8);
  // With "42" the same conversion to integer succeeds, so the type becomes VT_I4.
  gadget.extra_ = com::Variant(u"42");
  type->SetValue("varInteger"_ansi);
  EXPECT_EQ(gadget.extra_.vt(), com::VT_I4);
  EXPECT_EQ(type->GetValue().bytes(), "varInteger");
  EXPECT_EQ(set(*type, "varNothing"), "!Invalid property value");
}

TEST_F(EditorTest, DropDownValuesAndRowFlags) {
  struct Case {
    TObject* object;
    const char* prop;
    TqnPropertyAttribute attrs;
    size_t valueCount;
    const char* firstValue;
  };
  // Each row's flags, its drop-down count and its first entry. SelectPage lists only Page1, the
  // keyboard's only page.
  const Case cases[] = {
      {s.key3, "pLeft", 0x0090, 0, ""},
      {s.key3, "KeyType", 0x0093, 2, "ktNormal"},
      {s.key3, "Color", 0x0091, 52, "clBlack"},
      {s.key3, "Cursor", 0x0091, 22, "crDefault"},
      {s.caption->Font(), "Style", 0x00D4, 0, ""},
      {s.key3, "SelectPage", 0x0097, 1, "Page1"},
      {s.caption, "Font", 0x00DC, 0, ""},
      {s.caption, "Lines", 0x00D0, 0, ""},  // a list publishes nothing to unfold
      {s.key3, "Hint", 0x0090, 0, ""},
  };
  for (const Case& c : cases) {
    TqnEditor& e = editorFor({c.object}, c.prop);
    EXPECT_EQ(e.GetAttributes(), c.attrs) << c.prop;
    std::vector<std::string> v = values(e);
    EXPECT_EQ(v.size(), c.valueCount) << c.prop;
    // The first entry is checked only for rows that have a drop-down list.
    if (!v.empty()) EXPECT_EQ(v[0], c.firstValue) << c.prop;
  }
  // The colour list is the table's, ending with the window text colour.
  EXPECT_EQ(values(editorFor({s.key3}, "Color")).back(), "clWindowText");
}

TEST_F(EditorTest, SetElementsUnfoldAndWriteTheFirstObjectsSetToAll) {
  // A second label on Key3 gives a second font, so one Style row spans two fonts whose sets
  // differ.
  auto* other = new TqnKBLabel(s.key3);
  other->Font()->SetStyle(1 << model::fsUnderline);
  s.caption->Font()->SetStyle(1 << model::fsBold);
  TqnEditor& e = editorFor({s.caption->Font(), other->Font()}, "Style");
  EXPECT_FALSE(e.AllEqual());
  std::vector<std::unique_ptr<TqnEditor>> items;
  e.GetProperties([&](std::unique_ptr<TqnEditor> child) { items.push_back(std::move(child)); });
  // Four set elements unfold. Index 0 is fsBold, which the writes below show, and index 1 is
  // fsItalic.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1]->GetName(), "fsItalic");
  EXPECT_EQ(items[0]->GetValue().bytes(), "True");
  EXPECT_EQ(values(*items[0]), (std::vector<std::string>{"False", "True"}));
  // Setting one element takes the first object's set, which is bold, adds italic and writes the
  // result to every object. The other font therefore loses underline and becomes bold and italic.
  items[1]->SetValue("TRUE"_ansi);
  EXPECT_EQ(s.caption->Font()->Style(), (1 << model::fsBold) | (1 << model::fsItalic));
  EXPECT_EQ(other->Font()->Style(), (1 << model::fsBold) | (1 << model::fsItalic));
  // Clearing bold the same way leaves italic alone on both fonts.
  items[0]->SetValue("false"_ansi);
  EXPECT_EQ(other->Font()->Style(), 1 << model::fsItalic);
  // Only Boolean names convert, so "yes" is refused.
  EXPECT_EQ(set(*items[0], "yes"), "!Invalid property value");
}

TEST_F(EditorTest, SeveralObjectsCompareTheirValues) {
  s.key1->SetColor(colors::clRed);
  s.key2->SetColor(colors::clRed);
  EXPECT_TRUE(editorFor({s.key1, s.key2}, "Color").AllEqual());
  s.key2->SetColor(colors::clBlue);
  EXPECT_FALSE(editorFor({s.key1, s.key2}, "Color").AllEqual());

  // Fonts whose names differ only in letter case are not equal.
  auto* other = new TqnKBLabel(s.key3);
  // The same font name in upper case. Font comparison is case-sensitive, so the row is unequal
  // until Assign copies the whole font.
  other->Font()->SetName(AnsiString(clavo::upperCase(s.caption->Font()->Name().bytes())));
  EXPECT_FALSE(editorFor({s.caption, other}, "Font").AllEqual());
  other->Font()->Assign(*s.caption->Font());
  EXPECT_TRUE(editorFor({s.caption, other}, "Font").AllEqual());

  // A name row is one object's only; a taken name is refused.
  editor = std::make_unique<TqnNameEditor>();
  list = std::make_unique<TInstanceList>();
  list->Add(s.key3);
  editor->SetPropInfo(s.key3->classInfo().findProp("Name"));
  editor->SetInstances(list.get());
  // Name clashes ignore letter case: "key1" clashes with Key1, and Key3 keeps its name.
  EXPECT_EQ(set(*editor, "key1"), "!Duplicate name");
  EXPECT_EQ(s.key3->Name(), "Key3");
  EXPECT_EQ(set(*editor, "Esc"), "Esc");
  // With a second object the name row no longer counts as all equal.
  list->Add(s.key1);
  EXPECT_FALSE(editor->AllEqual());
}

TEST_F(EditorTest, DialogEditorsChangeTheObjectOnlyWhenConfirmed) {
  // editorFor builds the instance list holding the caption, and the strings editor below reuses
  // that list.
  TqnEditor& lines = editorFor({s.caption}, "Lines");
  lines.SetGrid(&grid);
  // The label's Lines are a string list: a dialog editor registered for it.
  editor = std::make_unique<TqnStringsEditor>();
  editor->SetPropInfo(s.caption->classInfo().findProp("Lines"));
  editor->SetInstances(list.get());
  editor->SetGrid(&grid);
  int refreshes = 0;
  grid.OnModified = TNotifyEvent(this, [&](TObject*) { ++refreshes; });
  // No answer is queued, so the dialog counts as cancelled: the text stays and OnModified does not
  // fire.
  editor->Edit();  // cancelled
  EXPECT_EQ(s.caption->Lines()->Text(), "Esc\r\n"_ansi);
  EXPECT_EQ(refreshes, 0);
  // The queued answer edits the list and confirms. SetText is given no trailing break, but Text
  // reads one back after each line.
  dialogs.stringsAnswers.push_back([](TStrings& l) {
    l.SetText("one\r\ntwo"_ansi);
    return true;
  });
  editor->Edit();
  EXPECT_EQ(s.caption->Lines()->Text(), "one\r\ntwo\r\n"_ansi);
  EXPECT_EQ(refreshes, 1);

  // The font dialog refreshes the grid also when cancelled.
  TqnEditor& font = editorFor({s.caption}, "Font");
  // The font dialog fires OnModified even when cancelled, which raises the count to 2.
  font.Edit();
  EXPECT_EQ(refreshes, 2);
  dialogs.fontAnswers.push_back([](TFont& f) {
    f.SetName("Courier New"_ansi);
    return true;
  });
  font.Edit();
  EXPECT_EQ(s.caption->Font()->Name(), "Courier New"_ansi);
  // dialogs.asked records each dialog opened, whether it was confirmed or cancelled.
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"strings", "strings", "font", "font"}));
}

}  // namespace
}  // namespace clavo::designlib
