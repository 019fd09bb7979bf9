// clavo-call: creates one Tapdeck object over the session bus (the bus
// starts Tapdeck when none waits) and calls the members its command line
// names, in order, on that object, printing one line for each:
//   <command> 0x<result as 8 hex digits>[ <value>][ <error source>: <description>]
// Every command is checked before the first call. Exits 0 when every call
// succeeded, 1 when one failed (the calls after it still run) or the object
// could not be created, 2 on a usage error.
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Calls.h"
#include "CommandText.h"
#include "clavo/automation/ResultTexts.h"
#include "clavo/automation/SoftkeysProxy.h"

using namespace clavo;
using namespace clavo::tools;

namespace {

constexpr const char* kUsage =
    "Usage: clavo-call COMMAND...\n"
    "Creates one Tapdeck object over the session bus (the bus starts Tapdeck when\n"
    "none waits) and calls the members the commands name, in order, printing each\n"
    "command with its result code, and its value or error. The object, and a\n"
    "Tapdeck the bus started for it, end when the program does.\n"
    "\n"
    "  --help                   show this text and exit\n"
    "\n"
    "Commands:\n"
    "  Name                     a member without arguments\n"
    "  Name=VALUE               a member with one argument (the whole value)\n"
    "  Name(A,B)                a member with arguments between commas\n"
    "N is a whole number, U one from 0, TEXT any text, FILE a file whose bytes\n"
    "are sent. Texts print on one line (\\n for a line end, \\\\ for a backslash),\n"
    "binary keyboards as their size. The members:\n";

int usageError(const std::string& message) {
  std::fprintf(stderr, "clavo-call: %s\nTry \"clavo-call --help\".\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<MemberCall> calls;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::printf("%s%s", kUsage, memberList().c_str());
      return 0;
    }
    ParsedCall parsed = parseCall(arg);
    if (!parsed.error.empty()) return usageError(arg + ": " + parsed.error);
    calls.push_back(std::move(parsed.call));
  }
  if (calls.empty()) return usageError("no command given");

  QCoreApplication app(argc, argv);
  std::unique_ptr<automation::SoftkeysProxy> tapdeck;
  if (const com::HRESULT hr = automation::SoftkeysProxy::Create(&tapdeck); hr != com::S_OK) {
    printResult("CreateInstance", hr, automation::SoftkeysResultText(hr));
    return 1;
  }
  int rc = 0;
  for (MemberCall& call : calls) {
    std::string detail;
    const com::HRESULT hr = call.run(*tapdeck, detail);
    printResult(call.command, hr, detail);
    if (com::failed(hr)) rc = 1;
  }
  return rc;
}
