/*
 * Reaches a runtime's automation object over the session bus. Create asks the well-known name's
 * class object for an instance, retrying while the class object is unavailable, and keeps the
 * answering runtime's unique name and instance path in Impl. Each generated member forwards its
 * arguments and out-pointer to Impl::call, which turns member errors into results with error
 * information and transport failures into fixed results. Release sends Release once and marks the
 * object released, and the destructor calls it. The call timeout is one process-wide value read at
 * each call.
 */
#include "clavo/automation/SoftkeysProxy.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <algorithm>
#include <atomic>
#include <QProcess>
#include <climits>

#include "clavo/automation/dbus/SoftkeysWire.h"

namespace clavo::automation {

using com::HRESULT;
using namespace dbus;

namespace {

// Atomic, so it can be set on one thread and read on another; every proxy reads it at the start of
// each call.
std::atomic<std::int64_t> callTimeoutMs{SoftkeysProxy::kDefaultCallTimeout.count()};

// The timeout of one call, as the bus library takes it.
int callTimeout() { return int(std::clamp<std::int64_t>(callTimeoutMs.load(), 1, INT_MAX)); }
// A creation that meets a runtime whose class object was just taken by
// another client asks again: the name has moved on, or the bus starts one.
constexpr int kCreationAttempts = 20;

// Maps a failed CreateInstance reply to a result. Create asks again only when this answers
// CLASS_E_CLASSNOTAVAILABLE; any other result ends the creation.
HRESULT creationFailure(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")) return kResultNotRegistered;
  // A runtime holds the name but does not answer.
  if (name == QStringLiteral("org.freedesktop.DBus.Error.NoReply")) return resultOfError(reply);
  if (isMemberError(reply)) return resultOfError(reply);
  // A transport failure leaves no error information, so none left by an earlier call can be
  // mistaken for this one's.
  com::SetErrorInfo(0, nullptr);
  return kResultNoServer;
}

// The bus library holds back a connection's reading once the messages it
// holds reach 63 MiB, so a message near that size would never arrive.
constexpr qsizetype kMaxBytes = qsizetype(32) << 20;

// Leaves error information shaped like a runtime member's, with the interface's source and IID, so
// callers read it the same way.
HRESULT tooLarge() {
  com::SetErrorInfo(0, com::createErrorInfo(std::u16string(kErrorSource),
                                            u"The keyboard is larger than the bus can carry (32 MiB)",
                                            IID_IqnSoftkeys)
                           .get());
  return com::E_INVALIDARG;
}

}  // namespace

// State of one proxy. Once released is set, nothing clears it.
struct SoftkeysProxy::Impl {
  QDBusConnection connection;
  // The unique name of the runtime that answered the creation, not the well-known name, so later
  // calls reach that runtime even after the name moves on.
  QString server;
  QString path;
  bool released = false;

  // Calls one member and fills its out-value.
  template <class Out>
  HRESULT call(std::string_view method, QVariantList args, Out out) {
    if (released) return kResultDisconnected;
    // Only Bytes arguments are QByteArray, so only a binary keyboard is checked: 32 MiB plus one
    // byte is refused without sending.
    for (const QVariant& a : args)
      if (a.metaType().id() == QMetaType::QByteArray && a.toByteArray().size() > kMaxBytes) return tooLarge();
    QDBusMessage m = QDBusMessage::createMethodCall(server, path, qs(kInterfaceName), qs(method));
    m.setArguments(args);
    // Blocks the calling thread for at most the current timeout; an elapsed timeout comes back as
    // an error reply.
    const QDBusMessage reply = connection.call(m, QDBus::Block, callTimeout());
    if (reply.type() != QDBusMessage::ReplyMessage) {
      const HRESULT hr = resultOfError(reply);
      // The bus says "no reply" also when the runtime went away meanwhile.
      if (hr == kResultNoReply && !connection.interface()->isServiceRegistered(server).value())
        return kResultDisconnected;
      return hr;
    }
    // Success clears the thread's error information, so a later GetErrorInfo cannot report an
    // earlier failure.
    com::SetErrorInfo(0, nullptr);
    if constexpr (!std::is_same_v<Out, std::nullptr_t>) {
      // The null out-pointer is seen only after the runtime answered, so the get has already run
      // there.
      if (!out) return com::E_POINTER;
      // Exactly one value of the promised type, e.g. an int for get_Left; otherwise E_UNEXPECTED
      // and *out keeps its old value.
      if (reply.arguments().size() != 1 || !fromVariant(reply.arguments()[0], *out)) return com::E_UNEXPECTED;
    }
    return com::S_OK;
  }
};

SoftkeysProxy::SoftkeysProxy(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

// Blocks up to the call timeout while the runtime is told to let go.
SoftkeysProxy::~SoftkeysProxy() { Release(); }

HRESULT SoftkeysProxy::Create(std::unique_ptr<SoftkeysProxy>* out) {
  if (!out) return com::E_POINTER;
  // On every failure below, the caller holds no object.
  out->reset();
  QDBusConnection connection = QDBusConnection::sessionBus();
  if (!connection.isConnected()) return kResultNoServer;
  // Lifts the connection's receive limits before any large keyboard can arrive on it.
  keepReading(connection);
  HRESULT hr = kResultNoServer;
  // After 20 answers of CLASS_E_CLASSNOTAVAILABLE, that result is what the creation answers.
  for (int attempt = 0; attempt < kCreationAttempts; ++attempt) {
    const QDBusMessage call = QDBusMessage::createMethodCall(qs(kBusName), qs(kClassObjectPath),
                                                             qs(kClassFactoryInterface), qs(kCreateInstanceMethod));
    const QDBusMessage reply = connection.call(call, QDBus::Block, callTimeout());
    if (reply.type() == QDBusMessage::ReplyMessage) {
      if (reply.arguments().size() != 1) return com::E_UNEXPECTED;
      // reply.service() is the answering runtime's unique name.
      auto impl = std::make_unique<Impl>(Impl{connection, reply.service(),
                                              qvariant_cast<QDBusObjectPath>(reply.arguments()[0]).path()});
      // An argument that is no object path yields an empty path here.
      if (impl->path.isEmpty()) return com::E_UNEXPECTED;
      out->reset(new SoftkeysProxy(std::move(impl)));
      com::SetErrorInfo(0, nullptr);
      return com::S_OK;
    }
    hr = creationFailure(reply);
    if (hr != com::CLASS_E_CLASSNOTAVAILABLE) return hr;
  }
  return hr;
}

// Waits up to 60 s for the start and 60 s for the end; only a normal exit with code 0 answers
// S_OK.
HRESULT SoftkeysProxy::RegisterRuntime(const std::string& program) {
  QProcess registration;
  registration.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  registration.start(QString::fromStdString(program), {QStringLiteral("-RegServer")});
  // Registering writes two small files; a program that hangs is not waited
  // for without end.
  constexpr int kRegistrationMs = 60000;
  if (!registration.waitForStarted(kRegistrationMs)) return kResultNoServer;
  if (!registration.waitForFinished(kRegistrationMs)) {
    registration.kill();
    registration.waitForFinished();
    return kResultNoServer;
  }
  const bool ok = registration.exitStatus() == QProcess::NormalExit && registration.exitCode() == 0;
  return ok ? com::S_OK : kResultNoServer;
}

// released is set before sending, so a second Release or the destructor sends nothing more; the
// reply is ignored and S_OK answered either way.
HRESULT SoftkeysProxy::Release() {
  if (!d_ || d_->released) return com::S_OK;
  d_->released = true;
  const QDBusMessage m =
      QDBusMessage::createMethodCall(d_->server, d_->path, qs(kUnknownInterface), qs(kReleaseMethod));
  // A runtime that is already gone has nothing left to release.
  d_->connection.call(m, QDBus::Block, callTimeout());
  return com::S_OK;
}

void SoftkeysProxy::SetCallTimeout(std::chrono::milliseconds timeout) { callTimeoutMs = timeout.count(); }

bool SoftkeysProxy::IsReleased() const { return !d_ || d_->released; }

std::string SoftkeysProxy::ServerName() const { return d_ ? d_->server.toStdString() : std::string(); }

// Each shape's in-arguments as variants in order; out shapes send only the string key of the
// StrOut shapes.
#define CLAVO_SOFTKEYS_IN_None {}
#define CLAVO_SOFTKEYS_IN_Str {toVariant(a1)}
#define CLAVO_SOFTKEYS_IN_Long {toVariant(a1)}
#define CLAVO_SOFTKEYS_IN_ULong {toVariant(a1)}
#define CLAVO_SOFTKEYS_IN_Bytes {toVariant(a1)}
#define CLAVO_SOFTKEYS_IN_LongLong {toVariant(a1), toVariant(a2)}
#define CLAVO_SOFTKEYS_IN_StrLong {toVariant(a1), toVariant(a2)}
#define CLAVO_SOFTKEYS_IN_StrStr {toVariant(a1), toVariant(a2)}
#define CLAVO_SOFTKEYS_IN_OutLong {}
#define CLAVO_SOFTKEYS_IN_OutULong {}
#define CLAVO_SOFTKEYS_IN_OutStr {}
#define CLAVO_SOFTKEYS_IN_OutBytes {}
#define CLAVO_SOFTKEYS_IN_StrOutLong {toVariant(a1)}
#define CLAVO_SOFTKEYS_IN_StrOutStr {toVariant(a1)}

// Each shape's out-pointer, or nullptr, which makes Impl::call skip reading reply values.
#define CLAVO_SOFTKEYS_OUT_None nullptr
#define CLAVO_SOFTKEYS_OUT_Str nullptr
#define CLAVO_SOFTKEYS_OUT_Long nullptr
#define CLAVO_SOFTKEYS_OUT_ULong nullptr
#define CLAVO_SOFTKEYS_OUT_Bytes nullptr
#define CLAVO_SOFTKEYS_OUT_LongLong nullptr
#define CLAVO_SOFTKEYS_OUT_StrLong nullptr
#define CLAVO_SOFTKEYS_OUT_StrStr nullptr
#define CLAVO_SOFTKEYS_OUT_OutLong Value
#define CLAVO_SOFTKEYS_OUT_OutULong Value
#define CLAVO_SOFTKEYS_OUT_OutStr Value
#define CLAVO_SOFTKEYS_OUT_OutBytes Value
#define CLAVO_SOFTKEYS_OUT_StrOutLong Value
#define CLAVO_SOFTKEYS_OUT_StrOutStr Value

// E.g. put_Left(a1) expands to d_->call("put_Left", {toVariant(a1)}, nullptr), and get_Left(Value)
// to d_->call("get_Left", {}, Value).
#define CLAVO_SOFTKEYS_DEFINE(entry, dispid, kind, member, method, shape)                          \
  HRESULT SoftkeysProxy::method(CLAVO_SOFTKEYS_PARAMS_##shape) {                                   \
    return d_->call(#method, QVariantList CLAVO_SOFTKEYS_IN_##shape, CLAVO_SOFTKEYS_OUT_##shape); \
  }
CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_SOFTKEYS_DEFINE)
#undef CLAVO_SOFTKEYS_DEFINE

}  // namespace clavo::automation
