// Runs arbitrary script text through the engine with a short budget and a
// small ceiling on script values: any script must end normally or in a
// reported script error, never a crash, a hang or unbounded memory, and
// every input ends far inside libFuzzer's timeout even under ASan.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TestHostObject.h"
#include "clavo/platform/CodePage.h"
#include "clavo/script/FakeScriptSite.h"
#include "clavo/vbscript/VBScriptEngine.h"

using namespace clavo;
using namespace clavo::com;
using namespace clavo::script;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  std::u16string text = utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  ComPtr<ScriptEngine> engine = vbscript::createEngine();
  auto site = makeCom<FakeScriptSite>();
  auto host = makeCom<vbscript::testing::HostObject>();
  site->setItem(u"Host", host.get());
  engine->SetScriptSite(site.get());
  engine->SetRunBudget(std::chrono::milliseconds(30));
  engine->SetMemoryCeiling(std::size_t(8) << 20);
  engine->AddNamedItem(u"Host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
  engine->ParseScriptText(text, u"", nullptr, u"", 0, 0, 0, nullptr, nullptr);
  engine->Close();
  // The test object may hold itself (Host.Value = Host): let it go.
  host->value.clear();
  host->items.clear();
  return 0;
}
