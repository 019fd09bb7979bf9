#pragma once
// Builds RIFF/WAVE images for tests, well-formed or deliberately not.
#include <cstdint>
#include <string>
#include <string_view>

namespace clavo::testing {

inline void put16(std::string& s, uint16_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}

inline void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

inline std::string chunk(std::string_view id, std::string_view body, uint32_t sizeField) {
  std::string s(id);
  put32(s, sizeField);
  s += body;
  if (body.size() % 2) s += '\0';
  return s;
}

inline std::string chunk(std::string_view id, std::string_view body) {
  return chunk(id, body, static_cast<uint32_t>(body.size()));
}

inline std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
  uint16_t align = blockAlign >= 0 ? uint16_t(blockAlign) : uint16_t(channels * bits / 8);
  std::string s;
  put16(s, tag);
  put16(s, channels);
  put32(s, rate);
  put32(s, rate * align);
  put16(s, align);
  put16(s, bits);
  return s;
}

// The RIFF wrapper around chunks, with its size field as given (default:
// the true size).
inline std::string riff(std::string_view chunks, int64_t sizeField = -1) {
  std::string s = "RIFF";
  put32(s, sizeField >= 0 ? uint32_t(sizeField) : uint32_t(4 + chunks.size()));
  s += "WAVE";
  s += chunks;
  return s;
}

// A well-formed PCM image with `frames` frames of a simple ramp.
inline std::string pcmWave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
  std::string data;
  for (uint32_t i = 0; i < frames * channels * (bits / 8); ++i) data += char(i * 7);
  return riff(chunk("fmt ", fmtBody(1, channels, rate, bits)) + chunk("data", data));
}

}  // namespace clavo::testing
