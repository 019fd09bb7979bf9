// Tapdeck on a real X display with keyboards whose timer procedure loops
// forever or fails on every tick: each run of the loop is stopped at the
// tick's short budget, so the window keeps repainting and SIGTERM still
// ends the program; a failing procedure is not run again while its error
// is shown, and the error box stays on the screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TapdeckProcessFixture.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using clavo::x11::testing::eventually;

// A red 300x90 keyboard whose timer runs `statement` every millisecond.
// Its red (254) has no name, so that a script reads its colour as a
// number.
std::string keyboardWithTimer(const std::string& statement) {
  return "object Hostile: TqnKBKeyboard\n"
         "  sHeight = 90\n  sWidth = 300\n  Color = 254\n"
         "  TimerEnabled = True\n  TimerInterval = 1\n  OnTimer = Tick\n"
         "  ScriptLanguage = 'VBScript'\n"
         "  KeyboardScript.Strings = (\n    'Sub Tick(Sender)'\n    '  " +
         statement + "'\n    'End Sub')\nend\n";
}

// A 300x90 keyboard whose timer runs `statements` once, at its first tick.
std::string keyboardRunningOnce(const std::vector<std::string>& statements) {
  std::string text =
      "object Once: TqnKBKeyboard\n"
      "  sHeight = 90\n  sWidth = 300\n"
      "  TimerEnabled = True\n  TimerInterval = 10\n  OnTimer = Tick\n"
      "  ScriptLanguage = 'VBScript'\n"
      "  KeyboardScript.Strings = (\n"
      "    'Dim done'\n"
      "    'Sub Tick(Sender)'\n"
      "    '  If done Then Exit Sub'\n"
      "    '  done = True'\n";
  for (const std::string& statement : statements) text += "    '  " + statement + "'\n";
  return text + "    'End Sub')\nend\n";
}

class TapdeckHostile : public clavo::runtime::testing::TapdeckProcessTest {
 protected:
  Window start(const std::string& statement) {
    const std::string file = (dir_ / "hostile.kbt").string();
    std::ofstream(file) << keyboardWithTimer(statement);
    launch({file, "-p1"});
    const Window tapdeck = findTapdeck();
    if (tapdeck == None) return None;
    const Rect g = geometry(tapdeck);
    centre_ = {g.x + g.w / 2, g.y + g.h / 2};
    EXPECT_TRUE(eventually([&] { return isRed(pixel(centre_.x, centre_.y)); }));
    return tapdeck;
  }

  unsigned long pixel(int x, int y) { return screenPixel(x, y); }
  // Red, or darkened by a script that counts its runs in the red.
  static bool isRed(unsigned long p) { return (p & 0x00FFFF) == 0 && (p >> 16) >= 0x80; }

  // The script error box: a window of the program titled with the
  // application title.
  Window errorBox() { return programWindow("Quillon Tapdeck 3.0"); }

  // Covers the keyboard with a blue window and uncovers it, and waits for
  // the keyboard to show again: the program has been through its event
  // loop, timers and all, since the keyboard was covered.
  void repaintAfterUncover(Window tapdeck) {
    const Rect g = geometry(tapdeck);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0x0000FF;
    const Window cover = XCreateWindow(display_, DefaultRootWindow(display_), g.x, g.y, unsigned(g.w), unsigned(g.h),
                                       0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(display_, cover);
    XSync(display_, False);
    EXPECT_TRUE(eventually([&] { return pixel(centre_.x, centre_.y) == 0x0000FF; }));
    XDestroyWindow(display_, cover);
    XSync(display_, False);
    EXPECT_TRUE(eventually([&] { return isRed(pixel(centre_.x, centre_.y)); }));
  }

  // Processor time of the program in seconds.
  double cpuSeconds() {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
      if (i == 14) utime = std::stol(f);
      if (i == 15) stime = std::stol(f);
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
  }

  struct {
    int x = 0, y = 0;
  } centre_;
};

TEST_F(TapdeckHostile, ALoopingTimerProcedureLeavesTheWindowResponsiveAndSigtermEndsIt) {
  const Window tapdeck = start("Do : Loop");
  ASSERT_NE(tapdeck, None);
  // Closing the error box lets the timer run the loop again: the window
  // must repaint whether the box is up or not. Each run of the loop spins
  // until the tick's budget (50 ms) stops it, and the runs are counted:
  // a run that spun to the script host's budget (5 s) instead would use
  // its processor time, which a loaded machine does not stretch (within
  // its budget of wall time a run cannot use more).
  const double before = cpuSeconds();
  int runs = 1;  // the one started with the program
  for (int round = 0; round < 12; ++round) {
    if (round % 2 == 1)
      if (Window box = errorBox()) {
        askToClose(box);
        ++runs;
      }
    repaintAfterUncover(tapdeck);
  }
  const double used = cpuSeconds() - before;
  std::printf("%d runs of the loop, %.2f s of processor time\n", runs, used);
  // Wide: a second a run, for the runs and a dozen repaints under the
  // sanitizers.
  EXPECT_LT(used, double(runs));

  EXPECT_TRUE(endedCleanly(terminate()));
}

TEST_F(TapdeckHostile, ATimerProcedureFailingEveryTickKeepsTheProgramIdleAndTheBoxOnTheScreen) {
  // Each run darkens the red by one step before it fails.
  const Window tapdeck = start("Sender.Color = Sender.Color - 1 : Err.Raise 5");
  ASSERT_NE(tapdeck, None);
  Window box = None;
  ASSERT_TRUE(eventually([&] { return (box = errorBox()) != None; }));

  // The timer is due every millisecond: each pass through the event loop
  // would run the procedure again if it were not held while its error is
  // shown. It ran once (or not at all, when the tick's budget ran out
  // before its first statement on a loaded machine).
  for (int round = 0; round < 5; ++round) repaintAfterUncover(tapdeck);
  const unsigned long shown = pixel(centre_.x, centre_.y);
  EXPECT_TRUE(shown == 0xFE0000 || shown == 0xFD0000) << std::hex << shown << " shows more runs";

  const Rect g = geometry(box);
  const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= screenWidth && g.y + g.h <= screenHeight)
      << g.w << "x" << g.h << " at " << g.x << "," << g.y;
  EXPECT_TRUE(closeAndWait(tapdeck));
}

// A sound server that accepts connections and never answers, as one that
// is stopped does: the key sound's worker waits on it for good, and the
// program must still end on SIGTERM.
TEST_F(TapdeckHostile, SigtermEndsTheProgramWhileTheSoundServerNeverAnswers) {
  const std::string socketPath = (dir_ / "pulse.sock").string();
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 8), 0);

  // 50 ms of 8-bit silence, played once by the timer.
  std::string data(400, char(0x80));
  auto put32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  };
  std::string wave = "WAVEfmt ";
  put32(wave, 16);
  wave += std::string("\x01\x00\x01\x00", 4);
  put32(wave, 8000);
  put32(wave, 8000);
  wave += std::string("\x01\x00\x08\x00", 4);
  wave += "data";
  put32(wave, uint32_t(data.size()));
  wave += data;
  std::string riff = "RIFF";
  put32(riff, uint32_t(wave.size()));
  const std::string waveFile = (dir_ / "click.wav").string();
  std::ofstream(waveFile, std::ios::binary) << riff << wave;
  const std::string file = (dir_ / "sound.kbt").string();
  std::ofstream(file) << keyboardRunningOnce(
      {"Keyboard.KeySound.LoadFromFile \"" + waveFile + "\"", "Keyboard.KeySound.Play"});
  pid_ = clavo::runtime::testing::launchTapdeck({file, "-p1"}, dir_.string(),
                                                {"QT_QPA_PLATFORM=xcb", "PULSE_SERVER=unix:" + socketPath});
  ASSERT_NE(pid_, 0);
  ASSERT_NE(findTapdeck(), None);
  // The sound's connection waits, never accepted.
  pollfd waiting{server, POLLIN, 0};
  ASSERT_TRUE(eventually([&] { return ::poll(&waiting, 1, 0) == 1; })) << "the sound never tried the server";
  // The sound library gives up on its own only after half a minute; the
  // program's end waits a fraction of a second for the sound.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(endedCleanly(terminate(std::chrono::seconds(10))));
  std::printf("ended %.2f s after SIGTERM\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
  ::close(server);
}

// A script's write that a property refuses rings the X server's bell, once
// for each: into the keyboard's object property, and into one of the
// window's ("Clavo", which holds the keyboard).
TEST_F(TapdeckHostile, RefusedScriptWritesRingTheBell) {
  int opcode = 0, xkbEvent = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(display_, &opcode, &xkbEvent, &xkbError, &major, &minor));
  ASSERT_TRUE(XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
  XSync(display_, False);
  const std::string file = (dir_ / "beeps.kbt").string();
  std::ofstream(file) << keyboardRunningOnce({"Keyboard.KeySound = 5", "Clavo.Keyboard = 5"});
  launch({file, "-p1"});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  int bells = 0;
  const auto countBells = [&] {
    while (XPending(display_)) {
      XEvent ev;
      XNextEvent(display_, &ev);
      if (ev.type == xkbEvent && reinterpret_cast<XkbAnyEvent&>(ev).xkb_type == XkbBellNotify) ++bells;
    }
    return bells >= 2;
  };
  EXPECT_TRUE(eventually(countBells)) << bells << " bells";
  // No more than the two writes.
  XSync(display_, False);
  countBells();
  EXPECT_EQ(bells, 2);
  EXPECT_TRUE(endedCleanly(terminate(std::chrono::seconds(10))));
}

}  // namespace
