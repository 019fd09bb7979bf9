#pragma once
// How IqnSoftkeys travels over D-Bus, for the server and the client alike:
// values to and from QVariant by the table's shapes, the introspection text,
// the error reply that carries a result code with its error information,
// and the fixed results of transport failures.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "clavo/automation/IqnSoftkeys.h"
#include "clavo/automation/SoftkeysParams.h"
#include "clavo/com/ErrorInfo.h"

namespace clavo::automation::dbus {

inline QString qs(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// --- values ---
inline QVariant toVariant(const std::u16string& s) { return QString::fromStdU16String(s); }
inline QVariant toVariant(std::int32_t v) { return QVariant::fromValue<int>(v); }
inline QVariant toVariant(std::uint32_t v) { return QVariant::fromValue<uint>(v); }
inline QVariant toVariant(const std::string& bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

// False when the variant does not hold the type the signature promised.
bool fromVariant(const QVariant& v, std::u16string& out);
bool fromVariant(const QVariant& v, std::int32_t& out);
bool fromVariant(const QVariant& v, std::uint32_t& out);
bool fromVariant(const QVariant& v, std::string& out);

// A member's parameters (SoftkeysParams.h).
template <class P>
using Param = SoftkeysParam<P>;

// Calls `fn` on `object` with the message's arguments (whose signature was
// checked) and answers the reply, or the error reply of a failed member.
template <class... P>
QDBusMessage invokeMember(IqnSoftkeys& object, com::HRESULT (IqnSoftkeys::*fn)(P...), const QDBusMessage& call);

// Introspection of the instance: every entry as a method, with Release.
QString instanceIntrospection();
QString classObjectIntrospection();

// --- the connection ---
// Lets a connection go on reading after any message. The bus library stops
// reading a connection while the messages it holds pass 63 MiB (or 4096
// file descriptors) and starts again when they are freed; Qt frees a
// message on the thread that handled it, where starting the reading again
// is refused ("Socket notifiers cannot be enabled or disabled from another
// thread"), so one large message from anyone would end all reading for
// good. Without the limit there is nothing to start again.
void keepReading(const QDBusConnection& connection);

// --- errors ---
// A failed member's error has the description as its only argument, which
// every D-Bus client shows as the error's message (GLib reads a message
// only from a body of exactly one string). The rest of the error
// information is in the error's name: "Clavo.Error.HResult_8000FFFF", then
// an element for each value that is not the interface's own:
//   .HelpContext_<decimal>      a help context other than 0
//   .Interface_<32 hex digits>  a GUID other than the IID of IqnSoftkeys
//   .Source_<escaped>           a source other than "Clavo.qnSoftkeys":
//                               letters and digits as they are, every
//                               other byte of its UTF-8 form as _ and two
//                               hex digits, cut where the name would pass
//                               the bus's 255 characters
struct ErrorFields {
  com::HRESULT hr = com::E_UNEXPECTED;
  std::u16string source;
  com::Guid guid;
  std::uint32_t helpContext = 0;
};
QString errorName(const ErrorFields& error);
// The fields of an error name made by errorName; nothing for other names.
std::optional<ErrorFields> parseErrorName(const QString& name);

// The reply of a failed member: its result and the calling thread's error
// information (taken); without error information the source is empty and
// the GUID null.
QDBusMessage errorReply(const QDBusMessage& call, com::HRESULT hr);
// Whether a reply is a failed member's error.
bool isMemberError(const QDBusMessage& reply);
// The result a failed call stands for. A member's error leaves its error
// information on the calling thread; a transport failure leaves none.
com::HRESULT resultOfError(const QDBusMessage& reply);

// Transport failures answer fixed results.
inline constexpr com::HRESULT kResultNoServer = com::CO_E_SERVER_EXEC_FAILURE;     // no runtime could be started
inline constexpr com::HRESULT kResultNotRegistered = com::REGDB_E_CLASSNOTREG;     // the bus knows no such service
inline constexpr com::HRESULT kResultNoReply = com::RPC_E_TIMEOUT;                 // the runtime did not answer
inline constexpr com::HRESULT kResultDisconnected = com::RPC_E_DISCONNECTED;       // the object or its runtime is gone

// --- template body ---
template <class... P>
QDBusMessage invokeMember(IqnSoftkeys& object, com::HRESULT (IqnSoftkeys::*fn)(P...), const QDBusMessage& call) {
  std::tuple<typename Param<P>::Store...> stored{};
  const QVariantList args = call.arguments();
  bool ok = true;
  int index = 0;
  std::apply(
      [&](auto&... value) {
        // A member without arguments expands no call of it.
        [[maybe_unused]] auto take = [&](auto& v, bool isOut) {
          if (isOut) return;
          ok = ok && index < args.size() && fromVariant(args[index], v);
          ++index;
        };
        (take(value, Param<P>::out), ...);
      },
      stored);
  if (!ok)
    return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                 QStringLiteral("Arguments do not match the member"));
  const com::HRESULT hr = std::apply(
      [&](auto&... value) { return (object.*fn)(passSoftkeysParam<P>(value)...); }, stored);
  if (com::failed(hr)) return errorReply(call, hr);
  QVariantList out;
  std::apply(
      [&](auto&... value) {
        [[maybe_unused]] auto give = [&](auto& v, bool isOut) {
          if (isOut) out << toVariant(v);
        };
        (give(value, Param<P>::out), ...);
      },
      stored);
  return call.createReply(out);
}

}  // namespace clavo::automation::dbus
