/*
 * Serves the automation object on the session bus and hands it to one client only. connectToBus
 * registers the ClassObject path and queues for the bus name. The first valid CreateInstance goes
 * through createInstance, which leaves the queue and registers the Instance for the caller's
 * unique name. A watcher on that name, a Release call or the destructor ends the instance.
 * endInstance unregisters the Instance path and defers the deletion, and, when comStart_ is set,
 * also quits the application.
 */
#include "DBusAutomationServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMessageBox>
#include <QTimer>

#include "clavo/automation/dbus/SoftkeysWire.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Error.h"
#include "clavo/runtime/ServerRegistration.h"

namespace clavo::runtime {

using namespace automation;
using namespace automation::dbus;

namespace {

// One case per entry of CLAVO_IQNSOFTKEYS_ENTRIES, each passing the entry's IqnSoftkeys method to
// invokeMember, which builds the reply from the call's arguments. An entry number with no case
// falls through to the UnknownMethod reply.
QDBusMessage dispatchEntry(IqnSoftkeys& object, const SoftkeysEntry& entry, const QDBusMessage& call) {
  switch (entry.entry) {
#define CLAVO_SOFTKEYS_CASE(number, dispid, kind, member, method, shape) \
  case number: return invokeMember(object, &IqnSoftkeys::method, call);
    CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_SOFTKEYS_CASE)
#undef CLAVO_SOFTKEYS_CASE
  }
  return call.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such member"));
}

// The interval of the bus check that runs only when comStart_ is set.
constexpr int kBusWatchMs = 500;

bool isIntrospection(const QDBusMessage& m) {
  return m.interface() == QStringLiteral("org.freedesktop.DBus.Introspectable");
}

}  // namespace

// /ClassObject: CreateInstance for the first caller only.
class DBusAutomationServer::ClassObject final : public QDBusVirtualObject {
 public:
  explicit ClassObject(DBusAutomationServer& server) : server_(server) {}
  QString introspect(const QString&) const override { return classObjectIntrospection(); }
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override {
    // Introspection is not handled here (false).
    if (isIntrospection(m)) return false;
    // A call without an interface name is taken as CreateInstance too. Any other member is
    // declined so the connection does not count it as handled.
    if ((!m.interface().isEmpty() && m.interface() != qs(kClassFactoryInterface)) ||
        m.member() != qs(kCreateInstanceMethod))
      return false;
    // CreateInstance takes no arguments: a call with any signature is answered with InvalidArgs,
    // and no instance is made.
    if (!m.signature().isEmpty()) {
      connection.send(m.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("CreateInstance takes no arguments")));
      return true;
    }
    // False when this runtime has already served a creation, or when the message carries no sender
    // name.
    if (!server_.createInstance(m.service())) {
      // Taken by an earlier client: the caller asks again and reaches the
      // next runtime.
      com::SetErrorInfo(0, com::createErrorInfo(std::u16string(kErrorSource), u"The class object was used",
                                                IID_IqnSoftkeys)
                               .get());
      connection.send(errorReply(m, com::CLASS_E_CLASSNOTAVAILABLE));
      return true;
    }
    // The reply carries the path of the new instance, which the caller then addresses.
    connection.send(m.createReply(QVariant::fromValue(QDBusObjectPath(qs(kInstancePath)))));
    return true;
  }

 private:
  DBusAutomationServer& server_;
};

// /qnSoftkeys: IqnSoftkeys and Release, for the creating client alone.
class DBusAutomationServer::Instance final : public QDBusVirtualObject {
 public:
  // The TqnSoftkeys is built with the window given to setWindow up to this point.
  explicit Instance(DBusAutomationServer& server) : server_(server), object_(server.window_) {}
  QString introspect(const QString&) const override { return instanceIntrospection(); }
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override {
    if (isIntrospection(m)) return false;
    // m.service() is the sender's unique name, and only the name stored by createInstance gets
    // past this check.
    if (m.service() != server_.client_) {
      connection.send(
          m.createErrorReply(QDBusError::AccessDenied, QStringLiteral("The object belongs to another client")));
      return true;
    }
    // The reply is sent before endInstance, which unregisters this object and, for a runtime
    // started for automation, quits.
    if (m.interface() == qs(kUnknownInterface) && m.member() == qs(kReleaseMethod)) {
      connection.send(m.createReply());
      server_.endInstance();
      return true;
    }
    const SoftkeysEntry* entry = findSoftkeysMethod(m.member().toStdString());
    // The member must name a softkeys method, and the interface may be left out or must be
    // kInterfaceName.
    if (!entry || (!m.interface().isEmpty() && m.interface() != qs(kInterfaceName))) {
      connection.send(m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such member")));
      return true;
    }
    // The signature must equal the shape's input signature exactly. A method whose shape takes
    // "s", called with "i", is answered "Name takes (s)".
    if (m.signature() != qs(shapeInfo(entry->shape).inSignature)) {
      connection.send(m.createErrorReply(
          QDBusError::InvalidArgs,
          QStringLiteral("%1 takes (%2)").arg(m.member(), qs(shapeInfo(entry->shape).inSignature))));
      return true;
    }
    connection.send(dispatchEntry(object_, *entry, m));
    return true;
  }

 private:
  DBusAutomationServer& server_;
  TqnSoftkeys object_;
};

// Only stores its arguments; nothing touches the bus until connectToBus.
DBusAutomationServer::DBusAutomationServer(Registry& registry, std::string programPath, std::string serviceDir,
                                           bool comStart)
    : registry_(registry),
      programPath_(std::move(programPath)),
      serviceDir_(std::move(serviceDir)),
      comStart_(comStart) {}

DBusAutomationServer::~DBusAutomationServer() {
  // Either object may be registered, so both paths are unregistered whenever one exists.
  if (classObject_ || instance_) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(qs(kClassObjectPath));
    bus.unregisterObject(qs(kInstancePath));
  }
}

void DBusAutomationServer::registerServer(bool strict) {
  try {
    // Strict registration is Registration::Explicit and lets its failure propagate. Otherwise
    // Registration::OnStart is used and a failure is only printed.
    RegisterSoftkeysServer(registry_, programPath_, serviceDir_,
                           strict ? Registration::Explicit : Registration::OnStart);
  } catch (const Exception& e) {
    if (strict) throw;
    // An ordinary start runs on without the registration it could not
    // write, and says why.
    printDiagnostic("Tapdeck", e.message());
  }
}

void DBusAutomationServer::unregisterServer() { UnregisterSoftkeysServer(registry_, serviceDir_); }

// Only a flag; connectToBus does the work once the application exists.
void DBusAutomationServer::registerClassObject() { offerClassObject_ = true; }

void DBusAutomationServer::connectToBus() {
  // Runs at most once with effect: not asked for, or already offered, means nothing to do.
  if (!offerClassObject_ || classObject_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return;
  // Whatever anyone sends the runtime, it goes on answering.
  keepReading(bus);
  classObject_ = std::make_unique<ClassObject>(*this);
  // When the path cannot be registered, the class object is dropped, so a later connectToBus may
  // try again.
  if (!bus.registerVirtualObject(qs(kClassObjectPath), classObject_.get())) {
    classObject_.reset();
    return;
  }
  // QueueService waits behind a runtime that already owns the name. DontAllowReplacement keeps a
  // later runtime from taking the name from this one.
  bus.interface()->registerService(qs(kBusName), QDBusConnectionInterface::QueueService,
                                   QDBusConnectionInterface::DontAllowReplacement);
  if (comStart_) {
    // Started for a client on this bus: when the bus itself goes, the
    // client went with it.
    auto* busWatch = new QTimer(this);
    // Polls every kBusWatchMs and quits once the session bus connection is gone.
    connect(busWatch, &QTimer::timeout, this, [] {
      if (!QDBusConnection::sessionBus().isConnected()) QCoreApplication::quit();
    });
    busWatch->start(kBusWatchMs);
  }
}

bool DBusAutomationServer::createInstance(const QString& client) {
  // Both a used class object and an empty client name refuse, and the refusal leaves
  // classObjectUsed_ unchanged.
  if (classObjectUsed_ || client.isEmpty()) return false;
  classObjectUsed_ = true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Each runtime serves one creation: the name goes on to the next.
  bus.interface()->unregisterService(qs(kBusName));
  instance_ = std::make_unique<Instance>(*this);
  client_ = client;
  bus.registerVirtualObject(qs(kInstancePath), instance_.get());
  // The watcher is set up before the registration check below, so the client vanishing between the
  // two steps is still caught by one of them.
  watcher_ = std::make_unique<QDBusServiceWatcher>(client, bus, QDBusServiceWatcher::WatchForUnregistration);
  connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this, [this] { endInstance(); });
  // A client gone before the watch began is not told again.
  if (!bus.interface()->isServiceRegistered(client).value())
    QMetaObject::invokeMethod(this, [this] { endInstance(); }, Qt::QueuedConnection);
  return true;
}

void DBusAutomationServer::endInstance() {
  // Repeated calls (Release, then the watcher, then the queued check) do nothing after the first.
  if (!instance_) return;
  QDBusConnection::sessionBus().unregisterObject(qs(kInstancePath));
  // The object may be serving the call that ends it: it goes once that
  // call has returned.
  Instance* gone = instance_.release();
  QMetaObject::invokeMethod(this, [gone] { delete gone; }, Qt::QueuedConnection);
  // The watcher may be emitting the signal that led here, so it is deleted through the event loop
  // as well.
  if (watcher_) watcher_.release()->deleteLater();
  // With client_ empty, no sender matches it any more.
  client_.clear();
  // A runtime started for its client ends with the client's object,
  // through the event loop, so the settings are written as at any exit.
  if (comStart_) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool DBusAutomationServer::confirmClose() {
  // Without a held object the close goes ahead with no question.
  if (!hasLiveObjects()) return true;
  QString text = QString::fromLatin1(kComServerWarningText);
  // The warning text uses CRLF line ends, and QMessageBox wants plain newlines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kComServerWarningCaption), text,
                  QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  // Only the Yes button allows the close. No, the default, and closing the box both count as
  // refusal.
  return box.exec() == QMessageBox::Yes;
}

}  // namespace clavo::runtime
