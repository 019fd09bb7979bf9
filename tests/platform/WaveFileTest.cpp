/*
 * Tests parseWave on images built with the wave builder: supported PCM forms are read, and
 * malformed or unsupported ones give nothing. parseExact copies each image into a heap block of
 * exactly its size, so any read past the end trips the address sanitizer. The first test also
 * checks that the returned samples point into that block rather than into a copy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WaveBuilder.h"
#include "clavo/platform/WaveFile.h"

using namespace clavo;
using namespace clavo::testing;

namespace {

// Parses from a heap block of exactly the image's size, so that a read past
// the end is caught by the address sanitizer.
std::optional<PcmSound> parseExact(const std::string& image, std::vector<char>& block) {
  // assign makes the block exactly as long as the image.
  block.assign(image.begin(), image.end());
  return parseWave(std::string_view(block.data(), block.size()));
}

}  // namespace

TEST(WaveFile, ReadsPcmFormatsAndFindsTheSamplesPastOtherChunks) {
  struct Case {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
  };
  // Rate 1 is the smallest nonzero rate, which the parser is expected to accept.
  for (Case c : {Case{1, 8000, 8}, Case{2, 44100, 16}, Case{1, 22050, 16}, Case{2, 11025, 8}, Case{1, 1, 8}}) {
    // Five frames, e.g. 2 channels of 16 bits give 5 × 4 = 20 bytes.
    std::string data(c.channels * c.bits / 8 * 5, 'x');
    // A list chunk of odd size (padded) before the format, another between.
    std::string image = riff(chunk("LIST", "abc") + chunk("fmt ", fmtBody(1, c.channels, c.rate, c.bits)) +
                             chunk("fact", "1234") + chunk("data", data));
    std::vector<char> block;
    auto sound = parseExact(image, block);
    ASSERT_TRUE(sound) << c.channels << "x" << c.bits << "@" << c.rate;
    EXPECT_EQ(sound->channels, c.channels);
    EXPECT_EQ(sound->sampleRate, c.rate);
    EXPECT_EQ(sound->bitsPerSample, c.bits);
    EXPECT_EQ(sound->samples, data);
    // The samples start 8 bytes (id and size field) past the data chunk's id.
    EXPECT_EQ(sound->samples.data(), block.data() + image.find("data") + 8) << "samples point into the image";
  }
}

TEST(WaveFile, ExtensibleFormatCountsWhenItsSubFormatIsPcm) {
  auto extensible = [](uint16_t subFormat) {
    std::string body = fmtBody(0xFFFE, 2, 48000, 16);
    // 22 bytes of extension follow cbSize: valid bits, mask and a 16-byte GUID.
    put16(body, 22);          // cbSize
    put16(body, 16);          // valid bits
    put32(body, 3);           // channel mask
    put16(body, subFormat);   // GUID, first two bytes
    body += std::string(14, '\x10');
    return riff(chunk("fmt ", body) + chunk("data", std::string(8, 'x')));
  };
  std::vector<char> block;
  EXPECT_TRUE(parseExact(extensible(1), block));
  // Sub-format 3 is rejected even though the outer tag is the extensible one.
  EXPECT_FALSE(parseExact(extensible(3), block)) << "IEEE float";
}

// Stereo 16-bit frames are 4 bytes, so 9 bytes hold 2 whole frames: 8 bytes.
TEST(WaveFile, KeepsWholeFramesOnly) {
  std::string image = riff(chunk("fmt ", fmtBody(1, 2, 8000, 16)) + chunk("data", std::string(9, 'x')));
  std::vector<char> block;
  auto sound = parseExact(image, block);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->samples.size(), 8u);
}

// A RIFF size far past the image is tolerated as long as every chunk inside is complete.
TEST(WaveFile, RiffSizeBeyondTheImageStillReadsCompleteChunks) {
  std::string chunks = chunk("fmt ", fmtBody(1, 1, 8000, 8)) + chunk("data", "abcd");
  std::vector<char> block;
  EXPECT_TRUE(parseExact(riff(chunks, 0xFFFFFFFF), block));
}

TEST(WaveFile, MalformedOrUnplayableImagesGiveNothingToPlay) {
  const std::string fmt = chunk("fmt ", fmtBody(1, 1, 8000, 8));
  const std::string data = chunk("data", "abcd");
  const std::string good = riff(fmt + data);
  struct Case {
    const char* what;
    std::string image;
  };
  // "data size one too many" declares 5 bytes where 4 follow with no padding. "data before the
  // RIFF end only" sizes the RIFF to cover fmt alone, leaving data outside it. "block align lies"
  // gives 16-bit mono an alignment of 4.
  const Case cases[] = {
      {"empty", ""},
      {"header cut short", good.substr(0, 11)},
      {"RIFF header only", good.substr(0, 12)},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12)},
      {"data cut off", good.substr(0, good.size() - 2)},
      {"chunk header cut off", riff(fmt + "data\x04")},
      {"data size lies", riff(fmt + chunk("data", "abcd", 0xFFFFFFF0))},
      {"data size one too many", riff(fmt + chunk("data", "abcd", 5))},
      {"format size lies", riff(chunk("fmt ", fmtBody(1, 1, 8000, 8), 0x7FFFFFFF) + data)},
      {"format too short", riff(chunk("fmt ", fmtBody(1, 1, 8000, 8).substr(0, 14)) + data)},
      {"extensible format too short", riff(chunk("fmt ", fmtBody(0xFFFE, 1, 8000, 8)) + data)},
      {"data before the RIFF end only", riff(fmt + data, 4 + fmt.size())},
      {"no format", riff(data)},
      {"no data", riff(fmt)},
      {"empty data", riff(fmt + chunk("data", ""))},
      {"less than a frame", riff(chunk("fmt ", fmtBody(1, 2, 8000, 16)) + chunk("data", "abc"))},
      {"ADPCM", riff(chunk("fmt ", fmtBody(2, 1, 8000, 4)) + data)},
      {"IEEE float", riff(chunk("fmt ", fmtBody(3, 1, 8000, 32)) + data)},
      {"no channels", riff(chunk("fmt ", fmtBody(1, 0, 8000, 8, 1)) + data)},
      {"three channels", riff(chunk("fmt ", fmtBody(1, 3, 8000, 8)) + data)},
      {"24-bit", riff(chunk("fmt ", fmtBody(1, 1, 8000, 24)) + data)},
      {"12-bit", riff(chunk("fmt ", fmtBody(1, 1, 8000, 12, 2)) + data)},
      {"rate 0", riff(chunk("fmt ", fmtBody(1, 1, 0, 8)) + data)},
      {"block align lies", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16, 4)) + data)},
  };
  for (const Case& c : cases) {
    std::vector<char> block;
    EXPECT_FALSE(parseExact(c.image, block)) << c.what;
  }
}
