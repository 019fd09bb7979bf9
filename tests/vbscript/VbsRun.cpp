// Test host: runs a script file with the named item "Host" (visible, with
// global members) whose Echo prints each call on its own line. Script errors
// go to standard error as "Error <n>: <text> (line <l>, column <c>)" (line
// and column counted from 1) and the exit code is 1. With --rss-limit-mb a
// peak resident size above the limit is an error too (exit code 3). A
// script runs without a time budget unless --budget-ms gives one: only the
// scripts that are meant to be stopped get one, so that no other result
// depends on the machine's speed. --prelude runs a file of helpers (found
// beside the script) before the script, as a script block of its own.
//   vbs_run script.vbs [--budget-ms N] [--memory-mb N] [--rss-limit-mb N]
//           [--prelude file.inc] [--call Procedure [arg...]]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/resource.h>

#include "TestHostObject.h"
#include "clavo/com/VariantConvert.h"
#include "clavo/platform/CodePage.h"
#include "clavo/script/FakeScriptSite.h"
#include "clavo/vbscript/VBScriptEngine.h"

using namespace clavo;
using namespace clavo::com;
using namespace clavo::script;

namespace {

// Shows dialogs as lines of output and answers them predictably: OK, or Yes
// for questions with a Yes button; InputBox answers its default text.
class PrintingDialogs : public ComObject<ScriptDialogs> {
 public:
  HRESULT MessageBox(const std::u16string& prompt, std::int32_t buttons, const std::u16string& title,
                     std::int32_t* result) override {
    std::printf("[MsgBox %d %s] %s\n", buttons, utf16ToUtf8(title).c_str(), utf16ToUtf8(prompt).c_str());
    int kind = buttons & 7;
    *result = kind == 3 || kind == 4 ? 6 : 1;
    return S_OK;
  }
  HRESULT InputBox(const std::u16string& prompt, const std::u16string& title, const std::u16string& def,
                   std::u16string* text, bool* cancelled) override {
    std::printf("[InputBox %s] %s\n", utf16ToUtf8(title).c_str(), utf16ToUtf8(prompt).c_str());
    *text = def;
    *cancelled = false;
    return S_OK;
  }
};

bool readText(const std::string& path, std::u16string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = utf8ToUtf16(buffer.str());
  return true;
}

int reportErrors(const FakeScriptSite& site) {
  for (const ScriptErrorDetails& e : site.errors) {
    long long number = e.info.wCode ? e.info.wCode : static_cast<long long>(e.info.scode);
    std::fprintf(stderr, "Error %lld: %s (line %u, column %d)\n", number,
                 utf16ToUtf8(e.info.bstrDescription).c_str(), e.line + 1, e.column + 1);
  }
  return site.errors.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: vbs_run script.vbs [--budget-ms N] [--memory-mb N] [--rss-limit-mb N] "
                 "[--prelude file.inc] [--call Procedure [arg...]]\n");
    return 2;
  }
  long budget = 0;
  long memoryMb = -1, rssLimitMb = 0;
  const char* call = nullptr;
  std::string prelude;
  std::vector<std::u16string> callArgs;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--budget-ms") && i + 1 < argc) {
      budget = std::strtol(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--memory-mb") && i + 1 < argc) {
      memoryMb = std::strtol(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--rss-limit-mb") && i + 1 < argc) {
      rssLimitMb = std::strtol(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--prelude") && i + 1 < argc) {
      std::string script = argv[1];
      std::size_t slash = script.rfind('/');
      prelude = (slash == std::string::npos ? std::string() : script.substr(0, slash + 1)) + argv[++i];
    } else if (!std::strcmp(argv[i], "--call") && i + 1 < argc) {
      call = argv[++i];
      while (i + 1 < argc) callArgs.push_back(utf8ToUtf16(argv[++i]));
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  std::u16string code, helpers;
  if (!readText(argv[1], code) || (!prelude.empty() && !readText(prelude, helpers))) return 2;

  vbscript::registerEngine();
  ComPtr<ScriptEngine> engine;
  if (failed(ScriptLanguageRegistry::instance().createEngine(u"VBScript", engine.put()))) return 2;
  auto site = makeCom<FakeScriptSite>();
  auto host = makeCom<vbscript::testing::HostObject>();
  host->echo = [](const std::u16string& line) { std::printf("%s\n", utf16ToUtf8(line).c_str()); };
  site->setItem(u"Host", host.get());
  auto dialogs = makeCom<PrintingDialogs>();
  site->setDialogs(dialogs.get());

  engine->SetScriptSite(site.get());
  engine->InitNew();
  engine->SetRunBudget(std::chrono::milliseconds(budget));
  if (memoryMb >= 0) engine->SetMemoryCeiling(static_cast<std::size_t>(memoryMb) << 20);
  engine->AddNamedItem(u"Host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | SCRIPTITEM_GLOBALMEMBERS);
  HRESULT hr = S_OK;
  if (!prelude.empty()) hr = engine->ParseScriptText(helpers, u"", nullptr, u"", 0, 0, 0, nullptr, nullptr);
  if (succeeded(hr)) hr = engine->ParseScriptText(code, u"", nullptr, u"", 0, 0, 0, nullptr, nullptr);
  if (succeeded(hr) && call) {
    engine->SetScriptState(ScriptState::Connected);
    ComPtr<IDispatch> script;
    engine->GetScriptDispatch(u"", script.put());
    DISPID id;
    if (failed(getIdOfName(script.get(), utf8ToUtf16(call), &id))) {
      std::fprintf(stderr, "no procedure %s\n", call);
      return 2;
    }
    std::vector<Variant> args(callArgs.begin(), callArgs.end());
    Variant result;
    if (succeeded(invokeMember(script.get(), id, DISPATCH_METHOD, args, &result)) && !result.isEmpty()) {
      std::u16string text;
      toText(result, text);
      std::printf("Result: %s\n", utf16ToUtf8(text).c_str());
    }
  }
  std::fflush(stdout);
  int rc = reportErrors(*site);
  engine->Close();
  host->value.clear();  // a script may have stored the object in itself
  host->items.clear();
  if (rssLimitMb > 0) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    long peakMb = usage.ru_maxrss / 1024;
    if (peakMb > rssLimitMb) {
      std::fprintf(stderr, "peak resident size %ld MB, over %ld MB\n", peakMb, rssLimitMb);
      return 3;
    }
  }
  return rc;
}
