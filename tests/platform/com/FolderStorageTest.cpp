// A storage over a folder: streams are files named like them, created
// streams become files only when the storage is committed, streams read
// their file as they are asked, and names that would leave the folder are
// refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "clavo/com/Persist.h"

namespace clavo::com {
namespace {

namespace fs = std::filesystem;

class FolderStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("clavo-folder-storage-" + std::to_string(getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
};

TEST_F(FolderStorageTest, CreatedStreamsBecomeFilesWhenCommittedAndReadBack) {
  ComPtr<IStorage> storage = makeFolderStorage((dir / "new").string());
  ComPtr<IStream> stream;
  ASSERT_EQ(storage->CreateStream(u"Contents", stream.put()), S_OK);
  std::uint32_t done = 0;
  ASSERT_EQ(stream->Write("\x00\x07\x00\x00", 4, &done), S_OK);
  EXPECT_FALSE(fs::exists(dir / "new" / "Contents"));
  ASSERT_EQ(storage->Commit(), S_OK);
  EXPECT_EQ(fileText(dir / "new" / "Contents"), std::string("\x00\x07\x00\x00", 4));

  ComPtr<IStream> reading;
  ASSERT_EQ(makeFolderStorage((dir / "new").string())->OpenStream(u"Contents", reading.put()), S_OK);
  char bytes[8] = {};
  EXPECT_EQ(reading->Read(bytes, 3, &done), S_OK);
  EXPECT_EQ(done, 3u);
  // The end of the stream comes with fewer bytes than asked.
  EXPECT_EQ(reading->Read(bytes, 8, &done), S_FALSE);
  EXPECT_EQ(done, 1u);
  EXPECT_EQ(reading->Write("x", 1, &done), STG_E_WRITEFAULT);
}

TEST_F(FolderStorageTest, NamesOutsideTheFolderAndStreamsThatAreNotThereAreRefused) {
  ComPtr<IStorage> storage = makeFolderStorage(dir.string());
  ComPtr<IStream> stream;
  for (std::u16string_view name : {std::u16string_view(u""), std::u16string_view(u"."), std::u16string_view(u".."),
                                   std::u16string_view(u"../Contents"), std::u16string_view(u"a/b"),
                                   std::u16string_view(u"a\0b", 3)}) {
    EXPECT_EQ(storage->CreateStream(name, stream.put()), STG_E_INVALIDNAME);
    EXPECT_EQ(storage->OpenStream(name, stream.put()), STG_E_INVALIDNAME);
  }
  EXPECT_EQ(storage->OpenStream(u"Contents", stream.put()), STG_E_FILENOTFOUND);
  EXPECT_EQ(stream.get(), nullptr);
  EXPECT_EQ(storage->OpenStream(u"Contents", nullptr), E_POINTER);
  // A folder that cannot be made is a write fault.
  std::ofstream(dir.string() + "-file") << "x";
  ComPtr<IStorage> blocked = makeFolderStorage(dir.string() + "-file/sub");
  ASSERT_EQ(blocked->CreateStream(u"Contents", stream.put()), S_OK);
  EXPECT_EQ(blocked->Commit(), STG_E_WRITEFAULT);
  fs::remove(dir.string() + "-file");
}

}  // namespace
}  // namespace clavo::com
