// The D-Bus tests' program: Qt's bus support wants an application object.
// Started with --hold-object it is instead a client that creates one object,
// prints its runtime's bus name and waits to be killed.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "clavo/automation/SoftkeysProxy.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--hold-object") == 0) {
    std::unique_ptr<clavo::automation::SoftkeysProxy> proxy;
    if (clavo::automation::SoftkeysProxy::Create(&proxy) != clavo::com::S_OK) return 1;
    std::printf("%s\n", proxy->ServerName().c_str());
    std::fflush(stdout);
    for (;;) pause();
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
