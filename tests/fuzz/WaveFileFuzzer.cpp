// Feeds arbitrary bytes to the WAV reader: it must never read outside them,
// and what it returns must lie inside them.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "clavo/platform/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> block(data, data + size);
  std::string_view image(block.data(), block.size());
  if (auto sound = clavo::parseWave(image)) {
    const char* begin = sound->samples.data();
    if (begin < image.data() || begin + sound->samples.size() > image.data() + image.size()) std::abort();
    if (sound->samples.empty() || sound->samples.size() % sound->frameSize() != 0) std::abort();
  }
  return 0;
}
