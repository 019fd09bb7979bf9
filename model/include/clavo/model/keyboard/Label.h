#pragma once
// A label: lines of text in a font, on a surface or as the caption of a key
// or an indicator, optionally sized to its text.
#include <memory>
#include <optional>
#include <string>

#include "clavo/model/core/Font.h"
#include "clavo/model/core/Strings.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/platform/TextMeasurer.h"

namespace clavo::model {

class TqnKBLabel : public TqnKBStaticControl {
  CLAVO_CLASS()
 public:
  explicit TqnKBLabel(TComponent* owner);
  ~TqnKBLabel() override;

  // An auto-sized label sizes itself to its text with the text measurer of
  // its keyboard's program host; without one (tools without a display, a
  // keyboard read ahead) it keeps the bounds it is given.
  bool AutoSize() const { return autoSize_; }
  // Switching it on applies the current bounds again, which sizes the label.
  void SetAutoSize(bool value);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* font);
  TStrings* Lines() const { return lines_.get(); }
  // Copies the lines; null clears them.
  void SetLines(TStrings* lines);
  // The first line ("" without lines); setting replaces all lines by the
  // text split at its line breaks.
  AnsiString GetText() const;
  void SetText(const AnsiString& text);

  // Repaints and applies the bounds again (lines, font or bevel changed).
  void Changed();

  void SetBounds(int left, int top, int width, int height) override;
  // The label has its own font, so scaling scales the font's point size
  // with the bounds (an auto-sized label then grows or shrinks with it).
  void ChangeScale(int multiplier, int divisor) override;
  void PaintTo(Canvas& canvas, const Rect& r) override;
  void Assign(const TPersistent& source) override;
  // A stream leaves out empty lines: a label read has only the lines the
  // stream gives it, not the new label's "Label".
  void ReadState(TReader& reader) override;

  // The label's font as the canvas takes it, its height multiplied by Scale.
  clavo::Font ScaledFont() const;

 private:
  // The size the text needs, when the label sizes itself now.
  std::optional<Size> autoSizeExtent() const;
  // The text measurer of the label's keyboard's program host, or nullptr.
  TextMeasurer* measurer() const;

  std::unique_ptr<TStrings> lines_;
  std::unique_ptr<TFont> font_;
  bool autoSize_ = false;
};

const TypeInfo& typeFontClass();

// Applies the bounds of every auto-sized label the root owns that stands on
// a surface again, which sizes it to its text (captions keep their size):
// for a keyboard read where no text could be measured.
void ApplyLabelAutoSize(TComponent& root);

}  // namespace clavo::model
