#include "clavo/platform/WaveFile.h"

#include <algorithm>

namespace clavo {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t get16(std::string_view s, size_t at) {
  return static_cast<uint16_t>(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8));
}

uint32_t get32(std::string_view s, size_t at) {
  return uint32_t(uint8_t(s[at])) | (uint32_t(uint8_t(s[at + 1])) << 8) |
         (uint32_t(uint8_t(s[at + 2])) << 16) | (uint32_t(uint8_t(s[at + 3])) << 24);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t subFormat = 0;  // first two bytes of the extensible format's GUID
};

std::optional<Format> readFormat(std::string_view body) {
  if (body.size() < 16) return std::nullopt;
  Format f;
  f.tag = get16(body, 0);
  f.channels = get16(body, 2);
  f.sampleRate = get32(body, 4);
  f.blockAlign = get16(body, 12);
  f.bitsPerSample = get16(body, 14);
  if (f.tag == kFormatExtensible) {
    // cbSize(2) validBits(2) channelMask(4) then the sub-format GUID, whose
    // first two bytes are the plain format tag.
    if (body.size() < 26) return std::nullopt;
    f.subFormat = get16(body, 24);
  }
  return f;
}

bool playable(const Format& f) {
  bool pcm = f.tag == kFormatPcm || (f.tag == kFormatExtensible && f.subFormat == kFormatPcm);
  return pcm && (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.sampleRate > 0 && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

}  // namespace

std::optional<PcmSound> parseWave(std::string_view image) {
  if (image.size() < 12 || image.substr(0, 4) != "RIFF" || image.substr(8, 4) != "WAVE")
    return std::nullopt;
  // The chunks end where the RIFF chunk says, but never past the image.
  uint64_t riffEnd = 8 + uint64_t(get32(image, 4));
  std::string_view chunks = image.substr(12, size_t(std::min<uint64_t>(riffEnd, image.size())) - 12);

  std::optional<Format> format;
  std::optional<std::string_view> data;
  size_t at = 0;
  while (chunks.size() - at >= 8) {
    std::string_view id = chunks.substr(at, 4);
    uint32_t size = get32(chunks, at + 4);
    at += 8;
    if (size > chunks.size() - at) return std::nullopt;  // the chunk claims more than there is
    std::string_view body = chunks.substr(at, size);
    if (id == "fmt " && !format) {
      format = readFormat(body);
      if (!format) return std::nullopt;
    } else if (id == "data" && !data) {
      data = body;
    }
    if (format && data) break;
    at += size;
    if (size % 2 && at < chunks.size()) ++at;  // chunks are padded to even sizes
  }
  if (!format || !data || !playable(*format)) return std::nullopt;

  PcmSound sound;
  sound.channels = format->channels;
  sound.sampleRate = format->sampleRate;
  sound.bitsPerSample = format->bitsPerSample;
  size_t whole = data->size() - data->size() % sound.frameSize();
  if (whole == 0) return std::nullopt;
  sound.samples = data->substr(0, whole);
  return sound;
}

}  // namespace clavo
