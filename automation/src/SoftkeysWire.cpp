#include "clavo/automation/dbus/SoftkeysWire.h"

#include <QStringList>
#include <dlfcn.h>

#include <climits>

#include "clavo/com/ErrorInfo.h"

namespace clavo::automation::dbus {

using com::HRESULT;

bool fromVariant(const QVariant& v, std::u16string& out) {
  if (v.metaType().id() != QMetaType::QString) return false;
  out = v.toString().toStdU16String();
  return true;
}
bool fromVariant(const QVariant& v, std::int32_t& out) {
  if (v.metaType().id() != QMetaType::Int) return false;
  out = v.toInt();
  return true;
}
bool fromVariant(const QVariant& v, std::uint32_t& out) {
  if (v.metaType().id() != QMetaType::UInt) return false;
  out = v.toUInt();
  return true;
}
bool fromVariant(const QVariant& v, std::string& out) {
  if (v.metaType().id() != QMetaType::QByteArray) return false;
  const QByteArray b = v.toByteArray();
  out.assign(b.constData(), size_t(b.size()));
  return true;
}

namespace {

// One complete type after another: "ay" is one, every other letter we use
// is one of its own.
QStringList splitSignature(std::string_view sig) {
  QStringList types;
  for (size_t i = 0; i < sig.size(); ++i) {
    if (sig[i] == 'a' && i + 1 < sig.size()) {
      types << qs(sig.substr(i, 2));
      ++i;
    } else {
      types << qs(sig.substr(i, 1));
    }
  }
  return types;
}

QString argXml(std::string_view sig, const char* direction, bool named) {
  QString xml;
  for (const QString& t : splitSignature(sig))
    xml += QStringLiteral("      <arg %1type=\"%2\" direction=\"%3\"/>\n")
               .arg(named ? QStringLiteral("name=\"Value\" ") : QString(), t, QLatin1String(direction));
  return xml;
}

}  // namespace

void keepReading(const QDBusConnection& connection) {
  void* connectionHandle = connection.internalPointer();
  if (!connectionHandle) return;
  // The bus library Qt runs on is loaded by now; the program does not link
  // it itself.
  void* library = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  using SetLimit = void (*)(void*, long);
  for (const char* name : {"dbus_connection_set_max_received_size", "dbus_connection_set_max_received_unix_fds"})
    if (auto set = reinterpret_cast<SetLimit>(dlsym(library, name))) set(connectionHandle, LONG_MAX);
  dlclose(library);
}

QString instanceIntrospection() {
  QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(qs(kInterfaceName));
  for (const SoftkeysEntry& e : kSoftkeysEntries) {
    const SoftkeysShapeInfo& s = shapeInfo(e.shape);
    xml += QStringLiteral("    <method name=\"%1\">\n").arg(qs(e.method));
    xml += argXml(s.inSignature, "in", false);
    xml += argXml(s.outSignature, "out", true);
    xml += QStringLiteral("    </method>\n");
  }
  xml += QStringLiteral("  </interface>\n");
  xml += QStringLiteral("  <interface name=\"%1\">\n    <method name=\"%2\"/>\n  </interface>\n")
             .arg(qs(kUnknownInterface), qs(kReleaseMethod));
  return xml;
}

QString classObjectIntrospection() {
  return QStringLiteral(
             "  <interface name=\"%1\">\n    <method name=\"%2\">\n"
             "      <arg name=\"Value\" type=\"o\" direction=\"out\"/>\n    </method>\n  </interface>\n")
      .arg(qs(kClassFactoryInterface), qs(kCreateInstanceMethod));
}

QDBusMessage errorReply(const QDBusMessage& call, HRESULT hr) {
  std::u16string source, description;
  com::Guid guid;
  std::uint32_t helpContext = 0;
  com::ComPtr<com::IErrorInfo> info;
  com::IErrorInfo* raw = nullptr;
  if (com::GetErrorInfo(0, &raw) == com::S_OK && raw) {
    info = raw;
    raw->Release();
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetGUID(&guid);
    info->GetHelpContext(&helpContext);
  }
  QDBusMessage reply = call.createErrorReply(qs(kErrorName), QString::fromStdU16String(description));
  reply.setArguments({QVariant::fromValue<int>(hr), QString::fromStdU16String(source),
                      QString::fromStdString(guid.toString()), QVariant::fromValue<uint>(helpContext)});
  return reply;
}

HRESULT resultOfError(const QDBusMessage& reply) {
  com::SetErrorInfo(0, nullptr);
  const QString name = reply.errorName();
  if (name == qs(kErrorName)) {
    QVariantList args = reply.arguments();
    // The description comes first; the four fixed fields close the body.
    if (args.size() >= 4) {
      const qsizetype n = args.size();
      std::int32_t hr = 0;
      std::u16string source, guidText, description;
      std::uint32_t helpContext = 0;
      if (fromVariant(args[n - 4], hr) && fromVariant(args[n - 3], source) && fromVariant(args[n - 2], guidText) &&
          fromVariant(args[n - 1], helpContext) && com::failed(hr)) {
        description = reply.errorMessage().toStdU16String();
        const com::Guid guid =
            com::Guid::parse(QString::fromStdU16String(guidText).toStdString()).value_or(com::GUID_NULL);
        com::SetErrorInfo(0, com::createErrorInfo(source, description, guid, {}, helpContext).get());
        return hr;
      }
    }
    return com::E_UNEXPECTED;
  }
  static const QString timeouts[] = {QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                     QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
                                     QStringLiteral("org.freedesktop.DBus.Error.TimedOut")};
  for (const QString& t : timeouts)
    if (name == t) return kResultNoReply;
  if (name == QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")) return com::E_ACCESSDENIED;
  if (name == QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")) return com::E_INVALIDARG;
  // The runtime went away, or the object was released.
  return kResultDisconnected;
}

}  // namespace clavo::automation::dbus
