#pragma once
// An image: a picture stretched into the control's rectangle, on a surface
// or as the caption of a key or an indicator, optionally sized to the
// picture.
#include <memory>

#include "clavo/model/core/Picture.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/platform/Graphic.h"

namespace clavo::model {

class TqnKBImage : public TqnKBStaticControl {
  CLAVO_CLASS()
 public:
  explicit TqnKBImage(TComponent* owner);
  ~TqnKBImage() override;

  bool AutoSize() const { return autoSize_; }
  // Switching it on applies the current bounds again, which sizes the image.
  void SetAutoSize(bool value);
  TPicture* Image() const { return picture_.get(); }
  // Copies the picture; null empties it.
  void SetImage(TPicture* picture);
  bool UseColor() const { return useColor_; }
  void SetUseColor(bool value);

  // The picture's graphic, decoded from its bytes.
  Graphic GetGraphic() const;

  // Repaints and applies the bounds again (picture or bevel changed).
  void PictureChanged();

  void SetBounds(int left, int top, int width, int height) override;
  void PaintTo(Canvas& canvas, const Rect& r) override;
  // Any scaling other than 1:1 turns AutoSize off first.
  void ChangeScale(int multiplier, int divisor) override;
  void Assign(const TPersistent& source) override;

 private:
  void attachPicture();

  std::unique_ptr<TPicture> picture_;
  bool useColor_ = false;
  bool autoSize_ = false;
};

const TypeInfo& typePictureClass();

}  // namespace clavo::model
