/*
 * Shows a picture inside a bevel, with an optional fill in the control's colour, as a static
 * control that can size itself to the picture. Changes to the picture or the bevel both lead to
 * PictureChanged, which repaints and calls SetBounds again with the current bounds so that
 * AutoSize can follow the new graphic. When the image has no parent, it is painted as a caption,
 * so SetBounds also repaints the key or indicator above it. Assign copies another image so that
 * AutoSize is applied only once the new picture and bevel are in place.
 */
#include "clavo/model/keyboard/Image.h"

#include "clavo/model/keyboard/Scaling.h"

namespace clavo::model {

// Builds the TPicture type descriptor once; the lambda only looks up the class info when the
// descriptor asks for it.
const TypeInfo& typePictureClass() {
  static const TypeInfo t = makeClassType("TPicture", [] { return &TPicture::staticClassInfo(); });
  return t;
}

const ClassInfo& TqnKBImage::staticClassInfo() {
  using I = TqnKBImage;
  // AutoSize defaults to 0 and is written only when it is on, so a stream without it reads back as
  // off.
  static const ClassInfo info = ClassBuilder<I>("TqnKBImage", &TqnKBStaticControl::staticClassInfo())
                                    .creatable()
                                    .boolean("AutoSize", &I::AutoSize, &I::SetAutoSize)
                                    .defaultValue(0)
                                    .storedWhen([](const I& i) { return i.AutoSize(); })
                                    .object("Bevel", typeBevelClass(), &I::Bevel, &I::SetBevel)
                                    .object("Image", typePictureClass(), &I::Image, &I::SetImage)
                                    .boolean("Transparent", &I::Transparent, &I::SetTransparent)
                                    .boolean("UseColor", &I::UseColor, &I::SetUseColor)
                                    .build();
  return info;
}

TqnKBImage::TqnKBImage(TComponent* owner) : TqnKBStaticControl(owner), picture_(std::make_unique<TPicture>()) {
  attachPicture();
  // The bevel's width is part of the auto size, so a bevel change must resize the image just as a
  // picture change does.
  Bevel()->OnChange = TNotifyEvent(this, [this](TObject*) { PictureChanged(); });
}

TqnKBImage::~TqnKBImage() {
  // Both hooks capture this and are dropped first, so a late change notice cannot reach an image
  // that is being destroyed.
  picture_->OnChange = nullptr;
  Bevel()->OnChange.clear();
}

void TqnKBImage::attachPicture() {
  // This must run again whenever picture_ is replaced, because a new TPicture carries no handler.
  picture_->OnChange = [this] { PictureChanged(); };
}

void TqnKBImage::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  // Turning AutoSize on reapplies the current bounds so SetBounds recomputes them from the
  // graphic; turning it off keeps the size it has.
  if (value) SetBounds(Left(), Top(), Width(), Height());
}

void TqnKBImage::SetImage(TPicture* picture) {
  if (picture == picture_.get()) return;
  if (picture) {
    // Copying into the held picture keeps its OnChange hook in place.
    picture_->Assign(*picture);
  } else {
    // A new empty picture: no change notice fires.
    picture_ = std::make_unique<TPicture>();
    attachPicture();
  }
  // Needed at least for the null branch, where the fresh picture sends no notice.
  Invalidate();
}

void TqnKBImage::SetUseColor(bool value) {
  if (value == useColor_) return;
  useColor_ = value;
  Invalidate();
}

Graphic TqnKBImage::GetGraphic() const {
  const std::string& cls = picture_->GraphicClass();
  // A graphic class other than these three gives an empty Graphic, which paints nothing and leaves
  // AutoSize alone.
  GraphicKind kind = cls == "TBitmap"     ? GraphicKind::Bitmap
                     : cls == "TIcon"     ? GraphicKind::Icon
                     : cls == "TMetafile" ? GraphicKind::Metafile
                                          : GraphicKind::None;
  if (kind == GraphicKind::None) return Graphic();
  return Graphic::fromFileBytes(kind, picture_->GraphicData());
}

void TqnKBImage::PictureChanged() {
  Invalidate();
  SetBounds(Left(), Top(), Width(), Height());
}

void TqnKBImage::SetBounds(int left, int top, int width, int height) {
  // AutoSize needs both a non-empty picture and a graphic that decodes; otherwise the requested
  // size is kept.
  if (autoSize_ && !picture_->Empty()) {
    const Graphic g = GetGraphic();
    if (!g.isEmpty()) {
      // The bevel is counted on both sides, and all values are widened to 64 bits before clamping.
      // Example: with a bevel total width of 3, Scale 2 and a 16x16 graphic, frame is 12 and the
      // size is 16*2+12 = 44 by 44.
      const int64_t frame = int64_t(2) * Bevel()->GetTotalWidth() * Scale();
      width = clampToInt(int64_t(g.width()) * Scale() + frame);
      height = clampToInt(int64_t(g.height()) * Scale() + frame);
    }
  }
  TqnKBStaticControl::SetBounds(left, top, width, height);
  // A parented image is repainted by its own window; only a caption needs its painter found.
  if (Parent()) return;
  // A caption shows on the key or indicator that paints it.
  TComponent* c = Owner();
  // The walk climbs the owners while they are controls without a parent and stops at the first one
  // that has a parent, or at an owner that is not a control.
  while (auto* control = dynamic_cast<TControl*>(c)) {
    if (control->Parent()) break;
    c = control->Owner();
  }
  // Only a key or an indicator paints captions, so any other holder is left alone.
  if (auto* holder = dynamic_cast<TControl*>(c))
    if (holder->classInfo().inheritsFrom("TqnKBKey") || holder->classInfo().inheritsFrom("TqnKBIndicator"))
      holder->Invalidate();
}

void TqnKBImage::PaintTo(Canvas& canvas, const Rect& rect) {
  Rect r = rect;
  // The fill and the graphic are drawn into r after the bevel has drawn into it.
  Bevel()->Draw(canvas, r);
  if (useColor_) {
    canvas.setBrush(Brush::solid(GetColor()));
    canvas.fillRect(r);
  }
  canvas.setBrush(Brush::clear());
  const Graphic g = GetGraphic();
  if (!g.isEmpty()) {
    // SrcAnd combines the graphic with what is already painted below it; SrcCopy overwrites it.
    canvas.setCopyMode(Transparent() ? CopyMode::SrcAnd : CopyMode::SrcCopy);
    canvas.stretchDraw(r, g);
  } else if (Designing()) {
    // A crossed frame stands for the missing picture.
    Pen pen;
    pen.color = colors::clWindowFrame;
    canvas.setPen(pen);
    canvas.rectangle(r);
    canvas.line({r.Left, r.Top}, {r.Right, r.Bottom});
    canvas.line({r.Left, r.Bottom}, {r.Right, r.Top});
  }
  // The base class gets the full rect, not what is left inside the bevel.
  TqnKBStaticControl::PaintTo(canvas, rect);
}

void TqnKBImage::ChangeScale(int multiplier, int divisor) {
  // Any real scaling turns AutoSize off, so the scaled size is not snapped back to the graphic's
  // own size.
  if (int64_t(multiplier) != int64_t(divisor)) SetAutoSize(false);
  TqnKBStaticControl::ChangeScale(multiplier, divisor);
}

void TqnKBImage::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* src = dynamic_cast<const TqnKBImage*>(&source);
  // As a label: the source's bounds first, its AutoSize once its picture is
  // there.
  if (src) autoSize_ = false;
  TqnKBStaticControl::Assign(source);
  if (!src) return;
  SetBevel(src->Bevel());
  SetColor(src->GetColor());
  picture_->Assign(*src->picture_);
  SetTransparent(src->Transparent());
  // AutoSize comes last, so the resize it may trigger uses the copied bevel and picture.
  SetAutoSize(src->AutoSize());
}

}  // namespace clavo::model
