/*
 * Supports the keyboard model tests with a registered caption class that logs where it is painted
 * and with component round trips through the binary writer and reader over memory streams. It also
 * offers small encoders for hand-built streams and WAV images. Classes must be registered before a
 * read so the reader can create them by name.
 */
#include "KeyboardFixtures.h"

#include "clavo/model/keyboard/Key.h"
#include "clavo/platform/RecordingCanvas.h"

namespace clavo::model::testing {

// Null by default, so TTestLabel paints log nothing until a fixture points this at its vector.
std::vector<std::string>* TTestLabel::paintLog = nullptr;

const ClassInfo& TTestLabel::staticClassInfo() {
  // Built as creatable, with the static control as parent class, so a reader can create a
  // TTestLabel from its stream name.
  static const ClassInfo info =
      ClassBuilder<TTestLabel>("TTestLabel", &TqnKBStaticControl::staticClassInfo()).creatable().build();
  return info;
}

void TTestLabel::PaintTo(Canvas&, const Rect& r) {
  if (paintLog) paintLog->push_back(Name() + " " + RecordingCanvas::describe(r));
}

void registerKeyboardTestClasses() {
  for (const ClassInfo* c :
       {&TqnKBKeyboard::staticClassInfo(), &TqnKBPage::staticClassInfo(), &TqnKBPanel::staticClassInfo(),
        &TqnKBPageControl::staticClassInfo(), &TqnKBIndicator::staticClassInfo(), &TqnKBKey::staticClassInfo(),
        &TTestLabel::staticClassInfo()})
    RegisterClass(*c);
}

std::string writeRoot(TComponent* root) {
  MemoryStream out;
  {
    TWriter writer(out);
    writer.WriteDescendent(root);
  }
  return out.bytes();
}

void readInto(TComponent* root, const std::string& bytes) {
  MemoryStream in(bytes);
  TReader reader(in);
  reader.ReadRootComponent(root);
}

std::unique_ptr<TComponent> readNew(const std::string& bytes) {
  MemoryStream in(bytes);
  TReader reader(in);
  return std::unique_ptr<TComponent>(reader.ReadRootComponent(nullptr));
}

// One length byte, then the characters; e.g. "Tag" becomes 3 followed by 'T','a','g'.
std::string shortString(const std::string& s) { return std::string(1, char(s.size())) + s; }

// Least significant byte first: 1004 gives EC 03 00 00 and -1 gives four FF bytes.
std::string int32Bytes(int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
  return b;
}

// Two zero bytes end the root's property list and its empty list of children.
std::string rootStream(const std::string& className, const std::string& name, const std::string& propBytes) {
  return "TPF0" + shortString(className) + shortString(name) + propBytes + std::string(2, '\0');
}

std::string pcmWave(const std::string& samples) {
  auto u16 = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
  // PCM format 1, one channel, 8000 samples and 8000 bytes per second, one-byte blocks, 8 bits per
  // sample. With 64 samples the RIFF size is 100 and the image is 108 bytes.
  std::string fmt = u16(1) + u16(1) + int32Bytes(8000) + int32Bytes(8000) + u16(1) + u16(8);
  std::string body = "WAVE" + std::string("fmt ") + int32Bytes(int32_t(fmt.size())) + fmt + "data" +
                     int32Bytes(int32_t(samples.size())) + samples;
  return "RIFF" + int32Bytes(int32_t(body.size())) + body;
}

}  // namespace clavo::model::testing
