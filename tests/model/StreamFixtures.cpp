/*
 * Describes the test classes to the runtime type system and helps move components through binary
 * streams. Each staticClassInfo builds its ClassInfo once, in a function-local static, by chaining
 * properties on a ClassBuilder whose lambdas read and write the fields, with the base class's info
 * as parent. TTestNode keeps a parent pointer and a child list apart from ownership. Its
 * GetChildren, SetParentComponent and SetChildOrder overrides let a writer walk that tree and a
 * reader rebuild it.
 */
#include "StreamFixtures.h"

#include <algorithm>

namespace clavo::model::testing {

// Null by default. When a test points it at a vector, each loaded node appends its name, which
// records the order of Loaded calls.
std::vector<std::string>* TTestNode::loadLog = nullptr;

const TypeInfo& typeShade() {
  static const TypeInfo t = makeEnumType("TShade", {"shLight", "shDark", "nil"});
  return t;
}
const TypeInfo& typeShades() {
  static const TypeInfo t = makeSetType("TShades", typeShade());
  return t;
}

const ClassInfo& TTestBevel::staticClassInfo() {
  // Width and Depth declare no defaultValue, and each setter narrows the streamed int64_t to int
  // by a plain cast.
  static const ClassInfo info = ClassBuilder<TTestBevel>("TTestBevel", &TPersistent::staticClassInfo())
                                    .creatable()
                                    .integer("Width", [](const TTestBevel& b) { return b.Width; },
                                             [](TTestBevel& b, int64_t v) { b.Width = int(v); })
                                    .integer("Depth", [](const TTestBevel& b) { return b.Depth; },
                                             [](TTestBevel& b, int64_t v) { b.Depth = int(v); })
                                    .build();
  return info;
}

const ClassInfo& TTestItem::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TTestItem>("TTestItem", &TCollectionItem::staticClassInfo())
                                    .creatable()
                                    .integer("Code", [](const TTestItem& i) { return i.Code; },
                                             [](TTestItem& i, int64_t v) { i.Code = int(v); })
                                    .defaultValue(0)
                                    .string("Label", [](const TTestItem& i) { return i.Label; },
                                            [](TTestItem& i, const AnsiString& v) { i.Label = v; })
                                    .build();
  return info;
}

// File-local class-type descriptors for TTestNode's object-valued properties, each built once on
// its first call.
static const TypeInfo& typeComponentRef() {
  static const TypeInfo t = makeClassType("TComponent", [] { return &TComponent::staticClassInfo(); });
  return t;
}
static const TypeInfo& typeBevelClass() {
  static const TypeInfo t = makeClassType("TTestBevel", [] { return &TTestBevel::staticClassInfo(); });
  return t;
}
static const TypeInfo& typeFontClass() {
  static const TypeInfo t = makeClassType("TFont", [] { return &TFont::staticClassInfo(); });
  return t;
}
static const TypeInfo& typeCollectionClass() {
  static const TypeInfo t = makeClassType("TCollection", [] { return &TCollection::staticClassInfo(); });
  return t;
}
static const TypeInfo& typeStringsClass() {
  static const TypeInfo t = makeClassType("TStrings", [] { return &TStrings::staticClassInfo(); });
  return t;
}
static const TypeInfo& typePictureClass() {
  static const TypeInfo t = makeClassType("TPicture", [] { return &TPicture::staticClassInfo(); });
  return t;
}

using N = TTestNode;

const ClassInfo& TTestNode::staticClassInfo() {
  // Each defaultValue matches the field's initialiser in the header, with Visible's 1 standing for
  // true; Ratio, Big, Caption and Hint declare none. Letter goes out as its unsigned byte, so a
  // char 0xE9 streams as 233, not -23. Link's setter assigns the dynamic_cast result, so a value
  // that is not a TComponent sets it to null. ChildCount has no setter and counts children().
  static const ClassInfo info =
      ClassBuilder<TTestNode>("TTestNode", &TComponent::staticClassInfo())
          .creatable()
          .integer("Left", [](const N& n) { return n.Left; }, [](N& n, int64_t v) { n.Left = int32_t(v); })
          .defaultValue(0)
          .ordinal("Color", typeColor(), [](const N& n) { return n.Color; },
                   [](N& n, int64_t v) { n.Color = int32_t(v); })
          .defaultValue(clBtnFace)
          .ordinal("Cursor", typeCursor(), [](const N& n) { return n.Cursor; },
                   [](N& n, int64_t v) { n.Cursor = int32_t(v); })
          .defaultValue(0)
          .boolean("Visible", [](const N& n) { return n.Visible; }, [](N& n, int64_t v) { n.Visible = v != 0; })
          .defaultValue(1)
          .ordinal("Shade", typeShade(), [](const N& n) { return n.Shade; },
                   [](N& n, int64_t v) { n.Shade = TShade(v); })
          .defaultValue(shLight)
          .ordinal("Shades", typeShades(), [](const N& n) { return n.Shades; },
                   [](N& n, int64_t v) { n.Shades = uint32_t(v); })
          .defaultValue(0)
          .floating("Ratio", [](const N& n) { return n.Ratio; }, [](N& n, double v) { n.Ratio = v; })
          .ordinal("Big", typeInt64(), [](const N& n) { return n.Big; }, [](N& n, int64_t v) { n.Big = v; })
          .ordinal("Letter", typeChar(), [](const N& n) { return int(uint8_t(n.Letter)); },
                   [](N& n, int64_t v) { n.Letter = char(v); })
          .defaultValue(0)
          .string("Caption", [](const N& n) { return n.Caption; }, [](N& n, const AnsiString& v) { n.Caption = v; })
          .wideString("Hint", [](const N& n) { return n.Hint; }, [](N& n, const std::u16string& v) { n.Hint = v; })
          .object("Bevel", typeBevelClass(), [](const N& n) { return &n.Bevel; },
                  [](N& n, TObject* v) {
                    // Embedded members are filled by Assign from an object of the matching class,
                    // and a null or differently typed value leaves them unchanged. The Font,
                    // Items, Lines and Picture setters below follow the same rule.
                    if (auto* b = dynamic_cast<TTestBevel*>(v)) n.Bevel.Assign(*b);
                  })
          .object("Font", typeFontClass(), [](const N& n) { return &n.Font; },
                  [](N& n, TObject* v) {
                    if (auto* f = dynamic_cast<TFont*>(v)) n.Font.Assign(*f);
                  })
          .object("Items", typeCollectionClass(), [](const N& n) { return &n.Items; },
                  [](N& n, TObject* v) {
                    if (auto* c = dynamic_cast<TCollection*>(v)) n.Items.Assign(*c);
                  })
          .object("Lines", typeStringsClass(), [](const N& n) { return &n.Lines; },
                  [](N& n, TObject* v) {
                    if (auto* s = dynamic_cast<TStrings*>(v)) n.Lines.Assign(*s);
                  })
          .object("Picture", typePictureClass(), [](const N& n) { return &n.Picture; },
                  [](N& n, TObject* v) {
                    if (auto* p = dynamic_cast<TPicture*>(v)) n.Picture.Assign(*p);
                  })
          .object("Link", typeComponentRef(), [](const N& n) { return n.Link.get(); },
                  [](N& n, TObject* v) { n.Link = dynamic_cast<TComponent*>(v); })
          .event("OnClick", typeNotifyEvent(), &N::OnClick)
          .integer("ChildCount", [](const N& n) { return int(n.children().size()); }, nullptr)
          .build();
  return info;
}

TTestNode::TTestNode(TComponent* owner) : TComponent(owner) { Bevel.Width = 2; }

TTestNode::~TTestNode() {
  Destroying();
  // Iterates a copy because each child's SetParentComponent(nullptr) erases that child from
  // children_, which would invalidate iterators into the live vector.
  for (TTestNode* c : std::vector<TTestNode*>(children_)) c->SetParentComponent(nullptr);
  SetParentComponent(nullptr);
}

// The root reports owned TTestNodes that have no parent, since SetParentComponent stores the root
// as null; other nodes report those of their children that root owns. Example: R owns A and B, and
// B's parent is A, so R yields A and A yields B.
void TTestNode::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  if (this == root) {
    for (TComponent* c : components())
      if (auto* n = dynamic_cast<TTestNode*>(c); n && n->parent_ == nullptr) proc(n);
  } else {
    for (TTestNode* c : children_)
      if (c->Owner() == root) proc(c);
  }
}

void TTestNode::SetParentComponent(TComponent* parent) {
  auto* p = dynamic_cast<TTestNode*>(parent);
  // Setting the same parent again returns here, so a node is never listed twice; a parent that is
  // not a TTestNode counts as null.
  if (p == parent_) return;
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  // The root holds its children implicitly.
  parent_ = (p && p->Owner() != nullptr) ? p : nullptr;
  if (parent_) parent_->children_.push_back(this);
}

void TTestNode::SetChildOrder(TComponent* child, int order) {
  auto* n = dynamic_cast<TTestNode*>(child);
  auto it = std::find(children_.begin(), children_.end(), n);
  if (it == children_.end()) return;
  children_.erase(it);
  // The clamp runs after the erase, so order ranges over the shortened list. With three children,
  // moving the first to order 10 leaves two, clamps to 2 and appends it; a negative order puts it
  // first.
  order = std::clamp(order, 0, int(children_.size()));
  children_.insert(children_.begin() + order, n);
}

// Numbers streams as a custom list of integers; the final argument is false when the vector is
// empty.
void TTestNode::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  filer.DefineProperty(
      "Numbers",
      [this](TReader& r) {
        // Clearing first makes a read replace the values rather than append to them.
        Numbers.clear();
        r.ReadListBegin();
        while (!r.EndOfList()) Numbers.push_back(r.ReadInteger());
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (int n : Numbers) w.WriteInteger(n);
        w.WriteListEnd();
      },
      !Numbers.empty());
}

void TTestNode::Loaded() {
  TComponent::Loaded();
  if (loadLog) loadLog->push_back(Name());
}

const ClassInfo& TTestRoot::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TTestRoot>("TTestRoot", &TTestNode::staticClassInfo()).creatable().build();
  return info;
}

const ClassInfo& TqnKBRegion::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBRegion>("TqnKBRegion", &TComponent::staticClassInfo())
          .creatable()
          .integer("pLeft", [](const TqnKBRegion& r) { return r.pLeft; },
                   [](TqnKBRegion& r, int64_t v) { r.pLeft = int32_t(v); })
          .defaultValue(0)
          .build();
  return info;
}

void registerTestClasses() {
  RegisterClass(TTestNode::staticClassInfo());
  RegisterClass(TTestRoot::staticClassInfo());
  RegisterClass(TqnKBRegion::staticClassInfo());
}

std::string writeStream(TComponent* root) {
  MemoryStream out;
  {
    // The writer lives in its own block so it is destroyed before the bytes are taken, and
    // anything it writes on destruction is included.
    TWriter w(out);
    w.WriteDescendent(root);
  }
  return out.bytes();
}

std::unique_ptr<TComponent> readStream(const std::string& bytes, TReader* reader) {
  MemoryViewStream in(bytes);
  // A caller-supplied reader does the whole read; otherwise one is made over bytes.
  // ReadRootComponent gets no existing root, and the caller owns the result.
  if (reader) return std::unique_ptr<TComponent>(reader->ReadRootComponent(nullptr));
  TReader r(in);
  return std::unique_ptr<TComponent>(r.ReadRootComponent(nullptr));
}

// Writes one length byte, then s: "R" becomes the byte 1 followed by R. The size is cast to char,
// so only lengths up to 255 can be represented.
std::string shortStr(const std::string& s) { return std::string(1, char(s.size())) + s; }

std::string streamWithProperty(const std::string& className, const std::string& propBytes) {
  // Builds a root of class className named R. The two zero bytes close its property list and its
  // empty child list.
  return "TPF0" + shortStr(className) + shortStr("R") + propBytes + std::string("\0\0", 2);
}

}  // namespace clavo::model::testing
