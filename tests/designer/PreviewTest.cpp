// The preview link: MenuOn once per opening, the keyboard text on every Run.
#include <gtest/gtest.h>

#include "clavo/designer/PreviewPort.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {
namespace {

TEST(Preview, MenuOnIsPutOncePerOpeningAndTheKeyboardOnEveryRun) {
  RecordingPreviewPort port;
  PreviewLink link(&port);
  link.Run("object Keyboard: TqnKBKeyboard\nend\n");
  link.Run("abc");
  link.Close();
  link.Run("xy");
  EXPECT_EQ(port.calls, (std::vector<std::string>{"Connect", "MenuOn 0", "KeyboardAsText 35", "KeyboardAsText 3",
                                                  "Disconnect", "Connect", "MenuOn 0", "KeyboardAsText 2"}));
  EXPECT_TRUE(link.Running());
  // The text is widened from the ANSI code page.
  link.Run("\xE9");
  EXPECT_EQ(port.lastText, u"\u00E9");
}

TEST(Preview, AFailedConnectLeavesTheLinkClosedAFailedPutLeavesItOpen) {
  RecordingPreviewPort port;
  PreviewLink link(&port);
  port.failConnect = true;
  EXPECT_THROW(link.Run("a"), Exception);
  EXPECT_FALSE(link.Running());
  port.failConnect = false;
  port.failPut = true;
  EXPECT_THROW(link.Run("a"), Exception);
  EXPECT_TRUE(link.Running());
  port.failPut = false;
  link.Run("a");
  EXPECT_EQ(port.calls, (std::vector<std::string>{"Connect", "MenuOn 0", "KeyboardAsText 1"}));
  // Without a runtime program the command reports it.
  PreviewLink none(nullptr);
  EXPECT_THROW(none.Run("a"), Exception);
}

TEST(Preview, ARuntimeThatWentAwayCountsAsClosedSoRunStartsANewOne) {
  RecordingPreviewPort port;
  PreviewLink link(&port);
  link.Run("a");
  // Its window was closed, or it ended: the next Run opens a new link.
  port.gone = true;
  link.Run("bc");
  EXPECT_TRUE(link.Running());
  link.Run("def");
  EXPECT_EQ(port.calls, (std::vector<std::string>{"Connect", "MenuOn 0", "KeyboardAsText 1", "Disconnect", "Connect",
                                                  "MenuOn 0", "KeyboardAsText 2", "KeyboardAsText 3"}));
  // A new runtime that cannot be reached either is reported and leaves the
  // link closed.
  port.gone = true;
  port.failConnect = true;
  EXPECT_THROW(link.Run("a"), Exception);
  EXPECT_FALSE(link.Running());
}

}  // namespace
}  // namespace clavo::designer
