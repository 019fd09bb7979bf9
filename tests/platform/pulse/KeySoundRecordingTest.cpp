// The key sound as a user hears it: a private PulseAudio server with a null
// sink plays what a clicked key plays, and the sink's monitor is recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "PrivatePulseServer.h"
#include "WaveBuilder.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/pulse/PulseSoundPlayer.h"

using namespace clavo;
using namespace clavo::testing;
using namespace std::chrono_literals;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A mono 16-bit sine tone.
std::vector<int16_t> tone(double frequency, uint32_t rate, double seconds, double amplitude = 12000) {
  std::vector<int16_t> s(size_t(rate * seconds));
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(std::lround(amplitude * std::sin(2 * kPi * frequency * i / rate)));
  return s;
}

std::string wave(const std::vector<int16_t>& samples, uint32_t rate) {
  std::string data;
  for (int16_t v : samples) put16(data, uint16_t(v));
  return riff(chunk("fmt ", fmtBody(1, 1, rate, 16)) + chunk("data", data));
}

// The samples at the recorder's rate (linear interpolation).
std::vector<double> resampled(const std::vector<int16_t>& s, uint32_t from, uint32_t to) {
  std::vector<double> out(size_t(double(s.size()) * to / from));
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = double(i) * from / to;
    const size_t k = size_t(x);
    const double f = x - double(k);
    out[i] = k + 1 < s.size() ? s[k] * (1 - f) + s[k + 1] * f : s[std::min(k, s.size() - 1)];
  }
  return out;
}

constexpr int kSilence = 300;  // below this the monitor is quiet

std::optional<size_t> firstSound(const std::vector<int16_t>& r, size_t from = 0) {
  for (size_t i = from; i < r.size(); ++i)
    if (std::abs(r[i]) > kSilence) return i;
  return std::nullopt;
}
size_t lastSound(const std::vector<int16_t>& r) {
  for (size_t i = r.size(); i-- > 0;)
    if (std::abs(r[i]) > kSilence) return i;
  return 0;
}

// A sound stream that runs dry plays silence until its next samples come:
// on a loaded machine the key sound's short server buffer does, and the
// sound is heard with a gap. Every sample still comes, in order. The
// recording without the gaps inside the sound (quiet for longer than a
// tone's zero crossing), and how much was cut out.
struct Heard {
  std::vector<int16_t> samples;
  size_t gapSamples = 0;
};
constexpr size_t kGap = 4;
Heard withoutGaps(const std::vector<int16_t>& r) {
  Heard h;
  const auto first = firstSound(r);
  const size_t last = lastSound(r);
  if (!first) return {r, 0};
  h.samples.assign(r.begin(), r.begin() + long(*first));
  for (size_t i = *first; i <= last;) {
    size_t quiet = i;
    while (quiet <= last && std::abs(r[quiet]) <= kSilence) ++quiet;
    if (quiet - i >= kGap) {
      h.gapSamples += quiet - i;
    } else {
      h.samples.insert(h.samples.end(), r.begin() + long(i), r.begin() + long(quiet));
    }
    if (quiet > last) break;
    h.samples.push_back(r[quiet]);
    i = quiet + 1;
  }
  h.samples.insert(h.samples.end(), r.begin() + long(last) + 1, r.end());
  return h;
}

// The best normalised correlation of the expected samples with the
// recording near `onset`.
double bestCorrelation(const std::vector<int16_t>& rec, const std::vector<double>& expected, size_t onset,
                       size_t reach = 200) {
  double best = 0;
  const size_t from = onset > reach ? onset - reach : 0;
  for (size_t start = from; start <= onset + reach && start + expected.size() <= rec.size(); ++start) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      xy += expected[i] * rec[start + i];
      xx += expected[i] * expected[i];
      yy += double(rec[start + i]) * rec[start + i];
    }
    if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
  }
  return best;
}

// Whether the recording holds the expected sound from `onset` on. Heard
// without gaps, it must match whole. Where the stream ran dry, the server
// resumed it and may have rewound over what it had already mixed, which
// the monitor does not take back: the sound must then match in pieces,
// nearly every 10 ms of it heard near its place.
::testing::AssertionResult heardAs(const Heard& h, const std::vector<double>& expected, size_t onset) {
  if (h.gapSamples == 0) {
    const double similarity = bestCorrelation(h.samples, expected, onset);
    if (similarity > 0.95) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "similarity " << similarity;
  }
  const size_t piece = PrivatePulseServer::kRate / 100, reach = PrivatePulseServer::kRate / 10;
  size_t pieces = 0, heard = 0;
  for (size_t at = 0; at + piece <= expected.size(); at += piece, ++pieces) {
    const std::vector<double> part(expected.begin() + long(at), expected.begin() + long(at + piece));
    if (bestCorrelation(h.samples, part, onset + at, reach) > 0.95) ++heard;
  }
  if (heard * 10 >= pieces * 8) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << heard << " of " << pieces << " pieces of 10 ms heard";
}

class KeySoundRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.up()) GTEST_SKIP() << "no PulseAudio server could be started here:\n" << server.log();
    player = std::make_unique<pulse::PulseSoundPlayer>(server.server());
    host.player = player.get();
    keyboard.SetServices(&host);
    key = new model::TqnKBKey(&keyboard);
    key->SetParent(&keyboard);
  }

  // Waits until the recording holds `minimum` samples of sound (gaps left
  // out) and then stays quiet for a while; the recording without its gaps.
  Heard recordUntilQuiet(MonitorRecorder& rec, size_t minimum) {
    Heard h;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      h = withoutGaps(rec.samples());
      const auto first = firstSound(h.samples);
      if (first && h.samples.size() > lastSound(h.samples) + PrivatePulseServer::kRate / 4 &&
          lastSound(h.samples) - *first >= minimum)
        break;
      std::this_thread::sleep_for(10ms);
    }
    if (h.gapSamples > 0)
      std::printf("heard with gaps of silence, %.1f ms in all: the stream ran dry\n",
                  double(h.gapSamples) * 1000 / PrivatePulseServer::kRate);
    return h;
  }

  // Waits until sound has been recorded for that many samples.
  static bool heardFor(MonitorRecorder& rec, size_t samples) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<int16_t> r = rec.samples();
      if (const auto first = firstSound(r); first && r.size() - *first >= samples) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  PrivatePulseServer server;
  std::unique_ptr<pulse::PulseSoundPlayer> player;
  model::ProgramHost host;
  model::TqnKBKeyboard keyboard{nullptr};
  model::TqnKBKey* key = nullptr;
};

TEST_F(KeySoundRecording, AClickedKeyPlaysTheKeyboardsSound) {
  // 440 Hz for 300 ms at 22050 Hz: the server resamples it to 44100 Hz.
  const std::vector<int16_t> sound = tone(440, 22050, 0.3);
  keyboard.KeySound()->SetData(wave(sound, 22050));
  MonitorRecorder rec(server);
  ASSERT_TRUE(rec.recording());
  key->Execute();
  const Heard h = recordUntilQuiet(rec, size_t(0.27 * PrivatePulseServer::kRate));
  const std::vector<int16_t>& r = h.samples;
  const auto onset = firstSound(r);
  ASSERT_TRUE(onset) << "nothing was heard";
  const double heard = double(lastSound(r) - *onset) / PrivatePulseServer::kRate;
  EXPECT_NEAR(heard, 0.3, 0.03);
  EXPECT_TRUE(heardAs(h, resampled(sound, 22050, PrivatePulseServer::kRate), *onset));
}

TEST_F(KeySoundRecording, ANewClickCutsThePreviousSound) {
  const std::vector<int16_t> longSound = tone(440, 44100, 3.0);
  const std::vector<int16_t> shortSound = tone(1000, 44100, 0.2);
  keyboard.KeySound()->SetData(wave(longSound, 44100));
  MonitorRecorder rec(server);
  ASSERT_TRUE(rec.recording());
  key->Execute();
  // Once the long sound has been heard for a while, the next click plays
  // the short one.
  ASSERT_TRUE(heardFor(rec, PrivatePulseServer::kRate / 5));
  keyboard.KeySound()->SetData(wave(shortSound, 44100));
  key->Execute();
  const Heard h = recordUntilQuiet(rec, 0);
  const std::vector<int16_t>& r = h.samples;
  const auto onset = firstSound(r);
  ASSERT_TRUE(onset);
  // Far less than the three seconds of the first sound, ending with the
  // second one: 100 ms of it from 30 ms on.
  const size_t last = lastSound(r);
  EXPECT_LT(double(last - *onset) / PrivatePulseServer::kRate, 1.5);
  const std::vector<double> part(shortSound.begin() + 1323, shortSound.begin() + 1323 + 4410);
  EXPECT_TRUE(heardAs(h, part, last - size_t(0.17 * PrivatePulseServer::kRate)));
}

TEST_F(KeySoundRecording, AKeyboardWithoutASoundPlaysNothing) {
  MonitorRecorder rec(server);
  ASSERT_TRUE(rec.recording());
  key->Execute();  // no sound on this keyboard
  // A marker sound clicked afterwards is the first thing heard, from its
  // very first samples.
  const std::vector<int16_t> marker = tone(700, 44100, 0.2);
  keyboard.KeySound()->SetData(wave(marker, 44100));
  key->Execute();
  const Heard h = recordUntilQuiet(rec, size_t(0.17 * PrivatePulseServer::kRate));
  const std::vector<int16_t>& r = h.samples;
  const auto onset = firstSound(r);
  ASSERT_TRUE(onset);
  EXPECT_NEAR(double(lastSound(r) - *onset) / PrivatePulseServer::kRate, 0.2, 0.03);
  EXPECT_TRUE(heardAs(h, resampled(marker, 44100, PrivatePulseServer::kRate), *onset));
}

}  // namespace
