/*
 * A keyboard label that holds lines of text, a font and a bevel, and can fit its own bounds to the
 * text. Changes to the lines, the font or the bevel all go through Changed, which repaints and
 * re-runs SetBounds with the current bounds. While AutoSize is on, SetBounds replaces the width
 * and height with autoSizeExtent. That extent is measured with the keyboard's text measurer, and
 * only when the label has a canvas to measure on. ApplyLabelAutoSize repeats this for the labels
 * directly owned by a root component.
 */
#include "clavo/model/keyboard/Label.h"

#include <algorithm>
#include <typeinfo>

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Scaling.h"

namespace clavo::model {

namespace {
const TypeInfo& typeStringsClass() {
  // Built once on first call; the class info is reached through the lambda rather than fetched
  // here.
  static const TypeInfo t = makeClassType("TStrings", [] { return &TStrings::staticClassInfo(); });
  return t;
}

bool isCaptionHolder(const TComponent& c) {
  // Matching is by class name through inheritsFrom, so subclasses of either class count as caption
  // holders.
  return c.classInfo().inheritsFrom("TqnKBKey") || c.classInfo().inheritsFrom("TqnKBIndicator");
}
}  // namespace

const TypeInfo& typeFontClass() {
  static const TypeInfo t = makeClassType("TFont", [] { return &TFont::staticClassInfo(); });
  return t;
}

const ClassInfo& TqnKBLabel::staticClassInfo() {
  using L = TqnKBLabel;
  // AutoSize defaults to false and is stored only when true. Text is exposed but never stored,
  // because Lines carries the persisted content.
  static const ClassInfo info = ClassBuilder<L>("TqnKBLabel", &TqnKBStaticControl::staticClassInfo())
                                    .creatable()
                                    .boolean("AutoSize", &L::AutoSize, &L::SetAutoSize)
                                    .defaultValue(0)
                                    .storedWhen([](const L& l) { return l.AutoSize(); })
                                    .object("Bevel", typeBevelClass(), &L::Bevel, &L::SetBevel)
                                    .object("Font", typeFontClass(), &L::Font, &L::SetFont)
                                    .object("Lines", typeStringsClass(), &L::Lines, &L::SetLines)
                                    .string("Text", &L::GetText, &L::SetText)
                                    .storedNever()
                                    .boolean("Transparent", &L::Transparent, &L::SetTransparent)
                                    .build();
  return info;
}

TqnKBLabel::TqnKBLabel(TComponent* owner)
    : TqnKBStaticControl(owner), lines_(std::make_unique<TStrings>()), font_(std::make_unique<TFont>()) {
  // A new label starts with the single line "Label".
  lines_->Add(AnsiString("Label"));
  // The lines, the font and the bevel all report to Changed, so any edit repaints the label and
  // re-measures it.
  lines_->OnChange = [this] { Changed(); };
  font_->OnChange = [this] { Changed(); };
  Bevel()->OnChange = TNotifyEvent(this, [this](TObject*) { Changed(); });
  // AutoSize is set last, so any resize it causes measures the lines and font set up above.
  SetTransparent(true);
  SetAutoSize(true);
}

TqnKBLabel::~TqnKBLabel() {
  // The notifications must not reach a label that is being torn down.
  lines_->OnChange = nullptr;
  font_->OnChange = nullptr;
  Bevel()->OnChange.clear();
}

void TqnKBLabel::SetAutoSize(bool value) {
  // Repeating the current value does nothing. Turning AutoSize off keeps the size the label has
  // now.
  if (value == autoSize_) return;
  autoSize_ = value;
  // Re-running SetBounds with the unchanged bounds lets the override substitute the measured
  // extent.
  if (value) SetBounds(Left(), Top(), Width(), Height());
}

void TqnKBLabel::ChangeScale(int multiplier, int divisor) {
  // Equal factors would change nothing, and a zero divisor would divide by zero, so both return
  // before any scaling.
  if (multiplier == divisor || divisor == 0) return;
  TqnKBStaticControl::ChangeScale(multiplier, divisor);
  // The font size is scaled by the same ratio as the bounds; for example, size 10 with 3/2 becomes
  // 15.
  font_->SetSize(mulDivClamped(font_->Size(), multiplier, divisor));
}

void TqnKBLabel::SetFont(TFont* font) {
  // The label keeps its own font object and copies values into it. A null or the label's own font
  // leaves it untouched.
  if (!font || font == font_.get()) return;
  font_->Assign(*font);
}

void TqnKBLabel::SetLines(TStrings* lines) {
  if (lines == lines_.get()) return;
  // A null source empties the lines instead of keeping them.
  if (lines)
    lines_->Assign(*lines);
  else
    lines_->Clear();
  Invalidate();
}

// Reading gives only the first line, or an empty string when there are no lines.
AnsiString TqnKBLabel::GetText() const { return lines_->Count() > 0 ? lines_->Strings(0) : AnsiString(); }

void TqnKBLabel::SetText(const AnsiString& text) { lines_->SetText(text); }

void TqnKBLabel::Changed() {
  Invalidate();
  SetBounds(Left(), Top(), Width(), Height());
}

// Builds the drawing font from the component font, with the height multiplied by the label's
// Scale.
clavo::Font TqnKBLabel::ScaledFont() const {
  clavo::Font f;
  f.name = font_->Name();
  f.height = scaledBy(font_->Height(), Scale());
  f.charset = font_->Charset();
  f.color = font_->Color();
  f.pitch = FontPitch(font_->Pitch());
  // Only the four style flags below are carried over; each is a bit at its enum position. Bold
  // plus italic, for example, gives fsBold | fsItalic.
  f.style = 0;
  const TFontStyles s = font_->Style();
  if (s & (1 << fsBold)) f.style |= clavo::fsBold;
  if (s & (1 << fsItalic)) f.style |= clavo::fsItalic;
  if (s & (1 << fsUnderline)) f.style |= clavo::fsUnderline;
  if (s & (1 << fsStrikeOut)) f.style |= clavo::fsStrikeOut;
  return f;
}

// Labels ask on every change of their bounds, so the keyboard among the
// owners is told by its class alone (no class derives from it), without a
// cast's walk through the class tree at each owner; a caption under edit,
// owned through its editor, belongs to the keyboard of the edited key.
TextMeasurer* TqnKBLabel::measurer() const {
  const TqnKBKeyboard* keyboard = nullptr;
  for (const TComponent* c = Owner(); c && !keyboard; c = c->Owner())
    if (typeid(*c) == typeid(TqnKBKeyboard)) keyboard = static_cast<const TqnKBKeyboard*>(c);
  // When no keyboard is found among the owners, the label falls back to GetKeyboard.
  if (!keyboard) keyboard = GetKeyboard();
  // With no keyboard there is no measurer, and autoSizeExtent then leaves the bounds alone.
  return keyboard ? keyboard->Services().measurer : nullptr;
}

std::optional<Size> TqnKBLabel::autoSizeExtent() const {
  // An empty result tells SetBounds to keep the size it was given.
  if (!autoSize_ || lines_->Count() == 0) return std::nullopt;
  TextMeasurer* measurer = this->measurer();
  if (!measurer) return std::nullopt;
  // Measured on the parent's canvas, or, for a caption, on the canvas of the
  // key or indicator that paints it; a caption being read has neither.
  bool measurable = Parent() != nullptr;
  // While loading or designing, the owner search is skipped and only a parent makes the label
  // measurable.
  if (!measurable && !hasState(csLoading) && !Designing()) {
    TComponent* c = Owner();
    // Climbs owners while they are controls without a parent. It stops at the first parented
    // control or the first owner that is not a control.
    while (auto* control = dynamic_cast<TControl*>(c)) {
      if (control->Parent()) break;
      c = control->Owner();
    }
    auto* holder = dynamic_cast<TControl*>(c);
    measurable = holder && holder->Parent() && isCaptionHolder(*holder);
  }
  if (!measurable) return std::nullopt;

  const clavo::Font font = ScaledFont();
  // One line's height is multiplied by the line count; for example, 12 pixels times 3 lines gives
  // 36.
  const int lineHeight = measurer->textHeight(font, lines_->Text());
  const int64_t total = int64_t(lineHeight) * lines_->Count();
  int widest = 0;
  for (const AnsiString& line : lines_->lines()) widest = std::max(widest, measurer->textExtent(font, line).cx);
  // The bevel width counts on both sides and is scaled; a width of 2 at Scale 3 gives 12.
  const int64_t frame = int64_t(2) * Bevel()->GetTotalWidth() * Scale();
  // Computed in 64 bits, then clamped to int. For example, widest 40, Scale 3 and frame 12 give a
  // width of 58; 36 + 3 + 12 gives a height of 51.
  return Size{clampToInt(int64_t(widest) + 2 * Scale() + frame), clampToInt(total + Scale() + frame)};
}

void TqnKBLabel::SetBounds(int left, int top, int width, int height) {
  // Only the size is replaced; left and top always pass through.
  if (std::optional<Size> extent = autoSizeExtent()) {
    width = extent->cx;
    height = extent->cy;
  }
  TqnKBStaticControl::SetBounds(left, top, width, height);
}

void TqnKBLabel::PaintTo(Canvas& canvas, const Rect& rect) {
  Rect r = rect;
  // r goes to the bevel's Draw, and the fill and the text use r as it stands afterwards.
  Bevel()->Draw(canvas, r);
  if (!Transparent()) {
    canvas.setBrush(Brush::solid(GetColor()));
    canvas.fillRect(r);
  }
  // A clear brush keeps the text from painting a background over the fill or, when transparent,
  // over what lies beneath.
  canvas.setBrush(Brush::clear());
  canvas.setFont(ScaledFont());
  canvas.drawText(lines_->Text(), r, 0);
  TqnKBStaticControl::PaintTo(canvas, rect);
}

void TqnKBLabel::ReadState(TReader& reader) {
  // Emptied before reading, so the constructor's default line does not remain alongside what the
  // stream holds.
  lines_->Clear();
  TqnKBStaticControl::ReadState(reader);
}

void TqnKBLabel::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* src = dynamic_cast<const TqnKBLabel*>(&source);
  // The copy takes the source's bounds as they are; its own AutoSize would
  // measure its old text in between. The source's AutoSize comes last, once
  // the text and font it measures are the source's.
  if (src) autoSize_ = false;
  TqnKBStaticControl::Assign(source);
  // A source that is not a label gets only the base class's copy.
  if (!src) return;
  SetBevel(src->Bevel());
  SetColor(src->GetColor());
  font_->Assign(*src->font_);
  lines_->SetText(src->lines_->Text());
  SetTransparent(src->Transparent());
  SetAutoSize(src->AutoSize());
}

// Only components directly owned by root are visited, and only labels with AutoSize on and a
// parent are re-measured.
void ApplyLabelAutoSize(TComponent& root) {
  for (int i = 0; i < root.ComponentCount(); ++i)
    if (auto* label = dynamic_cast<TqnKBLabel*>(root.Components(i)); label && label->AutoSize() && label->Parent())
      label->SetBounds(label->Left(), label->Top(), label->Width(), label->Height());
}

}  // namespace clavo::model
