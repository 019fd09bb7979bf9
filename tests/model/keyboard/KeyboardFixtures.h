#pragma once
// Shared helpers of the keyboard model tests: a caption class that logs its
// painting, stream helpers and a WAV image builder.
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/model/stream/Filer.h"

namespace clavo::model::testing {

// A caption that records each PaintTo as "<name> (l,t,r,b)".
class TTestLabel : public TqnKBStaticControl {
  CLAVO_CLASS()
 public:
  explicit TTestLabel(TComponent* owner) : TqnKBStaticControl(owner) {}
  void PaintTo(Canvas& canvas, const Rect& r) override;
  static std::vector<std::string>* paintLog;
};

void registerKeyboardTestClasses();

std::string writeRoot(TComponent* root);
void readInto(TComponent* root, const std::string& bytes);
// Reads a root the reader creates from the stream's class name.
std::unique_ptr<TComponent> readNew(const std::string& bytes);

// Pieces of hand-built binary streams.
std::string shortString(const std::string& s);
std::string int32Bytes(int32_t v);
std::string rootStream(const std::string& className, const std::string& name, const std::string& propBytes);

// A RIFF/WAVE image of 8-bit mono PCM samples.
std::string pcmWave(const std::string& samples);

}  // namespace clavo::model::testing
