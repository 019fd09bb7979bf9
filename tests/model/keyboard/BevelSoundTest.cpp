// Bevels: band geometry, colours, notifications. Key sound: its "Data"
// property, loading and playing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "KeyboardFixtures.h"
#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/RecordingCanvas.h"
#include "clavo/platform/RecordingSoundPlayer.h"

namespace clavo::model::testing {
namespace {

// Each case sets all seven properties on a fresh bevel and draws into a 40x40 rect. Draw shrinks
// the rect by the scaled sum of the counted bands plus spacing. GetTotalWidth sums only the
// counted band widths, without scale or spacing. In the first case the bvNone border is skipped,
// so the inset is (2 + 1 + 1) * 2 = 8 on each side and the total is 2 + 1 = 3.
TEST(Bevel, DrawInsetsByEachBandTimesTheScale) {
  struct Case {
    TBevelCut border, outer, inner;
    int borderWidth, outerWidth, spacing, innerWidth, scale;
    Rect expected;
    int totalWidth;
  };
  // A bvSpace border counts (case four: inset 2, total 2). Spacing insets but never counts. A
  // scale of 0 draws and insets nothing while the total still sums. Negative widths and spacing
  // are taken as 0, which leaves only the outer 2 * 2 = 4 in the last case.
  const Case cases[] = {
      {bvNone, bvRaised, bvLowered, 1, 2, 1, 1, 2, {8, 8, 32, 32}, 3},
      {bvNone, bvRaised, bvLowered, 1, 2, 1, 1, 1, {4, 4, 36, 36}, 3},
      {bvNone, bvRaised, bvLowered, 1, 2, 1, 1, 3, {12, 12, 28, 28}, 3},
      {bvSpace, bvNone, bvNone, 2, 5, 0, 5, 1, {2, 2, 38, 38}, 2},
      {bvNone, bvNone, bvNone, 3, 3, 0, 3, 4, {0, 0, 40, 40}, 0},         // nothing to draw
      {bvNone, bvNone, bvNone, 3, 3, 2, 3, 1, {2, 2, 38, 38}, 0},         // spacing insets but is not counted
      {bvRaised, bvRaised, bvRaised, 1, 1, 0, 1, 0, {0, 0, 40, 40}, 3},   // scale never set
      {bvRaised, bvLowered, bvNone, -5, 2, -3, 1, 2, {4, 4, 36, 36}, 2},  // negative widths count as 0
  };
  for (const Case& c : cases) {
    TqnKBBevel bevel;
    bevel.SetBorder(c.border);
    bevel.SetOuter(c.outer);
    bevel.SetInner(c.inner);
    bevel.SetBorderWidth(c.borderWidth);
    bevel.SetOuterWidth(c.outerWidth);
    bevel.SetSpacing(c.spacing);
    bevel.SetInnerWidth(c.innerWidth);
    bevel.SetScale(c.scale);
    RecordingCanvas canvas;
    Rect r{0, 0, 40, 40};
    bevel.Draw(canvas, r);
    EXPECT_EQ(r, c.expected) << "scale " << c.scale << " total " << c.totalWidth;
    EXPECT_EQ(bevel.GetTotalWidth(), c.totalWidth);
    // An untouched rect must mean the canvas got no calls at all, so nothing is ever drawn without
    // also insetting.
    if (r == Rect{0, 0, 40, 40}) EXPECT_TRUE(canvas.calls().empty());
  }
}

// Bands are drawn from the outside in, each as a one-wide frame3D. Border and spacing use the
// owner's colour on both edges, while the raised outer and lowered inner cuts use the same two
// colours in swapped order.
TEST(Bevel, BandsUseCutColoursAndTheControlsColour) {
  TqnKBPanel owner(nullptr);
  owner.SetColor(colors::clRed);
  TqnKBBevel bevel;
  bevel.SetControl(&owner);
  bevel.SetScale(1);
  bevel.SetBorder(bvSpace);
  bevel.SetOuter(bvRaised);
  bevel.SetSpacing(1);
  bevel.SetInner(bvLowered);
  RecordingCanvas canvas;
  Rect r{0, 0, 20, 20};
  bevel.Draw(canvas, r);
  EXPECT_EQ(canvas.calls(), (std::vector<std::string>{
                                "frame3D(0,0,20,20) $000000FF/$000000FF x1",
                                "frame3D(1,1,19,19) $80000014/$80000010 x1",
                                "frame3D(2,2,18,18) $000000FF/$000000FF x1",
                                "frame3D(3,3,17,17) $80000010/$80000014 x1",
                            }));
  TqnKBBevel loose;  // no control: the plain colour is the button face
  loose.SetScale(1);
  loose.SetSpacing(1);
  canvas.clearCalls();
  r = {0, 0, 10, 10};
  loose.Draw(canvas, r);
  EXPECT_EQ(canvas.calls(), (std::vector<std::string>{"frame3D(0,0,10,10) $8000000F/$8000000F x1"}));
}

// An INT32_MAX width at scale 8 must not overflow: the 10x10 rect is emptied and the frame is
// drawn five wide, half the rect's size.
TEST(Bevel, HugeWidthsStayInRange) {
  TqnKBBevel bevel;
  bevel.SetScale(8);
  bevel.SetOuter(bvRaised);
  bevel.SetOuterWidth(INT32_MAX);
  RecordingCanvas canvas;
  Rect r{0, 0, 10, 10};
  bevel.Draw(canvas, r);
  EXPECT_TRUE(r.isEmpty());
  EXPECT_EQ(canvas.calls(), (std::vector<std::string>{"frame3D(0,0,10,10) $80000014/$80000010 x5"}));
}

// Assign copies through setters, so OnChange fires once per differing property and not at all for
// an equal source or for self-assignment. The target's scale, control and handler are left as they
// were.
TEST(Bevel, AssignFiresOneChangePerDifferingPropertyAndRepaints) {
  TqnKBBevel a, b;
  int changes = 0;
  a.OnChange = TNotifyEvent(nullptr, [&](TObject*) { ++changes; });
  a.Assign(b);
  EXPECT_EQ(changes, 0);
  b.SetOuter(bvRaised);
  b.SetOuterWidth(3);
  b.SetTopColor(colors::clRed);
  a.SetScale(4);
  a.Assign(b);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(a.Outer(), bvRaised);
  EXPECT_EQ(a.Scale(), 4);  // scale, control and handler stay
  a.Assign(a);
  EXPECT_EQ(changes, 3);

  a.SetDefaults();  // written directly, without notice
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(a.Outer(), bvNone);
  EXPECT_EQ(a.OuterWidth(), 1);
  EXPECT_EQ(a.TopColor(), colors::clBtnHighlight);
}

// The bytes of the "KeySound.Data" property of a written keyboard, or
// nullopt when the stream has none.
std::optional<std::string> soundProperty(const std::string& stream) {
  // The name is searched in its length-prefixed form, matching how the writer stores it.
  // Everything after it is returned, including any later properties.
  const std::string name = shortString("KeySound.Data");
  size_t at = stream.find(name);
  if (at == std::string::npos) return std::nullopt;
  return stream.substr(at + name.size());
}

class SoundStream : public ::testing::Test {
 protected:
  void SetUp() override { registerKeyboardTestClasses(); }
  // A keyboard stream carrying the given binary payload as "KeySound.Data".
  static std::string withData(const std::string& payload) {
    // The payload's size goes in as a 32-bit little-endian count after the value tag byte. That
    // leaves the payload free to carry the sound's own inner count, or damaged bytes.
    return rootStream("TqnKBKeyboard", "Keyboard1",
                      shortString("KeySound.Data") + "\x0A" + int32Bytes(int32_t(payload.size())) + payload);
  }
};

// Written Data is a binary value whose outer count is the 4-byte inner count plus the image. For
// 1000 bytes the header is tag, 1004, 1000, and the image starts at offset 9. Reading it replaces
// any earlier sound.
TEST_F(SoundStream, DataOfNBytesIsWrittenAsNPlusFour) {
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetName("Keyboard1");
  EXPECT_FALSE(soundProperty(writeRoot(&keyboard)));  // no sound, no "Data"

  // i * 7 gives varying bytes, with zeros at 0, 256, 512 and 768, so a copy cut short at a zero or
  // altered byte would not compare equal.
  std::string image(1000, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = char(i * 7);
  keyboard.KeySound()->SetData(image);
  auto prop = soundProperty(writeRoot(&keyboard));
  ASSERT_TRUE(prop);
  EXPECT_EQ(prop->substr(0, 9), "\x0A" + int32Bytes(1004) + int32Bytes(1000));
  EXPECT_EQ(prop->substr(9, 1000), image);

  TqnKBKeyboard copy(nullptr);
  copy.KeySound()->SetData("old sound");
  readInto(&copy, writeRoot(&keyboard));
  EXPECT_EQ(copy.KeySound()->Data(), image);

  // A stream without "Data" leaves the sound in place.
  TqnKBKeyboard silent(nullptr);
  silent.SetName("Keyboard1");
  readInto(&copy, writeRoot(&silent));
  EXPECT_EQ(copy.KeySound()->Data(), image);
}

TEST_F(SoundStream, ShortOrDamagedDataFailsTheRead) {
  struct Case {
    std::string payload;
    std::string error;  // empty: reads, leaving an empty sound
  };
  // The first three cases promise more than follows: three bytes cannot hold the count, 10 meets 5
  // bytes, and 0x7FFFFFFF meets 1 byte. Each must fail with the property path in the message. A
  // zero or negative count reads cleanly and clears the earlier "before" sound.
  const Case cases[] = {
      {"\x01\x02\x03", "Error reading Keyboard1.KeySound.Data: Stream read error"},
      {int32Bytes(10) + "short", "Error reading Keyboard1.KeySound.Data: Stream read error"},
      {int32Bytes(0x7FFFFFFF) + "x", "Error reading Keyboard1.KeySound.Data: Stream read error"},
      {int32Bytes(0), ""},
      {int32Bytes(-4) + "abcd", ""},
  };
  for (const Case& c : cases) {
    TqnKBKeyboard keyboard(nullptr);
    keyboard.KeySound()->SetData("before");
    try {
      readInto(&keyboard, withData(c.payload));
      EXPECT_EQ(c.error, "") << "read without error";
      EXPECT_FALSE(keyboard.KeySound()->HasData());
    } catch (const Exception& e) {
      EXPECT_EQ(e.message(), c.error);
    }
  }
  // A value other than binary data.
  TqnKBKeyboard keyboard(nullptr);
  try {
    // Any other value kind is rejected as an invalid property value rather than as a stream read
    // error.
    readInto(&keyboard, rootStream("TqnKBKeyboard", "Keyboard1", shortString("KeySound.Data") + "\x02\x05"));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Error reading Keyboard1.KeySound.Data: Invalid property value");
  }
}

// LoadFromStream never throws: when a count cannot be met or read, the sound is left empty in
// place of "old". A count of 3 takes "abc" and stops at position 7, leaving "def" unread. Counts
// of 0 and -1 consume only the four count bytes.
TEST(Sound, LoadFromStreamNeverFails) {
  struct Case {
    std::string bytes;
    std::string data;
    int64_t consumed;
  };
  const Case cases[] = {
      {int32Bytes(0) + "rest", "", 4},  {int32Bytes(3) + "abcdef", "abc", 7},
      {int32Bytes(10) + "abc", "", -1}, {"\x01\x02", "", -1},
      {int32Bytes(-1), "", 4},
  };
  for (const Case& c : cases) {
    TqnKBSound sound;
    sound.SetData("old");
    MemoryStream in(c.bytes);
    EXPECT_NO_THROW(sound.LoadFromStream(in));
    EXPECT_EQ(sound.Data(), c.data);
    // A consumed value of -1 marks the cases whose end position is not checked.
    if (c.consumed >= 0) EXPECT_EQ(in.position(), c.consumed);
  }
}

TEST(Sound, LoadFromFileTakesTheWholeFile) {
  // The folder is named after the process id so that concurrent test processes use separate
  // folders; it is removed at the end.
  const auto dir = std::filesystem::temp_directory_path() / ("clavo-sound-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "click.wav").string();
  writeFileAtomic(file, "any bytes at all");

  TqnKBSound sound;
  sound.LoadFromFile(file);
  EXPECT_EQ(sound.Data(), "any bytes at all");
  // A name that gives no bytes keeps the sound: nothing there is no error,
  // a folder is.
  EXPECT_NO_THROW(sound.LoadFromFile((dir / "missing.wav").string()));
  EXPECT_EQ(sound.Data(), "any bytes at all");
  EXPECT_THROW(sound.LoadFromFile(dir.string()), Exception);
  EXPECT_EQ(sound.Data(), "any bytes at all");
  std::filesystem::remove_all(dir);
}

// Of the five Play calls, only one reaches the player. The empty sound, the garbage behind a RIFF
// prefix, the sound of no keyboard and the sound whose keyboard lost its services are all skipped
// without error. The well-formed wave is handed over unchanged.
TEST(Sound, PlaysOnlyImagesThePlayerOfItsKeyboardsHostCanPlay) {
  RecordingSoundPlayer player;
  ProgramHost host;
  host.player = &player;
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetServices(&host);
  TqnKBSound& sound = *keyboard.KeySound();
  sound.Play();  // empty
  sound.SetData("RIFF garbage");
  sound.Play();
  const std::string wave = pcmWave(std::string(64, '\x80'));
  sound.SetData(wave);
  sound.Play();
  TqnKBSound loose;  // a sound of no keyboard
  loose.SetData(wave);
  loose.Play();
  keyboard.SetServices(nullptr);
  sound.Play();  // no player
  ASSERT_EQ(player.calls.size(), 1u);
  EXPECT_EQ(player.calls[0].image, wave);

  TqnKBSound copy;
  copy.SetData("old");
  // Assign takes the other sound's bytes; assigning an empty sound clears the copy.
  copy.Assign(sound);
  EXPECT_EQ(copy.Data(), wave);
  copy.Assign(TqnKBSound());
  EXPECT_FALSE(copy.HasData());
}

}  // namespace
}  // namespace clavo::model::testing
