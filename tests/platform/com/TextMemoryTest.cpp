#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clavo/com/TextMemory.h"
#include "clavo/com/Variant.h"

using namespace clavo::com;

namespace {
std::u16string pattern(std::size_t n, char16_t first) {
  std::u16string s(n, u'\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(first + i % 26);
  return s;
}
}  // namespace

// A long text built in place grows into a buffer a dropped text let go of,
// and carries exactly its own units, never the old text's.
TEST(TextMemory, LargeTextsGrowIntoBuffersOfDroppedTexts) {
  const std::size_t big = 4 * kLargeTextUnits;
  const char16_t* dropped;
  {
    Variant old(pattern(big, u'a'));
    ASSERT_GE(old.str().capacity(), big);
    dropped = old.str().data();
  }
  Variant grown(pattern(kLargeTextUnits / 2, u'A'));
  std::u16string& text = grown.mutableStr();
  growText(text, big - text.size());
  EXPECT_EQ(text.data(), dropped) << "the dropped text's buffer serves";
  EXPECT_EQ(text, pattern(kLargeTextUnits / 2, u'A'));
  text.append(big - text.size(), u'!');
  EXPECT_EQ(text.substr(0, 3), u"ABC");
  EXPECT_EQ(text.back(), u'!');

  // Growing keeps the text and at least doubles the room; small texts grow
  // as any string does.
  for (std::size_t size : {std::size_t(20), kLargeTextUnits - 1, kLargeTextUnits * 3}) {
    std::u16string s = pattern(size, u'a');
    std::size_t before = s.capacity();
    growText(s, 1);
    EXPECT_EQ(s, pattern(size, u'a')) << size;
    EXPECT_GE(s.capacity(), std::max(size + 1, 2 * before)) << size;
    growText(s, 0);
    EXPECT_EQ(s, pattern(size, u'a')) << size;
  }
}

// Texts cross threads: one made on a thread and let go of on another, by
// many threads at once, keep their units; blocks and buffers kept by a
// thread are given back when it ends (the leak checker sees the rest).
TEST(TextMemory, TextsMadeAndDroppedOnDifferentThreadsStayIntact) {
  constexpr int kThreads = 4;
  constexpr int kTexts = 500;
  std::vector<std::vector<Variant>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kTexts; ++i) {
        std::size_t n = i % 50 == 0 ? kLargeTextUnits + i : std::size_t(1 + i % 40);
        made[t].emplace_back(pattern(n, static_cast<char16_t>(u'a' + t)));
      }
    });
  for (std::thread& th : threads) th.join();
  threads.clear();
  std::atomic<int> wrong = 0;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&made, &wrong, t] {
      // Each thread drops another thread's texts, and makes its own.
      std::vector<Variant>& theirs = made[(t + 1) % kThreads];
      for (int i = 0; i < kTexts; ++i) {
        std::size_t n = i % 50 == 0 ? kLargeTextUnits + i : std::size_t(1 + i % 40);
        if (theirs[i].str() != pattern(n, static_cast<char16_t>(u'a' + (t + 1) % kThreads))) ++wrong;
        theirs[i] = Variant(pattern(n + 1, u'z'));
        Variant copy = theirs[i];
        copy.mutableStr() += u"!";
        if (theirs[i].str() != pattern(n + 1, u'z')) ++wrong;
      }
      theirs.clear();
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong, 0);
}
