/*
 * Carries IqnSoftkeys over D-Bus. Values pass to and from QVariant with exact type checks, and
 * introspection XML is built from the entry table and its shapes. On the server, errorReply takes
 * the thread's error information and encodes result, help context, GUID and source into the error
 * name with errorName, with the description as the body. On the client, resultOfError parses that
 * name back with parseErrorName and restores the error information on the thread, or maps standard
 * bus errors to fixed results. keepReading lifts libdbus's receive limits through symbols looked
 * up at run time.
 */
#include "clavo/automation/dbus/SoftkeysWire.h"

#include <QStringList>
#include <dlfcn.h>

#include <climits>

#include "clavo/com/ErrorInfo.h"

namespace clavo::automation::dbus {

using com::HRESULT;

// Each fromVariant accepts only the exact metatype and leaves out untouched otherwise; a uint
// variant is refused for an int32, with no conversion.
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
    // An 'a' takes the next letter with it: "ayi" splits into "ay" and "i".
    if (sig[i] == 'a' && i + 1 < sig.size()) {
      types << qs(sig.substr(i, 2));
      ++i;
    } else {
      types << qs(sig.substr(i, 1));
    }
  }
  return types;
}

// One arg element per complete type; out arguments are named Value like the C++ out parameters.
// E.g. StrOutLong gives an unnamed in arg of type s and an out arg Value of type i.
QString argXml(std::string_view sig, const char* direction, bool named) {
  QString xml;
  for (const QString& t : splitSignature(sig))
    xml += QStringLiteral("      <arg %1type=\"%2\" direction=\"%3\"/>\n")
               .arg(named ? QStringLiteral("name=\"Value\" ") : QString(), t, QLatin1String(direction));
  return xml;
}

}  // namespace

// Without the connection handle, the library or a setter symbol, the matching limit is left as it
// was, silently.
void keepReading(const QDBusConnection& connection) {
  void* connectionHandle = connection.internalPointer();
  if (!connectionHandle) return;
  // The bus library Qt runs on is loaded by now; the program does not link
  // it itself.
  void* library = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD);
  // RTLD_NOLOAD only finds a library already in the process; it never loads one.
  if (!library) return;
  using SetLimit = void (*)(void*, long);
  // Both limits go to LONG_MAX, each set on its own, so a missing symbol skips only that one.
  for (const char* name : {"dbus_connection_set_max_received_size", "dbus_connection_set_max_received_unix_fds"})
    if (auto set = reinterpret_cast<SetLimit>(dlsym(library, name))) set(connectionHandle, LONG_MAX);
  // Drops only the reference dlopen added; the loaded library remains in use by Qt.
  dlclose(library);
}

// One method per table entry in table order, its args from the shape's signatures, then a second
// interface holding the argument-less Release.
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

// CreateInstance takes nothing and answers one object path, which the proxy keeps as the instance
// path.
QString classObjectIntrospection() {
  return QStringLiteral(
             "  <interface name=\"%1\">\n    <method name=\"%2\">\n"
             "      <arg name=\"Value\" type=\"o\" direction=\"out\"/>\n    </method>\n  </interface>\n")
      .arg(qs(kClassFactoryInterface), qs(kCreateInstanceMethod));
}

namespace {

// The bus's limit on the length of an error name.
constexpr qsizetype kMaxErrorName = 255;

// Each element follows a dot; the first must be the result.
const QLatin1String kResultElement("HResult_"), kHelpElement("HelpContext_"), kInterfaceElement("Interface_"),
    kSourceElement("Source_");

// ASCII letters and digits only, so every byte of a multi-byte UTF-8 character is escaped.
bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isHexDigit(QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The source as an element may hold it, as many whole characters as `room`
// allows.
QString escapedSource(const std::u16string& source, qsizetype room) {
  QString out, character;
  // Escaping works on UTF-8 bytes: é (C3 A9) becomes _c3_a9.
  const QByteArray bytes = QString::fromStdU16String(source).toUtf8();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // Any byte that is no letter or digit, '_' and '.' included, becomes '_' and two lower-case
    // hex digits, e.g. '.' becomes _2e.
    character += isAlnum(c) ? QString(QLatin1Char(c)) : QStringLiteral("_%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
    // A character ends where the next byte does not continue it.
    if (i + 1 < bytes.size() && (uchar(bytes[i + 1]) & 0xC0) == 0x80) continue;
    // A character goes in whole or not at all, and the first that does not fit ends the text, so
    // the result never passes room.
    if (out.size() + character.size() > room) break;
    out += character;
    character.clear();
  }
  return out;
}

// Reverses escapedSource: each '_' needs two hex digits after it or the whole name is refused;
// every other character becomes one byte, and the bytes are read as UTF-8.
std::optional<std::u16string> unescapedSource(QStringView text) {
  QByteArray bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'_') {
      bytes += char(text[i].unicode());
      continue;
    }
    const QStringView hex = text.mid(i + 1, 2);
    if (hex.size() != 2 || !isHexDigit(hex[0]) || !isHexDigit(hex[1])) return std::nullopt;
    bytes += char(hex.toUInt(nullptr, 16));
    // Steps over the two hex digits just read.
    i += 2;
  }
  return QString::fromUtf8(bytes).toStdU16String();
}

// The element may hold no braces or dashes, so they are removed.
QString guidDigits(const com::Guid& guid) {
  QString text = QString::fromStdString(guid.toString());
  text.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
  return text;
}

// Puts dashes back in groups of 8-4-4-4-12 and adds braces; the digits themselves are checked by
// com::Guid::parse.
std::optional<com::Guid> guidOfDigits(QStringView digits) {
  if (digits.size() != 32) return std::nullopt;
  const QString text = QStringLiteral("{%1-%2-%3-%4-%5}")
                           .arg(digits.mid(0, 8), digits.mid(8, 4), digits.mid(12, 4), digits.mid(16, 4),
                                digits.mid(20, 12));
  return com::Guid::parse(text.toStdString());
}

}  // namespace

// The result always comes first as 8 upper-case hex digits; the other elements appear only when
// they differ from the interface's defaults.
QString errorName(const ErrorFields& error) {
  QString name = qs(kErrorNamePrefix) + kResultElement +
                 QStringLiteral("%1").arg(uint(error.hr), 8, 16, QLatin1Char('0')).toUpper();
  if (error.helpContext != 0) name += QLatin1Char('.') + kHelpElement + QString::number(error.helpContext);
  // The null GUID errorReply uses without error information differs from the IID, so it is written
  // out.
  if (error.guid != IID_IqnSoftkeys) name += QLatin1Char('.') + kInterfaceElement + guidDigits(error.guid);
  if (error.source != kErrorSource) {
    name += QLatin1Char('.') + kSourceElement;
    // The source goes last and gets the room left under 255 characters, so it may be cut short.
    name += escapedSource(error.source, kMaxErrorName - name.size());
  }
  return name;
}

// Starts from the interface's source and IID, so elements errorName left out come back as those;
// elements it does not know are skipped.
std::optional<ErrorFields> parseErrorName(const QString& name) {
  if (!name.startsWith(qs(kErrorNamePrefix))) return std::nullopt;
  // split always yields at least one element, so elements[0] exists even for the bare prefix.
  const QStringList elements = name.mid(kErrorNamePrefix.size()).split(QLatin1Char('.'));
  if (!elements[0].startsWith(kResultElement)) return std::nullopt;
  ErrorFields error;
  error.source = std::u16string(kErrorSource);
  error.guid = IID_IqnSoftkeys;
  bool ok = false;
  const QStringView code = QStringView(elements[0]).mid(kResultElement.size());
  error.hr = HRESULT(code.toUInt(&ok, 16));
  // Exactly 8 digits, as errorName pads them.
  if (!ok || code.size() != 8) return std::nullopt;
  for (qsizetype i = 1; i < elements.size(); ++i) {
    const QStringView e = elements[i];
    if (e.startsWith(kHelpElement)) {
      // Decimal, as errorName writes it.
      error.helpContext = e.mid(kHelpElement.size()).toUInt(&ok);
    } else if (e.startsWith(kInterfaceElement)) {
      const std::optional<com::Guid> guid = guidOfDigits(e.mid(kInterfaceElement.size()));
      ok = guid.has_value();
      if (guid) error.guid = *guid;
    } else if (e.startsWith(kSourceElement)) {
      const std::optional<std::u16string> source = unescapedSource(e.mid(kSourceElement.size()));
      ok = source.has_value();
      if (source) error.source = *source;
    }
    // One malformed known element refuses the whole name.
    if (!ok) return std::nullopt;
  }
  return error;
}

// GetErrorInfo hands over the thread's error information and its reference, which adopt takes
// over. Without any, the name carries an empty source, a null GUID and help context 0, and the
// description is empty.
QDBusMessage errorReply(const QDBusMessage& call, HRESULT hr) {
  ErrorFields error{hr, {}, com::GUID_NULL, 0};
  std::u16string description;
  com::IErrorInfo* raw = nullptr;
  if (com::GetErrorInfo(0, &raw) == com::S_OK && raw) {
    const com::ComPtr<com::IErrorInfo> info = com::ComPtr<com::IErrorInfo>::adopt(raw);
    info->GetSource(&error.source);
    info->GetDescription(&description);
    info->GetGUID(&error.guid);
    info->GetHelpContext(&error.helpContext);
  }
  return call.createErrorReply(errorName(error), QString::fromStdU16String(description));
}

bool isMemberError(const QDBusMessage& reply) { return reply.errorName().startsWith(qs(kErrorNamePrefix)); }

// Clears the thread's error information first, so only a member error leaves any.
HRESULT resultOfError(const QDBusMessage& reply) {
  com::SetErrorInfo(0, nullptr);
  const QString name = reply.errorName();
  if (isMemberError(reply)) {
    const std::optional<ErrorFields> error = parseErrorName(name);
    // A name that does not parse, or one that carries a success code, answers E_UNEXPECTED with no
    // error information.
    if (!error || !com::failed(error->hr)) return com::E_UNEXPECTED;
    // Rebuilds the error information from the name's fields and the error's message, as the
    // runtime left it.
    com::SetErrorInfo(0, com::createErrorInfo(error->source, reply.errorMessage().toStdU16String(), error->guid, {},
                                              error->helpContext)
                             .get());
    return error->hr;
  }
  // Any of the three timeout names answers RPC_E_TIMEOUT.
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
