// The library as its loader sees it: loaded with dlopen, ShutDown without
// Execute does nothing, and GetOriginalGinaPath reads the machine settings
// itself, copying a path that fits and nothing else.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RootOnlyFolder.h"

namespace {

class LogonExports : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("clavo-logon-exports-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    if (::geteuid() == 0) {
      // As root the library reads only machine settings that root alone
      // can change, which a folder in the shared temporary folder is not.
      std::filesystem::remove_all(dir_);
      dir_ = clavo::logon::testing::rootOnlyFolder("clavo-logon-exports", {LOGON_TEST_DIR});
      ASSERT_FALSE(dir_.empty()) << "no folder that root alone can change";
    }
    // Read by the library's registry when it is first used.
    setenv("CLAVO_REGISTRY_DIR", dir_.c_str(), 1);
    // As the host loads it: it stays mapped after dlclose.
    library_ = dlopen(LOGON_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (library_) dlclose(library_);
    unsetenv("CLAVO_REGISTRY_DIR");
    std::filesystem::remove_all(dir_);
  }

  void oldGina(const std::string& path) {
    std::ofstream(dir_ / "machine.reg") << "Windows Registry Editor Version 5.00\r\n\r\n"
                                        << "[HKEY_LOCAL_MACHINE\\Software\\Quillon\\Keyboard\\Logon]\r\n"
                                        << "\"Installed\"=dword:00000001\r\n\"OldGINA\"=\"" << path << "\"\r\n";
  }

  std::filesystem::path dir_;
  void* library_ = nullptr;
};

TEST_F(LogonExports, ShutDownWithoutExecuteAndTheOldLibraryPath) {
  auto shutDown = reinterpret_cast<void (*)()>(dlsym(library_, "ShutDown"));
  auto ginaPath = reinterpret_cast<int32_t (*)(char*)>(dlsym(library_, "GetOriginalGinaPath"));
  ASSERT_TRUE(shutDown && ginaPath);
  shutDown();
  shutDown();

  const std::string path40 = "/usr/lib/security/" + std::string(22, 'p');
  oldGina(path40);
  std::string buffer(400, '\x7f');
  EXPECT_EQ(ginaPath(buffer.data()), -1);
  EXPECT_EQ(buffer.find('\x7f'), 41u);
  EXPECT_STREQ(buffer.c_str(), path40.c_str());

  oldGina(std::string(300, 'q'));
  buffer.assign(400, '\x7f');
  EXPECT_EQ(ginaPath(buffer.data()), 0);
  EXPECT_EQ(buffer.find_first_not_of('\x7f'), std::string::npos);
}

}  // namespace
