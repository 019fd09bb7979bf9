#pragma once
// The prototypes from which the designer initialises new objects: one image,
// indicator, key, keyboard, label, page, page control, panel and region,
// owned by the defaults component without a parent window. One set travels
// in each binary keyboard file, one designer-wide set in the defaults file.
#include <memory>
#include <string>
#include <string_view>

#include "clavo/model/core/Component.h"
#include "clavo/model/keyboard/UniqueNames.h"
#include "clavo/platform/Stream.h"

namespace clavo::model {

class TqnKBControl;
class TqnKBImage;
class TqnKBIndicator;
class TqnKBKeyboard;
class TqnKBLabel;
class TqnKBPage;
class TqnKBPageControl;
class TqnKBPanel;
class TqnKBRegion;

class TqnKBDefaults : public TComponent, public UniqueNamer {
  CLAVO_CLASS()
 public:
  explicit TqnKBDefaults(TComponent* owner);

  // Each getter returns the first owned component of its class (descendants
  // match too), creating and naming one ("DefaultImage" ...) when there is
  // none. The key class is created through the class registry by name, so
  // DefaultKey fails with "Class TqnKBKey not found" until it is registered.
  TqnKBImage* DefaultImage();
  TqnKBIndicator* DefaultIndicator();
  TqnKBControl* DefaultKey();
  TqnKBKeyboard* DefaultKeyboard();
  TqnKBLabel* DefaultLabel();
  TqnKBPage* DefaultPage();
  TqnKBPageControl* DefaultPageControl();
  TqnKBPanel* DefaultPanel();
  TqnKBRegion* DefaultRegion();

  // A component of that name among the prototypes (case ignored), inside a
  // prototype surface, or owned directly by a prototype control.
  virtual TComponent* FindComponentDeep(std::string_view name) const;
  // A name not yet used among the prototypes: base1, base2 ... without a
  // base name (the base then being the class name without its prefix),
  // else base, base1, base2 ...
  std::string MakeUniqueName(const ClassInfo& cls, const TComponent* component,
                             const std::string& baseName) const override;

  // The control copies the prototype of its class (image, indicator, key,
  // keyboard, label, page, page control, panel, region, tested in that
  // order); other controls are left alone.
  void ApplyDefaults(TComponent& control);
  // The prototype of the control's class copies the control.
  void StoreDefaults(TComponent& control);

  // Replaces the prototypes by a defaults block read from the stream's
  // position (binary, or text converted first). The block is read into a
  // new defaults component: a block that fails leaves the prototypes as
  // they were.
  void LoadFromStream(Stream& stream, bool binary);
  // Writes the defaults block (all nine prototypes) at the stream's position.
  void SaveToStream(Stream& stream, bool binary);

  // The two halves of LoadFromStream, for readers that must read more than
  // one block before anything changes. Events bound in the block bind in
  // the host of `readFor`, the keyboard whose file it comes from (none
  // when null).
  static std::unique_ptr<TqnKBDefaults> ReadBlock(std::string_view binaryBytes, TComponent* readFor = nullptr);
  void ReplaceContent(TqnKBDefaults& loaded);

  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }

 private:
  TComponent* prototype(const ClassInfo& cls, const char* name);
  TComponent* prototype(std::string_view className, const char* name);
  // The prototype slot a control belongs to, by the class tests in order.
  TComponent* prototypeFor(const TComponent& control);
};

}  // namespace clavo::model
