/*
 * Builds the byte images of legacy keyboard files for tests: small BMP and WAV files, key stroke
 * records, and whole version 2.x and 1.x files written field by field. A Bytes buffer appends
 * little-endian integers, flags and strings in order and hands the result over with take. Each
 * version 2.x object is written by a visitor chosen on its variant type and starts with an i32
 * tag; controls end with caption groups that recurse back into the object list writer.
 */
#include "LegacyFiles.h"

namespace clavo::legacy {

namespace {

// Little-endian fields appended in order.
class Bytes {
 public:
  Bytes& u8(uint8_t v) {
    out_ += char(v);
    return *this;
  }
  Bytes& flag(bool v) { return u8(v ? 1 : 0); }
  Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  Bytes& i32(int32_t v) {
    // Goes through uint32_t so negative values keep their two's-complement bytes, e.g. -1 becomes
    // four 0xFF bytes.
    for (int i = 0; i < 4; ++i) u8(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Bytes& raw(const std::string& s) {
    out_ += s;
    return *this;
  }
  Bytes& counted(const std::string& s) { return i32(int32_t(s.size())).raw(s); }
  // A length byte and `capacity` bytes.
  Bytes& shortString(const std::string& s, size_t capacity, int lengthByte = -1) {
    // The length byte is the text's size unless lengthByte overrides it, and stays so even when
    // the text is cut to capacity; "Esc" at capacity 50 gives 3, the three letters and 47 zero
    // bytes.
    u8(uint8_t(lengthByte >= 0 ? lengthByte : int(s.size())));
    std::string field = s.substr(0, capacity);
    field.resize(capacity, '\0');
    return raw(field);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Declared ahead because controls hold caption groups of objects, which writeControl writes
// through writeObjects.
void writeObjects(Bytes& b, const std::vector<V2Object>& objects, bool inGroup);

void writeControl(Bytes& b, const V2Control& c) {
  b.i32(c.left).i32(c.top).i32(c.width).i32(c.height).i32(int32_t(c.groups.size()));
  for (const V2CaptionGroup& g : c.groups) {
    b.i32(g.kind);
    writeObjects(b, g.objects, true);
  }
}

void writeBitmap(Bytes& b, const std::optional<std::string>& bitmap) {
  // A presence flag and, only when present, the bitmap's own bytes with no length before them.
  b.flag(bitmap.has_value());
  if (bitmap) b.raw(*bitmap);
}

void writeObject(Bytes& b, const V2Object& object, bool inGroup) {
  struct Visitor {
    Bytes& b;
    bool inGroup;
    void operator()(const V2Page& p) {
      b.i32(1);
      // Only a top-level page carries colour, name and grid size; inside a group a page is just
      // its tag and objects.
      if (!inGroup) b.i32(p.color).counted(p.name).i32(p.gridWidth).i32(p.gridHeight);
      writeObjects(b, p.objects, inGroup);
    }
    void operator()(const V2Key& k) {
      b.i32(10);
      writeBitmap(b, k.background);
      b.flag(k.closeKeyboard).flag(k.closePage).i32(k.color).i32(int32_t(k.records.size()));
      for (const InputRecord& r : k.records) {
        // Each record takes 28 bytes: type, two u16 codes, flags, time and extra info, then eight
        // zero bytes.
        b.i32(int32_t(r.type)).u16(r.wVk).u16(r.wScan).i32(int32_t(r.dwFlags)).i32(int32_t(r.time));
        b.i32(int32_t(r.dwExtraInfo)).raw(std::string(8, '\0'));
      }
      b.u8(k.keyType).flag(k.moveKeyboard).counted(k.selectPage).flag(k.transparent).flag(k.repeating);
      writeControl(b, k.control);
    }
    void operator()(const V2Label& l) {
      b.i32(11).flag(l.autoSize).i32(l.color).i32(l.charset).i32(l.fontColor).i32(l.fontHeight);
      b.counted(l.fontName).u8(l.pitch).i32(l.style).counted(l.text).flag(l.transparent);
      writeControl(b, l.control);
    }
    void operator()(const V2Image& i) {
      b.i32(12).flag(i.autoSize);
      writeBitmap(b, i.picture);
      b.flag(i.transparent);
      writeControl(b, i.control);
    }
    void operator()(const V2Indicator& i) {
      b.i32(13).i32(i.color).i32(i.state).flag(i.transparent);
      writeControl(b, i.control);
    }
    void operator()(const V2Region& r) {
      b.i32(14);
      writeControl(b, r.control);
    }
    void operator()(const V2Unknown& u) { b.i32(u.tag); }
  };
  // The object is viewed as its std::variant base so std::visit calls the Visitor overload for the
  // alternative it holds.
  std::visit(Visitor{b, inGroup}, static_cast<const V2Object::variant&>(object));
}

void writeObjects(Bytes& b, const std::vector<V2Object>& objects, bool inGroup) {
  b.i32(int32_t(objects.size()));
  for (const V2Object& o : objects) writeObject(b, o, inGroup);
}

}  // namespace

std::string BitmapFile(int width, int height, uint32_t rgb) {
  // Rows are padded to a multiple of four bytes: width 2 needs 6 bytes and gets a stride of 8.
  const int stride = (width * 3 + 3) / 4 * 4;
  const int pixels = stride * height;
  Bytes b;
  b.u8('B').u8('M').i32(14 + 40 + pixels).i32(0).i32(14 + 40);
  b.i32(40).i32(width).i32(height).u16(1).u16(24).i32(0).i32(pixels).i32(2835).i32(2835).i32(0).i32(0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.u8(uint8_t(rgb)).u8(uint8_t(rgb >> 8)).u8(uint8_t(rgb >> 16));
    for (int p = width * 3; p < stride; ++p) b.u8(0);
  }
  return b.take();
}

std::string WaveFile(int samples) {
  Bytes b;
  // The RIFF size 36 + samples counts WAVE, the 24-byte fmt chunk and the 8-byte data header plus
  // the samples; the format is PCM, one channel, 8000 Hz, 8 bits.
  b.raw("RIFF").i32(36 + samples).raw("WAVE");
  b.raw("fmt ").i32(16).u16(1).u16(1).i32(8000).i32(8000).u16(1).u16(8);
  b.raw("data").i32(samples);
  // Samples alternate 108 and 148 around the 8-bit midpoint of 128.
  for (int i = 0; i < samples; ++i) b.u8(uint8_t(128 + (i % 2 ? 20 : -20)));
  return b.take();
}

InputRecords Stroke(uint16_t vk, uint32_t extraFlags) {
  InputRecord down;
  down.wVk = vk;
  down.dwFlags = extraFlags;
  InputRecord up = down;
  // The release copies the press and adds KEYEVENTF_KEYUP, so Stroke('A') yields a press and a
  // release of 'A'.
  up.dwFlags = extraFlags | KEYEVENTF_KEYUP;
  return {down, up};
}

std::string Write(const V2File& file) {
  Bytes b;
  b.i32(276).i32(file.zero).i32(file.width).i32(file.height).i32(file.ignored);
  b.flag(file.sound.has_value());
  if (file.sound) b.counted(*file.sound);
  writeObjects(b, file.objects, false);
  return b.take();
}

std::string Write(const V1File& file) {
  Bytes b;
  b.u8(file.signature).i32(file.width).i32(file.height).i32(file.ignored).i32(int32_t(file.pages.size()));
  for (const V1Page& p : file.pages) {
    b.u8(0).shortString(p.name, 15, p.nameLength).raw(std::string(8, '\0'));
    b.i32(p.gridWidth).i32(p.gridHeight).i32(int32_t(p.keys.size()));
    for (const V1Key& k : p.keys) {
      b.i32(int32_t(k.captions.size()));
      for (const V1Caption& c : k.captions) {
        for (const V1Slot& s : c.slotList) {
          writeBitmap(b, s.bitmap);
          // A slot holds either a bitmap or text: a picture slot ends after its bitmap, a text
          // slot writes text, font, size, style, colour and charset.
          if (s.bitmap) continue;
          b.shortString(s.text, 50, s.textLength).shortString(s.font, 50);
          b.i32(s.points).i32(s.style).i32(s.color).u8(s.charset);
        }
        b.i32(c.spacing).i32(c.height);
      }
      b.i32(int32_t(k.strokes.size()));
      for (const V1Stroke& s : k.strokes) b.u16(s.vk).flag(s.shift).flag(s.ctrl).flag(s.alt).u8(0);
      b.u8(k.keyType).u8(k.alignment);
      writeBitmap(b, k.background);
      b.flag(k.transparent).i32(k.color).i32(k.row).i32(k.column).i32(k.rows).i32(k.columns);
    }
  }
  return b.take();
}

V1Slot TextSlot(std::string text, int32_t points) {
  V1Slot s;
  s.text = std::move(text);
  s.points = points;
  return s;
}

V1Slot PictureSlot(std::string bitmap) {
  V1Slot s;
  s.bitmap = std::move(bitmap);
  return s;
}

V1Page NamedPage(std::string name) {
  V1Page p;
  p.name = std::move(name);
  return p;
}

}  // namespace clavo::legacy
