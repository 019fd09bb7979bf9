#pragma once
// Small classes that exercise every property kind of the component streams.
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/core/Component.h"
#include "clavo/model/core/Font.h"
#include "clavo/model/core/Picture.h"
#include "clavo/model/core/Strings.h"
#include "clavo/model/stream/Filer.h"

namespace clavo::model::testing {

enum TShade { shLight, shDark, shNil };
const TypeInfo& typeShade();
const TypeInfo& typeShades();

// A nested persistent object with fields without default.
class TTestBevel : public TPersistent {
  CLAVO_CLASS()
 public:
  int Width = 0;
  int Depth = 0;
  void Assign(const TPersistent& src) override {
    if (auto* b = dynamic_cast<const TTestBevel*>(&src)) {
      Width = b->Width;
      Depth = b->Depth;
    } else {
      TPersistent::Assign(src);
    }
  }
};

class TTestItem : public TCollectionItem {
  CLAVO_CLASS()
 public:
  int Code = 0;
  AnsiString Label;
};

class TTestNode;

// A windowed-container-like component: it owns nothing, its children are
// the root's components whose parent it is.
class TTestNode : public TComponent {
  CLAVO_CLASS()
 public:
  explicit TTestNode(TComponent* owner);
  ~TTestNode() override;

  // Published values of every kind.
  int32_t Left = 0;
  int32_t Color = clBtnFace;
  int32_t Cursor = 0;
  bool Visible = true;
  TShade Shade = shLight;
  uint32_t Shades = 0;
  double Ratio = 0;
  int64_t Big = 0;
  char Letter = 0;
  AnsiString Caption;
  std::u16string Hint;
  TTestBevel Bevel;
  TFont Font;
  TCollection Items{TTestItem::staticClassInfo()};
  TStrings Lines;
  TPicture Picture;
  WeakRef<TComponent> Link;
  TNotifyEvent OnClick;
  // A defined property with a list of integers.
  std::vector<int> Numbers;

  TTestNode* parent() const { return parent_; }
  const std::vector<TTestNode*>& children() const { return children_; }

  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return parent_; }
  void SetParentComponent(TComponent* parent) override;
  void SetChildOrder(TComponent* child, int order) override;
  void DefineProperties(TFiler& filer) override;
  void Loaded() override;

  static std::vector<std::string>* loadLog;

 private:
  TTestNode* parent_ = nullptr;
  std::vector<TTestNode*> children_;
};

// The root: its children are the nodes whose parent is null.
class TTestRoot : public TTestNode {
  CLAVO_CLASS()
 public:
  explicit TTestRoot(TComponent* owner) : TTestNode(owner) {}
};

// The 34-byte example class: one integer property.
class TqnKBRegion : public TComponent {
  CLAVO_CLASS()
 public:
  explicit TqnKBRegion(TComponent* owner) : TComponent(owner) {}
  int32_t pLeft = 0;
};

void registerTestClasses();

std::string writeStream(TComponent* root);
// Reads into a fresh root of the stream's class.
std::unique_ptr<TComponent> readStream(const std::string& bytes, TReader* reader = nullptr);

// Builds binary streams by hand: TPF0, one root record with the given
// property bytes.
std::string streamWithProperty(const std::string& className, const std::string& propBytes);
std::string shortStr(const std::string& s);

}  // namespace clavo::model::testing
