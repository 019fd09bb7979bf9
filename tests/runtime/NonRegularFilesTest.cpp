// The runtime window's readers with files that are no files under the name
// (a FIFO, a link to /dev/zero, a folder, a link to itself, a sparse file
// of 4 GiB): the start keyboard, a keyboard loaded through automation, and
// a sound and a picture a script loads. Each ends at once in an error that
// names the file, takes no memory to speak of, and the keyboard and its key
// sound stay.
#include <gtest/gtest.h>

#include <functional>

#include "NonRegularFiles.h"
#include "ScriptFixtures.h"
#include "TakeErrorInfo.h"
#include "TapdeckFixture.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/platform/CodePage.h"
#include "clavo/runtime/TqnSoftkeys.h"
#include "clavo/scripting/DispatchWrapper.h"

namespace clavo::runtime::testing {
namespace {

using clavo::testing::NonRegularFile;
namespace st = scripting::testing;

class RuntimeNonRegularFiles : public TapdeckFixture {};

TEST_F(RuntimeNonRegularFiles, EachReaderEndsInAnErrorNamingTheFile) {
  const std::string path = (dir / "chosen.bmp").string();
  struct Reader {
    const char* name;
    std::function<std::string()> read;  // the error
    bool newWindow = false;             // the read starts a window of its own
  };
  const Reader readers[] = {
      {"start keyboard",
       [&] {
         windowPtr.reset();
         printed.clear();
         existingFiles = {path};
         EXPECT_TRUE(start({path}));
         return printed.empty() ? std::string() : printed[0];
       },
       true},
      {"automation",
       [&] {
         TqnSoftkeys object(&window());
         EXPECT_EQ(object.LoadKeyboard(ansiToUtf16(AnsiView(path))), com::E_UNEXPECTED);
         return utf16ToUtf8(com::testing::takeError().description);
       }},
      {"script sound",
       [&] {
         auto sound = scripting::ObjectToDispatch(window().Keyboard()->KeySound());
         return st::errorOf(sound.get(), u"LoadFromFile", com::DISPATCH_METHOD,
                            {com::Variant(ansiToUtf16(AnsiView(path)))});
       }},
      {"script picture",
       [&] {
         auto* image = new model::TqnKBImage(window().Keyboard());
         image->SetParent(window().Keyboard());
         auto picture = scripting::ObjectToDispatch(image->Image());
         return st::errorOf(picture.get(), u"LoadFromFile", com::DISPATCH_METHOD,
                            {com::Variant(ansiToUtf16(AnsiView(path)))});
       }},
  };
  for (NonRegularFile nonRegular : clavo::testing::kNonRegularFiles) {
    clavo::testing::makeNonRegularFile(nonRegular, path);
    clavo::testing::FifoRescue rescue(path);
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(r.name) + " from " + clavo::testing::infoOf(nonRegular).what);
      clavo::testing::PeakMemory memory;
      clavo::testing::BytesRead bytes;
      if (model::TqnKBKeyboard* kb = window().Keyboard()) kb->KeySound()->SetData("old sound");
      const std::string error = r.read();
      // The faults this catches wait for a FIFO's writer for ever, or read
      // a device or gigabytes.
      EXPECT_FALSE(rescue.rescued()) << "it waited for a writer of the FIFO";
      EXPECT_LT(bytes.growth(), clavo::testing::kReadNothingToSpeakOf);
      EXPECT_LT(memory.growth(), 100L << 20);
      const std::string expected = "Cannot open file \"" + path + "\". " + clavo::testing::infoOf(nonRegular).reason;
      EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
      // The key sound keeps its data whatever failed.
      if (!r.newWindow) {
        EXPECT_EQ(window().Keyboard()->KeySound()->Data(), "old sound");
      }
    }
  }
}

// A start keyboard named on the command line in UTF-8 is named as it is in
// the message, whatever the code page holds of it.
TEST_F(RuntimeNonRegularFiles, AStartKeyboardOutsideTheCodePageIsNamedAsItIs) {
  for (const char* name : {"日本.kbt", "ĉapelo.clavo"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir / name).string();
    std::filesystem::create_directory(path);
    windowPtr.reset();
    printed.clear();
    existingFiles = {path};
    EXPECT_TRUE(start({path}));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0].rfind("Cannot open file \"" + path + "\". ", 0), 0u) << printed[0];
  }
}

}  // namespace
}  // namespace clavo::runtime::testing
