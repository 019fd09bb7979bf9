#pragma once
// Small classes with a published property of every kind, an invoker of
// their own, and helpers that call wrappers the way a script engine does.
#include <cmath>
#include <string>
#include <vector>

#include "clavo/com/Dispatch.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/core/Component.h"
#include "clavo/model/core/Font.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/Beeper.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/InvokerRegistry.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::scripting::testing {

using com::ComPtr;
using com::DISPID;
using com::HRESULT;
using com::IDispatch;
using com::Variant;

enum TShade { shLight, shDark, shMid };
enum TPart { ptA, ptB, ptC };

const model::TypeInfo& typeShade();
const model::TypeInfo& typeParts();

class TScriptNode : public model::TComponent {
  CLAVO_CLASS()
 public:
  explicit TScriptNode(model::TComponent* owner) : TComponent(owner) {}
  int32_t Count = 0;
  uint8_t Level = 0;       // Byte
  uint16_t Small = 0;      // Word
  uint32_t Big = 0;        // Cardinal
  int64_t Huge = 0;        // Int64
  char Letter = 0;         // Char
  int32_t Color = 0;       // TColor
  int32_t Cursor = 0;      // TCursor
  bool Visible = false;    // Boolean
  TShade Shade = shLight;  // enumeration
  uint32_t Parts = 0;      // set of TPart
  double Ratio = 0;
  AnsiString Caption;      // 8-bit text
  std::u16string Hint;     // UTF-16 text
  model::TFont Font;       // owned persistent object
  WeakRef<model::TComponent> Link;  // component reference
  model::TNotifyEvent OnClick;
  int32_t Fixed = 7;       // read-only
  Variant Extra;           // any automation value
  std::vector<std::string> setterLog;
};

// A descendant with an invoker of its own, and one without.
class TScriptLeaf : public TScriptNode {
  CLAVO_CLASS()
 public:
  explicit TScriptLeaf(model::TComponent* owner) : TScriptNode(owner) {}
};
class TScriptLeafChild : public TScriptLeaf {
  CLAVO_CLASS()
 public:
  explicit TScriptLeafChild(model::TComponent* owner) : TScriptLeaf(owner) {}
};

// Stands for a window: known to the registries but never created by name.
class TScriptWindow : public model::TComponent {
  CLAVO_CLASS()
 public:
  explicit TScriptWindow(model::TComponent* owner) : TComponent(owner) {}
};

// Members: "twice" (an integer argument doubled), "count" (also a published
// property of the node), "fail" (raises), "label" (text argument), and its
// own published property "ClickProc".
class TNodeInvoke : public ThsInvoke {
  CLAVO_CLASS()
 public:
  explicit TNodeInvoke(model::TObject* object) : ThsInvoke(object) {}
  AnsiString ClickProc;
  std::vector<std::string> calls;

 protected:
  void RegisterMembers() override;
};

class TLeafInvoke : public TNodeInvoke {
  CLAVO_CLASS()
 public:
  explicit TLeafInvoke(model::TObject* object) : TNodeInvoke(object) {}

 protected:
  void RegisterMembers() override;
};

// Registers the test classes and invokers once.
void registerTestClasses();

// Calls as a script engine makes them.
DISPID idOf(IDispatch* object, std::u16string_view name);
HRESULT getValue(IDispatch* object, std::u16string_view name, Variant& result, std::vector<Variant> args = {});
Variant get(IDispatch* object, std::u16string_view name, std::vector<Variant> args = {});
HRESULT put(IDispatch* object, std::u16string_view name, Variant value, std::vector<Variant> index = {},
            com::ExcepInfo* info = nullptr);
HRESULT call(IDispatch* object, std::u16string_view name, std::vector<Variant> args, Variant* result = nullptr,
             com::ExcepInfo* info = nullptr);
// The description of the error a member raises, "" when it succeeds.
std::string errorOf(IDispatch* object, std::u16string_view name, std::uint16_t flags, std::vector<Variant> args);

// Records the beeps instead of sounding them.
class RecordingBeeper : public Beeper {
 public:
  std::vector<std::uint32_t> beeps;
  void beep(std::uint32_t type) override { beeps.push_back(type); }
};

// A keyboard whose program host records the beeps: objects a test puts on
// it beep into `beeper`.
struct BeepRecorder {
  BeepRecorder() {
    host.beeper = &beeper;
    keyboard.SetServices(&host);
  }
  size_t count() const { return beeper.beeps.size(); }
  RecordingBeeper beeper;
  model::ProgramHost host;
  model::TqnKBKeyboard keyboard{nullptr};
};

}  // namespace clavo::scripting::testing
