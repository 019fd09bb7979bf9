#pragma once
// Writers of keyboard files of versions 2.x and 1.x, for tests, fuzz seeds
// and benchmarks: each file is described as a readable recipe of its
// fields, in the order and widths the two formats store them, and turned
// into bytes here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "clavo/platform/InputRecord.h"

namespace clavo::legacy {

// A bottom-up 24-bit Windows bitmap file of the given size, one colour.
std::string BitmapFile(int width, int height, uint32_t rgb = 0x336699);
// A small WAV file image (8-bit mono PCM of n samples).
std::string WaveFile(int samples = 8);

// ---- version 2.x ----

struct V2Object;

struct V2CaptionGroup {
  int32_t kind = 2;  // 2 key caption, 3 on caption, 4 off caption
  std::vector<V2Object> objects;
};

// The trailer of every control.
struct V2Control {
  int32_t left = 0, top = 0, width = 40, height = 40;
  std::vector<V2CaptionGroup> groups;
};

struct V2Page {
  int32_t color = 0x00C0C0C0;
  std::string name = "Page";
  int32_t gridWidth = 10, gridHeight = 10;
  std::vector<V2Object> objects;
};

struct V2Key {
  std::optional<std::string> background;  // bitmap file
  bool closeKeyboard = false;
  bool closePage = false;
  int32_t color = 0x00FFFFFF;
  InputRecords records;
  uint8_t keyType = 0;
  bool moveKeyboard = false;
  std::string selectPage;
  bool transparent = false;
  bool repeating = false;
  V2Control control;
};

struct V2Label {
  bool autoSize = false;
  int32_t color = 0x00FFFFFF;
  int32_t charset = 0;
  int32_t fontColor = 0;
  int32_t fontHeight = -11;
  std::string fontName = "Arial";
  uint8_t pitch = 0;
  int32_t style = 0;
  std::string text;
  bool transparent = true;
  V2Control control;
};

struct V2Image {
  bool autoSize = false;
  std::optional<std::string> picture;  // bitmap file
  bool transparent = false;
  V2Control control;
};

struct V2Indicator {
  int32_t color = 0x0000FF00;
  int32_t state = 0;
  bool transparent = false;
  V2Control control;
};

struct V2Region {
  V2Control control;
};

// An object with a tag no reader knows.
struct V2Unknown {
  int32_t tag = 99;
};

struct V2Object : std::variant<V2Page, V2Key, V2Label, V2Image, V2Indicator, V2Region, V2Unknown> {
  using variant::variant;
};

struct V2File {
  int32_t zero = 0;  // must be 0
  int32_t width = 200, height = 100;
  int32_t ignored = 0;
  std::optional<std::string> sound;  // WAV image
  std::vector<V2Object> objects;
};

// The whole file, from the signature 276 on.
std::string Write(const V2File& file);
// One keystroke record pair (press and release) of a virtual key.
InputRecords Stroke(uint16_t vk, uint32_t extraFlags = 0);

// ---- version 1.x ----

struct V1Slot {
  std::optional<std::string> bitmap;  // a picture slot
  std::string text;
  std::string font = "Arial";
  int32_t points = 8;
  int32_t style = 0;
  int32_t color = 0;
  uint8_t charset = 0;
  int textLength = -1;  // the stored length byte when not -1
};

struct V1Caption {
  std::array<V1Slot, 3> slotList;  // not "slots", a macro wherever Qt is included
  int32_t spacing = -1;
  int32_t height = 0;
};

struct V1Stroke {
  uint16_t vk = 0;
  bool shift = false, ctrl = false, alt = false;
};

struct V1Key {
  std::vector<V1Caption> captions;
  std::vector<V1Stroke> strokes;
  uint8_t keyType = 0;   // 2: shift-type
  uint8_t alignment = 1;  // 0 top, 1 centre, 2 bottom
  std::optional<std::string> background;
  bool transparent = false;
  int32_t color = 0x00FFFFFF;
  int32_t row = 0, column = 0, rows = 1, columns = 1;
};

struct V1Page {
  std::string name = "Main";
  int nameLength = -1;  // the stored length byte when not -1
  int32_t gridWidth = 20, gridHeight = 20;
  std::vector<V1Key> keys;
};

struct V1File {
  uint8_t signature = 0x10;
  int32_t width = 300, height = 100;
  int32_t ignored = 0;
  std::vector<V1Page> pages;
};

std::string Write(const V1File& file);
V1Slot TextSlot(std::string text, int32_t points);
V1Slot PictureSlot(std::string bitmap);
V1Page NamedPage(std::string name);

}  // namespace clavo::legacy
