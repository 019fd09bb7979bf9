// The members of IqnSoftkeys over the bus: every entry reachable with its
// types, failures with their error information, keyboards byte for byte,
// and hostile calls that leave the runtime serving.
#include <QDBusConnection>
#include <QDBusMessage>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <variant>

#include "BusFixture.h"
#include "LegacyFiles.h"
#include "clavo/automation/dbus/SoftkeysWire.h"
#include "TakeErrorInfo.h"

namespace clavo::automation::testing {
namespace {

using com::HRESULT;
using com::S_OK;

using Value = std::variant<std::monostate, std::int32_t, std::uint32_t, std::u16string, std::string>;

// The value each parameter starts with: the text "Pages" for a UTF-16 string, a value-initialized
// one (0 or empty) for every other type.
template <class T>
T plainArgument() {
  if constexpr (std::is_same_v<T, std::u16string>)
    return u"Pages";
  else
    return T{};
}

// Calls one entry: a get keeps what it answers, the put of the same member
// gives it back, other arguments are plain values.
template <SoftkeysKind Kind, class... P>
HRESULT callEntry(IqnSoftkeys& object, HRESULT (IqnSoftkeys::*fn)(P...), Value& slot) {
  // One stored value per parameter of the member, each in the storage type dbus::Param gives for
  // that parameter and started at plainArgument.
  std::tuple<typename dbus::Param<P>::Store...> args{plainArgument<typename dbus::Param<P>::Store>()...};
  // The value a get answers and a put takes is the member's last parameter, so both are found at
  // this index.
  constexpr size_t last = sizeof...(P) - 1;
  if constexpr (Kind == SoftkeysKind::Put) {
    // std::get on the variant needs slot to hold exactly the put's storage type. It does only
    // after the get with the same dispid has run; otherwise std::bad_variant_access is thrown.
    auto& value = std::get<last>(args);
    value = std::get<std::remove_cvref_t<decltype(value)>>(slot);
  }
  // std::apply hands every stored value by reference to passSoftkeysParam, so whatever a get
  // writes lands back in the tuple.
  const HRESULT hr = std::apply([&](auto&... a) { return (object.*fn)(passSoftkeysParam<P>(a)...); }, args);
  // Storing the answer here lets the later put of the same member read it from the same slot.
  if constexpr (Kind == SoftkeysKind::Get) slot = std::get<last>(args);
  return hr;
}

using com::testing::takeError;

// Gives the wire constants, such as kInstancePath, as QStrings for the raw messages below.
QString qs(std::string_view s) { return dbus::qs(s); }

// A raw call to the runtime's object, as any program on the bus can send.
QDBusMessage rawCall(const QDBusConnection& bus, const std::string& server, const char* member,
                     const QVariantList& args) {
  // The call is built by hand at the instance path and interface, so the arguments reach the
  // runtime without the proxy's typed signatures.
  QDBusMessage m =
      QDBusMessage::createMethodCall(QString::fromStdString(server), qs(kInstancePath), qs(kInterfaceName),
                                     QString::fromLatin1(member));
  m.setArguments(args);
  // Blocks for the reply and returns it, whether it is a normal reply or an error.
  return bus.call(m);
}

using SoftkeysOverTheBus = BusTest;

TEST_F(SoftkeysOverTheBus, EveryEntryTakesBackWhatItGave) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  // Keyed by dispid: each get fills its slot, and the put of that member reads the slot back.
  std::map<std::int32_t, Value> answers;
  // LoadKeyboard's plain argument names no file, which it answers.
#define CLAVO_CALL_ENTRY(entry, dispid, kind, member, method, shape)                          \
  EXPECT_EQ((callEntry<SoftkeysKind::kind>(*tapdeck, &IqnSoftkeys::method, answers[dispid])), \
            std::string_view(#method) == "LoadKeyboard" ? com::E_FILE_NOT_FOUND : S_OK)       \
      << #method;
  // Expands to one expectation per entry, in the order CLAVO_IQNSOFTKEYS_ENTRIES lists them.
  CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_CALL_ENTRY)
#undef CLAVO_CALL_ENTRY
  EXPECT_EQ(std::get<std::u16string>(answers[23]), u"");  // KeyboardFile: emptied by the string loads
  EXPECT_EQ(std::get<std::string>(answers[21]).substr(0, 4), "TPF0");  // KeyboardAsBinary
  EXPECT_EQ(std::get<std::int32_t>(answers[8]), 262);                  // Width at the design size
}

TEST_F(SoftkeysOverTheBus, KeyboardsTravelByteForByteAndAFailedLoadKeepsTheOldOne) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  // String literal concatenation joins the empty u"" with the macro's literal, which makes the
  // whole path a UTF-16 literal.
  ASSERT_EQ(tapdeck->LoadKeyboard(u"" EXAMPLE_KEYBOARD), S_OK);
  std::string binary, again;
  ASSERT_EQ(tapdeck->get_KeyboardAsBinary(&binary), S_OK);
  // Over 1000 bytes shows that the example keyboard was serialized, not an empty one.
  ASSERT_GT(binary.size(), 1000u);
  ASSERT_EQ(tapdeck->put_KeyboardAsBinary(binary), S_OK);
  ASSERT_EQ(tapdeck->get_KeyboardAsBinary(&again), S_OK);
  // Putting the bytes back and reading them again must give identical bytes.
  EXPECT_EQ(again, binary);
  std::u16string file, text;
  ASSERT_EQ(tapdeck->get_KeyboardFile(&file), S_OK);
  // A keyboard set from bytes names no file, so the name reads empty.
  EXPECT_EQ(file, u"");
  // Kept as the reference that the failed loads below must leave unchanged.
  ASSERT_EQ(tapdeck->get_KeyboardAsText(&text), S_OK);

  const std::string bad = std::string(std::getenv("XDG_DATA_HOME")) + "/bad.kbt";
  // The file exists and can be read, so the load fails on its content, not on opening it.
  std::ofstream(bad) << "this is no keyboard";
  // The same failure reached three ways: text, bytes that begin with the TPF0 signature but go on
  // with garbage, and a file.
  const std::function<HRESULT()> failing[] = {
      [&] { return tapdeck->put_KeyboardAsText(u"this is no keyboard"); },
      [&] { return tapdeck->put_KeyboardAsBinary(std::string("TPF0\xff\xff", 6)); },
      [&] { return tapdeck->LoadKeyboard(QString::fromStdString(bad).toStdU16String()); },
  };
  for (const auto& call : failing) {
    EXPECT_EQ(call(), com::E_UNEXPECTED);
    // Taken straight after each call, so each failure's error information is checked on its own.
    const auto e = takeError();
    EXPECT_EQ(e.source, u"Clavo.qnSoftkeys");
    EXPECT_EQ(e.guid, IID_IqnSoftkeys);
    EXPECT_FALSE(e.description.empty());
  }
  std::u16string now;
  ASSERT_EQ(tapdeck->get_KeyboardAsText(&now), S_OK);
  // None of the three failures replaced the keyboard that was loaded before.
  EXPECT_EQ(now, text);
  // A member that succeeds leaves no error information behind.
  std::int32_t pages = 0;
  EXPECT_EQ(tapdeck->get_PageCount(&pages), S_OK);
  // After the failed loads this still counts the pages of the keyboard set from bytes above.
  EXPECT_EQ(pages, 2);
  // An empty description means the successful call left no error information.
  EXPECT_TRUE(takeError().description.empty());
}

// A keyboard read without a key sound keeps the sound of the keyboard
// before, whichever form it comes in; one with a sound replaces it.
TEST_F(SoftkeysOverTheBus, AKeyboardReadWithoutASoundKeepsTheOldSound) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  // A minimal text keyboard with a size and no KeySound block.
  const std::string keyboard = "object K: TqnKBKeyboard\n  sWidth = 140\n  sHeight = 40\n";
  auto withSound = [&](const std::string& hex) {
    return QString::fromStdString(keyboard + "  KeySound.Data = {\n    08000000" + hex + "}\nend\n").toStdU16String();
  };
  auto soundOf = [&] {
    std::u16string text;
    EXPECT_EQ(tapdeck->get_KeyboardAsText(&text), S_OK);
    const std::string t = QString::fromStdU16String(text).toStdString();
    const size_t at = t.find("KeySound.Data");
    // Returns the text from "KeySound.Data" up to the closing '}', or an empty string when the
    // keyboard has no sound.
    return at == std::string::npos ? std::string() : t.substr(at, t.find('}', at) - at);
  };
  const std::string none = keyboard + "end\n";
  // The soundless keyboard is loaded once here only to get its binary form for the binary file and
  // the binary put.
  ASSERT_EQ(tapdeck->put_KeyboardAsText(QString::fromStdString(none).toStdU16String()), S_OK);
  std::string block;
  ASSERT_EQ(tapdeck->get_KeyboardAsBinary(&block), S_OK);
  const std::string data = std::getenv("XDG_DATA_HOME");
  // Four bytes of v in host byte order.
  auto int32 = [](std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  std::ofstream(data + "/none.kbt", std::ios::binary) << none;
  std::ofstream(data + "/none.clavo", std::ios::binary)
      << int32(286) + int32(0) + int32(std::int32_t(block.size())) + block;
  legacy::V2File v2;
  // A version 2.x file holding one default page.
  v2.objects = {legacy::V2Page{}};
  std::ofstream(data + "/none.kb2", std::ios::binary) << legacy::Write(v2);
  const std::u16string dataName = QString::fromStdString(data).toStdU16String();
  const std::pair<const char*, std::function<HRESULT()>> loads[] = {
      {"text file", [&] { return tapdeck->LoadKeyboard(dataName + u"/none.kbt"); }},
      {"version 3.0 file", [&] { return tapdeck->LoadKeyboard(dataName + u"/none.clavo"); }},
      {"version 2.x file", [&] { return tapdeck->LoadKeyboard(dataName + u"/none.kb2"); }},
      {"text", [&] { return tapdeck->put_KeyboardAsText(QString::fromStdString(none).toStdU16String()); }},
      {"binary", [&] { return tapdeck->put_KeyboardAsBinary(block); }},
  };
  for (const auto& [what, load] : loads) {
    SCOPED_TRACE(what);
    ASSERT_EQ(tapdeck->put_KeyboardAsText(withSound("5249464661626364")), S_OK);
    const std::string old = soundOf();
    // Makes sure a sound was really there, so the equality after the load cannot hold on two empty
    // strings.
    ASSERT_NE(old.find("5249464661626364"), std::string::npos) << old;
    // Each of the five forms is read after a keyboard with a sound, so every load has an old sound
    // to keep.
    ASSERT_EQ(load(), S_OK);
    EXPECT_EQ(soundOf(), old);
  }
  ASSERT_EQ(tapdeck->put_KeyboardAsText(withSound("6E6577206F6E6521")), S_OK);
  // A keyboard that carries its own sound does replace the old one.
  EXPECT_NE(soundOf().find("6E6577206F6E6521"), std::string::npos) << soundOf();
}

TEST_F(SoftkeysOverTheBus, FileNamesTravelAsTheFileSystemsUtf8) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  namespace fs = std::filesystem;
  const fs::path data = std::getenv("XDG_DATA_HOME");
  // A folder name with characters outside any single-byte code page.
  const std::u16string folder = QString::fromStdString(data.string()).toStdU16String() + u"/jos\u00e9 \u65e5\u672c";
  // u8path reads the std::string as UTF-8 bytes, so the folder on disk has the same name the
  // runtime is asked for.
  fs::create_directories(fs::u8path(QString::fromStdU16String(folder).toStdString()));
  const std::u16string keyboard = folder + u"/kb.kbt";
  fs::copy_file(EXAMPLE_KEYBOARD, fs::u8path(QString::fromStdU16String(keyboard).toStdString()));
  fs::create_symlink("loop-b", data / "loop-a");
  // Two symlinks pointing at each other: the name exists, but opening it fails with too many
  // levels of links. This is kept apart from a name that does not exist.
  fs::create_symlink("loop-a", data / "loop-b");
  const std::u16string loop = QString::fromStdString((data / "loop-a").string()).toStdU16String();

  struct Case {
    const char* what;
    std::u16string name;
    HRESULT hr;
    std::int32_t pages;  // after the load
  } cases[] = {
      {"a name outside the code page", keyboard, S_OK, 2},
      {"a name that cannot be opened", loop, com::E_UNEXPECTED, 2},
      {"a name of nothing", folder + u"/none.kbt", com::E_FILE_NOT_FOUND, 2},
  };
  // Starts from a keyboard with no pages, so the 2 after the first case shows that the load took
  // effect.
  ASSERT_EQ(tapdeck->put_KeyboardAsText(u"object Empty: TqnKBKeyboard\nend\n"), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tapdeck->LoadKeyboard(c.name), c.hr);
    std::int32_t pages = -1;
    EXPECT_EQ(tapdeck->get_PageCount(&pages), S_OK);
    // The failed loads keep the two pages of the keyboard loaded by the first case.
    EXPECT_EQ(pages, c.pages);
    std::u16string file;
    EXPECT_EQ(tapdeck->get_KeyboardFile(&file), S_OK);
    // The test expects the name given to be reported even when the load failed.
    EXPECT_EQ(file, c.name);
  }
}

TEST_F(SoftkeysOverTheBus, WindowMembersActOnTheRuntimesWindow) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  std::int32_t v = -1;
  // The automation start hid the keyboard; the event loop showed the window.
  ASSERT_EQ(tapdeck->get_Visible(&v), S_OK);
  EXPECT_EQ(v, 1);
  ASSERT_EQ(tapdeck->put_Visible(0), S_OK);
  ASSERT_EQ(tapdeck->get_Visible(&v), S_OK);
  EXPECT_EQ(v, 0);
  // A value of 2 reads back as 1.
  ASSERT_EQ(tapdeck->put_Visible(2), S_OK);
  ASSERT_EQ(tapdeck->get_Visible(&v), S_OK);
  EXPECT_EQ(v, 1);

  ASSERT_EQ(tapdeck->put_Position(5), S_OK);
  std::int32_t left = 0, movedLeft = 0;
  ASSERT_EQ(tapdeck->get_Left(&left), S_OK);
  // With position 5 the put succeeds, but Left does not change.
  EXPECT_EQ(tapdeck->put_Left(left - 40), S_OK);
  ASSERT_EQ(tapdeck->get_Left(&movedLeft), S_OK);
  EXPECT_EQ(movedLeft, left);
  ASSERT_EQ(tapdeck->put_Position(6), S_OK);
  EXPECT_EQ(tapdeck->put_Left(-100), S_OK);
  ASSERT_EQ(tapdeck->get_Left(&movedLeft), S_OK);
  // With position 6 a new left is taken as given, even a negative one.
  EXPECT_EQ(movedLeft, -100);

  std::uint32_t wait = 0;
  EXPECT_EQ(tapdeck->put_Wait(4294967295u), S_OK);
  EXPECT_EQ(tapdeck->get_Wait(&wait), S_OK);
  // Only a nonzero value is required back, not the value that was put.
  EXPECT_GT(wait, 0u);
}

TEST_F(SoftkeysOverTheBus, ClickToPlaceAnswersAtOnceWhileTheOverlayWaitsForTheUser) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  ASSERT_EQ(tapdeck->put_MoveMode(1), S_OK);
  // Nobody clicks: within the call's timeout the answer comes all the same,
  // for 0 and for a value out of range, which acts as 0.
  for (std::int32_t position : {0, 99}) {
    SCOPED_TRACE(position);
    // Resetting to 5 first makes the change to 0 visible in each round.
    ASSERT_EQ(tapdeck->put_Position(5), S_OK);
    EXPECT_EQ(tapdeck->put_Position(position), S_OK);
    std::int32_t got = -1;
    EXPECT_EQ(tapdeck->get_Position(&got), S_OK);
    EXPECT_EQ(got, 0);
  }
}

TEST_F(SoftkeysOverTheBus, HostileCallsLeaveTheRuntimeServing) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  // The runtime's bus name, which the raw calls below are addressed to.
  const std::string server = tapdeck->ServerName();
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Wrong argument types and counts, members that do not exist.
  struct Case {
    const char* member;
    QVariantList args;
    QString error;
  } cases[] = {
      {"put_Left", {QStringLiteral("ten")}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
      {"put_Left", {}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
      {"get_Width", {1}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
      {"LoadKeyboard", {QByteArray("x")}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
      {"SetIndicator", {1, QStringLiteral("on")}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
      {"put_Width", {1}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
  };
  for (const Case& c : cases) {
    const QDBusMessage reply = rawCall(bus, server, c.member, c.args);
    // Each malformed call gets the bus's standard error name back, not a crash or a missing reply.
    EXPECT_EQ(reply.errorName(), c.error) << c.member;
  }
  // Another connection may not use this client's object.
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intruder"));
  EXPECT_EQ(rawCall(other, server, "get_Width", {}).errorName(),
            QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
  EXPECT_EQ(rawCall(other, server, "put_Visible", {0}).errorName(),
            QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
  // Drops the named connection so a later test can open one under the same name.
  QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
  // 100 MB is more than one bus message carries: refused before it is
  // sent. The most that is sent, of no keyboard, fails in the runtime.
  std::string huge(100u << 20, '\x7f');
  huge.replace(0, 4, "TPF0");
  // Refused on the client side before anything is sent.
  EXPECT_EQ(tapdeck->put_KeyboardAsBinary(huge), com::E_INVALIDARG);
  // Cut to 32 MiB, which is sent, and which the runtime then rejects as no keyboard.
  huge.resize(32u << 20);
  {
    // Carrying it takes a while on a loaded machine; the answer is what
    // counts.
    struct Restore {
      // The destructor puts the default timeout back on any way out of this block.
      ~Restore() { SoftkeysProxy::SetCallTimeout(SoftkeysProxy::kDefaultCallTimeout); }
    } restore;
    SoftkeysProxy::SetCallTimeout(std::chrono::seconds(240));
    EXPECT_EQ(tapdeck->put_KeyboardAsBinary(huge), com::E_UNEXPECTED);
  }
  huge.clear();
  // Frees the buffer before the runtime is checked again.
  huge.shrink_to_fit();

  std::int32_t width = 0;
  EXPECT_EQ(tapdeck->get_Width(&width), S_OK);
  // The runtime still answers with the example keyboard's design width.
  EXPECT_EQ(width, 262);
  // A released object is gone for everybody, its former client included.
  ASSERT_EQ(tapdeck->Release(), S_OK);
  // After Release, the former client gets the disconnected result, and a raw call from the same
  // connection gets no normal reply.
  EXPECT_EQ(tapdeck->get_Width(&width), dbus::kResultDisconnected);
  EXPECT_NE(rawCall(bus, server, "get_Width", {}).type(), QDBusMessage::ReplyMessage);
}

TEST_F(SoftkeysOverTheBus, AGLibClientShowsAFailedMembersDescription) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  // The runtime's class object was used: asked again, it fails.
  const std::string command = "gdbus call --session --dest '" + tapdeck->ServerName() + "' --object-path " +
                              std::string(kClassObjectPath) + " --method " + std::string(kClassFactoryInterface) +
                              "." + std::string(kCreateInstanceMethod) + " 2>&1";
  // Runs gdbus as an outside client; the command's "2>&1" brings its error message into the pipe.
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) said += buffer;
  EXPECT_NE(pclose(out), 0);
  // 80040111 is CLASS_E_CLASSNOTAVAILABLE in the error-name form the wire test checks; gdbus shows
  // only the description as the message.
  EXPECT_EQ(said, "Error: GDBus.Error:Clavo.Error.HResult_80040111: The class object was used\n");
}

TEST_F(SoftkeysOverTheBus, AHundredMegabyteMessageFromAnyoneLeavesTheRuntimeAnswering) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  const QString server = QString::fromStdString(tapdeck->ServerName());
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intruder"));
  // One array carries at most 64 MiB: two of 50 MiB make the message.
  const QByteArray half(50 << 20, '\x7f');
  struct Case {
    const char* what;
    QDBusConnection connection;
    QString path, interface, member, error;
  } cases[] = {
      {"class object", bus, qs(kClassObjectPath), qs(kClassFactoryInterface), qs(kCreateInstanceMethod),
       QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
      {"instance, its client", bus, qs(kInstancePath), qs(kInterfaceName), QStringLiteral("put_KeyboardAsBinary"),
       QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
      {"instance, another connection", other, qs(kInstancePath), qs(kInterfaceName),
       QStringLiteral("put_KeyboardAsBinary"), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDBusMessage m = QDBusMessage::createMethodCall(server, c.path, c.interface, c.member);
    m << half << half;
    // Carrying it takes a while on a loaded machine; the answer is what counts.
    EXPECT_EQ(c.connection.call(m, QDBus::Block, 300000).errorName(), c.error);
    // Answered within the call's timeout, however loaded the machine.
    std::int32_t width = 0;
    // After each hostile message, the client's normal call still succeeds.
    EXPECT_EQ(tapdeck->get_Width(&width), S_OK);
    EXPECT_EQ(width, 262);
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
}

TEST_F(SoftkeysOverTheBus, ARuntimeThatStoppedAnsweringGivesEveryCallTheTimeoutResult) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  // The process of the runtime that serves this client.
  const pid_t serving = pidOf(tapdeck->ServerName());
  // A runtime the user started holds the name the next creation asks.
  const pid_t waiting = startTapdeck({});
  ASSERT_GT(waiting, 0);
  remember(waiting);
  // Waits until the second runtime owns the name, so that Create would be answered by it.
  ASSERT_TRUE(eventually([&] { return nameOwnerPid() == waiting; }, std::chrono::seconds(60)));
  // Stopping both leaves every call, to the old object or through Create, without an answer.
  for (pid_t pid : {serving, waiting}) ASSERT_EQ(kill(pid, SIGSTOP), 0);

  // A 300 ms timeout makes each unanswered call fail quickly with the no-reply result.
  SoftkeysProxy::SetCallTimeout(std::chrono::milliseconds(300));
  struct Restore {
    ~Restore() { SoftkeysProxy::SetCallTimeout(SoftkeysProxy::kDefaultCallTimeout); }
  } restore;
  const std::function<HRESULT()> calls[] = {
      [&] {
        std::int32_t width = 0;
        return tapdeck->get_Width(&width);
      },
      [&] {
        std::unique_ptr<SoftkeysProxy> none;
        return SoftkeysProxy::Create(&none);
      },
  };
  // Both a member call and a creation give the fixed no-reply result.
  for (const auto& call : calls) EXPECT_EQ(call(), dbus::kResultNoReply);
  // Letting go of the object does not wait for ever either.
  EXPECT_EQ(tapdeck->Release(), S_OK);
  // Resumed so that both processes can be ended after the test.
  for (pid_t pid : {serving, waiting}) kill(pid, SIGCONT);
}

TEST_F(SoftkeysOverTheBus, TransportFailuresAnswerFixedResults) {
  auto tapdeck = create();
  ASSERT_TRUE(tapdeck);
  const pid_t pid = pidOf(tapdeck->ServerName());
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  // Waits until the process is gone before the disconnected result is expected.
  ASSERT_TRUE(eventually([&] { return processGone(pid); }, std::chrono::seconds(60)));
  std::int32_t width = 0;
  EXPECT_EQ(tapdeck->get_Width(&width), dbus::kResultDisconnected);
  // A transport failure leaves no error information.
  EXPECT_TRUE(takeError().description.empty());

  // With the server unregistered, creation has nothing to start.
  ASSERT_EQ(runTapdeck({"-UnregServer"}), 0);
  std::unique_ptr<SoftkeysProxy> none;
  EXPECT_EQ(SoftkeysProxy::Create(&none), dbus::kResultNotRegistered);
  // A failed Create leaves the pointer empty.
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace clavo::automation::testing
