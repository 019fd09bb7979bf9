// clavo-container: a small container for the keyboard control. It loads
// libClavo.so (given, or found through the registration), places controls on
// sites that answer the ambient UserMode as user or design mode or answer
// no ambient properties at all, and runs the commands of its command line
// against them in order, printing one line for each:
//   <command> 0x<result as 8 hex digits>[ <value>][ <error source>: <description>]
// (a member's failure shows its own result and error information). The
// commands are those of kUsage.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandText.h"
#include "clavo/com/ClassFactory.h"
#include "clavo/com/MemoryStream.h"
#include "clavo/com/OleControl.h"
#include "clavo/com/Persist.h"
#include "clavo/control/CtrlTable.h"
#include "clavo/qt/QtCanvas.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/Stream.h"

using namespace clavo;
using namespace clavo::com;
using namespace clavo::tools;

namespace {

// --help prints this on standard output. main reads options only up to the first argument that
// does not start with "--", so every later argument, even one starting with "--", runs as a
// command.
constexpr const char* kUsage =
    "Usage: clavo-container [--library PATH] [--ambient user|design|none] [--controls N] COMMAND...\n"
    "Places keyboard controls (libClavo.so) in a container and runs the commands in order,\n"
    "printing each command with its result code, and its value or error.\n"
    "\n"
    "  --library PATH           the control library (default: the registered one)\n"
    "  --ambient MODE           the container is in user mode (default), design mode,\n"
    "                           or has no ambient properties (none)\n"
    "  --controls N             place N controls (default 1)\n"
    "  --help                   show this text and exit\n"
    "\n"
    "Commands (N: picks the control, counted from 1; default 1):\n"
    "  register, unregister, canunload   the library's exports\n"
    "  [N:]Name                 property get, or method call without arguments\n"
    "  [N:]Name=VALUE           property put (an integer, else text)\n"
    "  [N:]Name(A,B)            method call with arguments\n"
    "  [N:]save:FILE            persist the control's stream into FILE\n"
    "  [N:]load:FILE            load the control's stream from FILE\n"
    "  [N:]save-storage:DIR     persist the control into a storage: the folder\n"
    "                           DIR, one file per stream (\"Contents\")\n"
    "  [N:]load-storage:DIR     load the control from such a storage\n"
    "  [N:]draw:FILE            draw the control at its extent (96 pixels per\n"
    "                           inch) on the container's grey into a PNG file\n"
    "  [N:]classinfo            the control's class, its default interface and\n"
    "                           its event interface, from its class information\n"
    "  [N:]extent[:CX,CY]       get, or set, the extent (HIMETRIC)\n"
    "  [N:]safety:MASK,ENABLED  set the IObjectSafety options, then print them\n"
    "  [N:]release              destroy the control\n"
    "  pause                    wait for a line on standard input\n"
    "Members are called through IDispatch, as a script on a page calls them.\n";

// User and Design each give a control a Site answering UserMode true or false; None gives it a
// PlainSite, which has no IDispatch.
enum class Ambient { User, Design, None };

// The container's side of one control: answers UserMode.
class Site final : public ComObject<IOleClientSite, IDispatch> {
 public:
  explicit Site(bool userMode) : userMode_(userMode) {}
  // No type information and no names are offered, so only a caller that already knows
  // DISPID_AMBIENT_USERMODE can read the ambient.
  HRESULT GetTypeInfoCount(std::uint32_t* count) override { return count ? (*count = 0, S_OK) : E_POINTER; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid&, const char16_t* const*, std::uint32_t, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID member, const Guid&, LCID, std::uint16_t flags, DispParams*, Variant* result, ExcepInfo*,
                 std::uint32_t*) override {
    // Only a property get of UserMode succeeds; any other DISPID, or a put or method call on it,
    // gets DISP_E_MEMBERNOTFOUND. A null result still returns S_OK.
    if (member != DISPID_AMBIENT_USERMODE || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (result) *result = Variant(userMode_);
    return S_OK;
  }

 private:
  bool userMode_;
};

// A site without ambient properties.
class PlainSite final : public ComObject<IOleClientSite> {};

// main fills these pointers with dlsym and checks that all four are non-null before a Container
// exists, so Container calls them without checking.
struct Library {
  void* handle = nullptr;
  HRESULT (*canUnloadNow)() = nullptr;
  HRESULT (*getClassObject)(const Guid*, const Guid*, void**) = nullptr;
  HRESULT (*registerServer)() = nullptr;
  HRESULT (*unregisterServer)() = nullptr;
};

// The library's path from the class's registration.
std::string registeredLibrary() {
  // The class's InprocServer32 key is opened read-only under the classes root, and its default
  // value is read. A key that cannot be opened gives an empty path, which main reports as the
  // control not being registered.
  RegKey key;
  const std::string path = "CLSID\\" + control::CLSID_qnSoftkeysControl.toString() + "\\InprocServer32";
  if (Registry::instance().openKey(RootKey::ClassesRoot, path, KEY_READ, key) != RegResult::Success) return {};
  return key.readString("").value_or(AnsiString()).bytes();
}

// Only VT_I4 and VT_BSTR results are shown. Any other type, such as an empty result from a method,
// gives no text, so the line carries just the result code.
std::string valueText(const Variant& v) {
  if (v.vt() == VT_I4) return std::to_string(v.i4());
  if (v.vt() == VT_BSTR) return utf16ToUtf8(v.str());
  return {};
}

// The whole text as a number of type T in its range, else nothing.
template <class T>
std::optional<T> numberOf(const std::string& text) {
  // Unlike int32Of, from_chars takes neither leading spaces nor '+', and an unsigned T rejects
  // '-'. An overflow, or a tail such as the "x" of "12x" (at stops before end), gives nothing.
  T n{};
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, n);
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return n;
}

// An argument of the command line that is not what its place needs.
struct UsageError {
  // It is caught only in main, around the command loop. It stops the remaining commands, prints no
  // line for the command that threw it, and makes the exit code 2.
  std::string message;
};

// The number in `text`, or a usage error that names it and where it stood.
template <class T>
T requireNumber(const std::string& text, const std::string& where) {
  if (const auto n = numberOf<T>(text)) return *n;
  // For example, the command "x:Name" never gets here, since "x" is not all digits, but
  // "extent:a,1" gives: "a" in "extent:a,1" is not a number it can take.
  throw UsageError{"\"" + text + "\" in \"" + where + "\" is not a number it can take"};
}

// The bytes written to `file` atomically; the write's failure as a result
// code, its reason in `out`.
HRESULT writeResult(const std::string& file, std::string_view bytes, std::string& out) {
  // Only clavo's Exception is caught; its message goes into out, so printResult shows it after
  // STG_E_WRITEFAULT.
  try {
    writeFileAtomic(file, bytes);
    return S_OK;
  } catch (const Exception& e) {
    out = e.message();
    return STG_E_WRITEFAULT;
  }
}

// A number is passed as an integer, anything else as text.
Variant argument(const std::string& text) {
  // "42" and "-7" go as VT_I4, and so does "042" (as 42). "+7", "3.5" and the empty text of
  // "Name=" go as strings.
  if (const auto n = numberOf<std::int32_t>(text)) return Variant(*n);
  return Variant(utf8ToUtf16(text));
}

// Keeps the placed controls in order of creation. A command's N picks controls_[N-1], and a
// released control leaves a null entry, so later indexes keep their meaning.
class Container {
 public:
  Container(Library lib, Ambient ambient) : lib_(lib), ambient_(ambient) {}

  // One class factory makes every control, each asked for IDispatch and given a site of its own. A
  // control without IOleObject gets no site but is still kept. On a failure, the controls made so
  // far stay in controls_ until destruction, and main exits with 1 without running any command.
  bool place(int count) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = lib_.getClassObject(&control::CLSID_qnSoftkeysControl, &IClassFactory::iid,
                                     reinterpret_cast<void**>(factory.put()));
    if (failed(hr)) {
      // This line is not in the command format, since no command is running yet.
      std::printf("DllGetClassObject %s\n", resultHex(hr).c_str());
      return false;
    }
    for (int i = 0; i < count; ++i) {
      ComPtr<IDispatch> ctrl;
      hr = factory->CreateInstance(nullptr, IDispatch::iid, reinterpret_cast<void**>(ctrl.put()));
      if (failed(hr)) {
        std::printf("CreateInstance %s\n", resultHex(hr).c_str());
        return false;
      }
      ComPtr<IOleClientSite> site;
      if (ambient_ == Ambient::None)
        site = makeCom<PlainSite>();
      else
        site = makeCom<Site>(ambient_ == Ambient::User);
      if (ComPtr<IOleObject> ole = ctrl.as<IOleObject>()) ole->SetClientSite(site.get());
      controls_.push_back(ctrl);
    }
    return true;
  }

  void run(const std::string& command) {
    // The prefix counts only when the text before the first colon is non-empty and all digits.
    // "2:Caption" gives index 1 and "Caption"; in "save:x" the first non-digit comes before the
    // colon, so it stays whole with index 0. "0:Name" wraps to the largest size_t, which the
    // bounds check in dispatchCommand refuses with E_INVALIDARG.
    std::string rest = command;
    size_t index = 0;
    if (size_t colon = rest.find(':'); colon != std::string::npos && colon > 0 &&
                                       rest.find_first_not_of("0123456789") == colon) {
      index = requireNumber<size_t>(rest.substr(0, colon), command) - 1;
      rest = rest.substr(colon + 1);
    }
    std::string out;
    const HRESULT hr = dispatchCommand(index, rest, out);
    // The printed command is the argument as given, prefix included.
    printResult(command, hr, out);
  }

  // main's inner block ends here, so every control still held is released before DllCanUnloadNow
  // is asked.
  ~Container() { controls_.clear(); }

 private:
  // The library's own commands and pause come first and ignore any N. Everything after needs a
  // live control at the index. Matching is by prefix from here on, so any command starting with
  // "extent" goes to extent, never to a member call.
  HRESULT dispatchCommand(size_t index, const std::string& command, std::string& out) {
    if (command == "register") return lib_.registerServer();
    if (command == "unregister") return lib_.unregisterServer();
    if (command == "canunload") return lib_.canUnloadNow();
    if (command == "pause") {
      // Lets a test look at the world between two commands.
      std::printf("pause\n");
      std::fflush(stdout);
      char line[64];
      // The "pause" line is flushed before waiting so a reader knows the wait has begun. At most
      // 63 characters are read; end of input or an error gives S_FALSE, and printResult then
      // prints the command's own line.
      return std::fgets(line, sizeof line, stdin) ? S_OK : S_FALSE;
    }
    if (index >= controls_.size() || !controls_[index]) return E_INVALIDARG;
    ComPtr<IDispatch>& ctrl = controls_[index];
    if (command == "release") {
      ctrl.reset();
      return S_OK;
    }
    // rfind with position 0 tests for a prefix; 5 is the length of "save:", and 13 further down is
    // that of "save-storage:".
    if (command.rfind("save:", 0) == 0) return save(ctrl, command.substr(5), out);
    if (command.rfind("load:", 0) == 0) return load(ctrl, command.substr(5));
    if (command.rfind("save-storage:", 0) == 0) return saveStorage(ctrl, command.substr(13));
    if (command.rfind("load-storage:", 0) == 0) return loadStorage(ctrl, command.substr(13));
    if (command.rfind("draw:", 0) == 0) return draw(ctrl, command.substr(5), out);
    if (command == "classinfo") return classInfo(ctrl, out);
    if (command.rfind("extent", 0) == 0) return extent(ctrl, command, command.substr(6), out);
    if (command.rfind("safety:", 0) == 0) return safety(ctrl, command, command.substr(7), out);
    return call(ctrl, command, out);
  }

  // Save is asked to clear the dirty flag. The file is written only after Save succeeded, so a
  // failed save leaves it as it was.
  static HRESULT save(const ComPtr<IDispatch>& ctrl, const std::string& file, std::string& out) {
    ComPtr<IPersistStreamInit> persist = ctrl.as<IPersistStreamInit>();
    if (!persist) return E_NOINTERFACE;
    ComPtr<com::MemoryStream> stream = makeCom<com::MemoryStream>();
    const HRESULT hr = persist->Save(stream.get(), true);
    return failed(hr) ? hr : writeResult(file, stream->bytes(), out);
  }

  // A missing file is loaded as an empty stream, so the result is the control's answer to no data;
  // only a read that throws becomes E_FAIL.
  static HRESULT load(const ComPtr<IDispatch>& ctrl, const std::string& file) {
    ComPtr<IPersistStreamInit> persist = ctrl.as<IPersistStreamInit>();
    if (!persist) return E_NOINTERFACE;
    std::string bytes;
    try {
      bytes = readFileIfExists(file, FileKind::Other).value_or(std::string());
    } catch (const Exception&) {
      return E_FAIL;
    }
    ComPtr<com::MemoryStream> stream = makeCom<com::MemoryStream>(std::move(bytes));
    return persist->Load(stream.get());
  }

  // Commit runs only after a successful Save, but SaveCompleted is called in every case to end the
  // save. Its own result is not reported.
  static HRESULT saveStorage(const ComPtr<IDispatch>& ctrl, const std::string& folder) {
    ComPtr<IPersistStorage> persist = ctrl.as<IPersistStorage>();
    if (!persist) return E_NOINTERFACE;
    ComPtr<IStorage> storage = makeFolderStorage(folder);
    HRESULT hr = persist->Save(storage.get(), false);
    if (succeeded(hr)) hr = storage->Commit();
    persist->SaveCompleted(nullptr);
    return hr;
  }

  // The folder storage lives until the end of this statement, long enough for Load.
  static HRESULT loadStorage(const ComPtr<IDispatch>& ctrl, const std::string& folder) {
    ComPtr<IPersistStorage> persist = ctrl.as<IPersistStorage>();
    if (!persist) return E_NOINTERFACE;
    return persist->Load(makeFolderStorage(folder).get());
  }

  // The image size is printed even when Draw fails. After a successful Draw, the image is encoded
  // as PNG in memory and then written. A write failure's reason follows the size.
  static HRESULT draw(const ComPtr<IDispatch>& ctrl, const std::string& file, std::string& out) {
    ComPtr<IOleObject> ole = ctrl.as<IOleObject>();
    ComPtr<IViewObject> view = ctrl.as<IViewObject>();
    if (!ole || !view) return E_NOINTERFACE;
    SizeL extent;
    HRESULT hr = ole->GetExtent(DVASPECT_CONTENT, &extent);
    if (failed(hr)) return hr;
    // HIMETRIC to pixels at 96 per inch, within what an image may hold.
    const auto pixels = [](std::int32_t himetric) {
      // Rounds to the nearest pixel: 5000 HIMETRIC gives (480000 + 1270) / 2540 = 189. The 64-bit
      // product cannot overflow, and zero, negative or huge extents become 1 or 4096.
      return int(std::clamp<std::int64_t>((std::int64_t(himetric) * 96 + 1270) / 2540, 1, 4096));
    };
    QImage image(pixels(extent.cx), pixels(extent.cy), QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    {
      // The painter is scoped so that it ends before the image is read for saving.
      QPainter painter(&image);
      qt::QtCanvas canvas(painter);
      const Rect bounds{0, 0, image.width(), image.height()};
      hr = view->Draw(DVASPECT_CONTENT, &canvas, &bounds);
    }
    out = std::to_string(image.width()) + "x" + std::to_string(image.height());
    if (failed(hr)) return hr;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return E_FAIL;
    std::string why;
    hr = writeResult(file, std::string_view(png.constData(), size_t(png.size())), why);
    if (!why.empty()) out += " " + why;
    return hr;
  }

  // "<class> <CLSID> <interface> <IID>" for each interface the class
  // implements (default and event ones marked), then the event interface
  // GetGUID names, or its failure.
  static HRESULT classInfo(const ComPtr<IDispatch>& ctrl, std::string& out) {
    ComPtr<IProvideClassInfo2> provider = ctrl.as<IProvideClassInfo2>();
    if (!provider) return E_NOINTERFACE;
    ComPtr<ITypeInfo> info;
    HRESULT hr = provider->GetClassInfo(info.put());
    if (failed(hr)) return hr;
    // The results of GetDocumentation and GetTypeAttr are not checked here.
    const auto describe = [](ITypeInfo& type) {
      std::u16string name;
      TypeAttr attr;
      type.GetDocumentation(MEMBERID_NIL, &name);
      type.GetTypeAttr(&attr);
      return utf16ToUtf8(name) + " " + attr.guid.toString();
    };
    out = describe(*info);
    TypeAttr attr;
    info->GetTypeAttr(&attr);
    for (std::uint32_t i = 0; i < attr.implTypes; ++i) {
      ComPtr<ITypeInfo> type;
      ImplTypeFlags flags;
      // An implemented type that cannot be read is left out of the list.
      if (failed(info->GetImplType(i, type.put(), &flags))) continue;
      out += std::string(" implements ") + (flags.isDefault ? "default " : "") + (flags.isSource ? "source " : "") +
             describe(*type);
    }
    Guid events;
    hr = provider->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events);
    out += " events " + (succeeded(hr) ? events.toString() : "none " + resultHex(hr));
    // Once GetClassInfo has succeeded, the command succeeds; a GetGUID failure shows only in the
    // text, as "events none 0x…".
    return S_OK;
  }

  // args is the text after "extent". Empty means get; otherwise it must be ":CX,CY", as
  // "extent:5080,2540" gives {"5080","2540"}. A non-number in either part throws UsageError and
  // ends the run.
  static HRESULT extent(const ComPtr<IDispatch>& ctrl, const std::string& command, const std::string& args,
                        std::string& out) {
    ComPtr<IOleObject> ole = ctrl.as<IOleObject>();
    if (!ole) return E_NOINTERFACE;
    if (!args.empty()) {
      const std::vector<std::string> v = split(args.substr(1), ',');
      if (args[0] != ':' || v.size() != 2) return E_INVALIDARG;
      const SizeL size{requireNumber<std::int32_t>(v[0], command), requireNumber<std::int32_t>(v[1], command)};
      return ole->SetExtent(DVASPECT_CONTENT, &size);
    }
    SizeL size;
    const HRESULT hr = ole->GetExtent(DVASPECT_CONTENT, &size);
    out = std::to_string(size.cx) + "," + std::to_string(size.cy);
    return hr;
  }

  // "safety:1,1" sets the options for the IDispatch interface; the SetInterfaceSafetyOptions
  // result is the one returned. The options are read back whatever that result was, and the zeroed
  // fields show 0 where the read leaves them unset.
  static HRESULT safety(const ComPtr<IDispatch>& ctrl, const std::string& command, const std::string& args,
                        std::string& out) {
    ComPtr<IObjectSafety> safety = ctrl.as<IObjectSafety>();
    if (!safety) return E_NOINTERFACE;
    const std::vector<std::string> v = split(args, ',');
    if (v.size() != 2) return E_INVALIDARG;
    const HRESULT hr = safety->SetInterfaceSafetyOptions(IDispatch::iid, requireNumber<std::uint32_t>(v[0], command),
                                                         requireNumber<std::uint32_t>(v[1], command));
    std::uint32_t supported = 0, enabled = 0;
    safety->GetInterfaceSafetyOptions(IDispatch::iid, &supported, &enabled);
    out = std::to_string(supported) + "," + std::to_string(enabled);
    return hr;
  }

  // Name, Name=VALUE or Name(A,B) through IDispatch.
  static HRESULT call(const ComPtr<IDispatch>& ctrl, const std::string& command, std::string& out) {
    MemberCommand parsed = parseMemberCommand(command);
    std::vector<Variant> args;
    for (const std::string& a : parsed.args) args.push_back(argument(a));
    const std::uint16_t flags = parsed.form == MemberForm::Assign ? DISPATCH_PROPERTYPUT
                                : parsed.form == MemberForm::Call  ? DISPATCH_METHOD
                                                                   : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = getIdOfName(ctrl.get(), utf8ToUtf16(parsed.name), &id);
    if (failed(hr)) return hr;
    Variant result;
    ExcepInfo exception;
    hr = invokeMember(ctrl.get(), id, flags, std::move(args), &result, &exception);
    if (hr == DISP_E_EXCEPTION) {
      // The member's own result and error information.
      if (!exception.bstrSource.empty() || !exception.bstrDescription.empty())
        out = utf16ToUtf8(exception.bstrSource) + ": " + utf16ToUtf8(exception.bstrDescription);
      // The printed code is the member's own scode rather than DISP_E_EXCEPTION; text is added
      // only when a source or description exists.
      return exception.scode;
    }
    out = valueText(result);
    return hr;
  }

  Library lib_;
  Ambient ambient_;
  std::vector<ComPtr<IDispatch>> controls_;
};

}  // namespace

// Returns 2, the exit code main uses for bad usage.
int usageError(const std::string& message) {
  std::fprintf(stderr, "clavo-container: %s\nTry \"clavo-container --help\".\n", message.c_str());
  return 2;
}

// Options come first. One given last without its value, like a bare "--library", is reported as an
// unknown option. With no commands, the controls are placed and released, and the exit code is 0.
int main(int argc, char** argv) {
  std::string libraryPath;
  Ambient ambient = Ambient::User;
  int count = 1;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--library" && i + 1 < argc) {
      libraryPath = argv[++i];
    } else if (a == "--ambient" && i + 1 < argc) {
      const std::string m = argv[++i];
      if (m != "user" && m != "design" && m != "none")
        return usageError("--ambient takes user, design or none, not \"" + m + "\"");
      ambient = m == "design" ? Ambient::Design : m == "none" ? Ambient::None : Ambient::User;
    } else if (a == "--controls" && i + 1 < argc) {
      const std::optional<int> n = numberOf<int>(argv[++i]);
      if (!n || *n < 1) return usageError(std::string("--controls takes a number from 1, not \"") + argv[i] + "\"");
      count = *n;
    } else if (a.starts_with("--")) {
      return usageError("unknown option \"" + a + "\"");
    } else {
      break;
    }
  }
  // The registration is consulted only when --library was not given.
  if (libraryPath.empty()) libraryPath = registeredLibrary();
  if (libraryPath.empty()) {
    std::fprintf(stderr, "clavo-container: the control is not registered; give --library\n");
    return 2;
  }
  Library lib;
  // The library stays mapped after dlclose, as Qt keeps pointers into it.
  lib.handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!lib.handle) {
    std::fprintf(stderr, "clavo-container: %s\n", dlerror());
    return 1;
  }
  lib.canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(lib.handle, "DllCanUnloadNow"));
  lib.getClassObject =
      reinterpret_cast<HRESULT (*)(const Guid*, const Guid*, void**)>(dlsym(lib.handle, "DllGetClassObject"));
  lib.registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(lib.handle, "DllRegisterServer"));
  lib.unregisterServer = reinterpret_cast<HRESULT (*)()>(dlsym(lib.handle, "DllUnregisterServer"));
  // All four exports are required, even though only DllGetClassObject and DllCanUnloadNow are used
  // on every run.
  if (!lib.canUnloadNow || !lib.getClassObject || !lib.registerServer || !lib.unregisterServer) {
    std::fprintf(stderr, "clavo-container: %s lacks the control's exports\n", libraryPath.c_str());
    return 1;
  }
  int rc = 0;
  {
    // The block destroys the container, and with it the controls, before DllCanUnloadNow below.
    Container container(lib, ambient);
    if (container.place(count)) {
      try {
        // A UsageError stops here; lines already printed for earlier commands stay.
        for (; i < argc; ++i) container.run(argv[i]);
      } catch (const UsageError& e) {
        rc = usageError(e.message);
      }
    } else {
      rc = 1;
    }
  }
  if (lib.canUnloadNow() == S_OK) dlclose(lib.handle);
  return rc;
}
