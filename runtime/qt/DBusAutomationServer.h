#pragma once
// The runtime's automation server on the session bus. Every runtime queues
// for the bus name "Clavo.qnSoftkeys" with its class object at
// /ClassObject; the first CreateInstance that reaches it makes the one
// qnSoftkeys object at /qnSoftkeys for that caller and leaves the queue, so
// the next creation goes to another runtime, or the bus starts one from
// the ".service" file. The object ends on Release or when its client's
// connection goes away; a runtime started for automation then ends too.
// Only the client that created the object may call it.
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "clavo/platform/Registry.h"
#include "clavo/runtime/AutomationServer.h"
#include "clavo/runtime/TqnSoftkeys.h"

namespace clavo::runtime {

class DBusAutomationServer final : public QObject, public AutomationServer {
  Q_OBJECT
 public:
  // Needs no application object yet: registering works without a display.
  DBusAutomationServer(Registry& registry, std::string programPath, std::string serviceDir, bool comStart);
  ~DBusAutomationServer() override;

  // AutomationServer
  void registerServer(bool strict) override;
  void unregisterServer() override;
  // Remembered; the class object goes on the bus in connectToBus.
  void registerClassObject() override;

  // Offers the class object on the session bus (once the application
  // exists). Without a session bus the runtime runs without automation.
  void connectToBus();

  // The window the object serves; until it is given, the object's calls
  // fail.
  void setWindow(TfrmTapdeck* window) { window_ = window; }

  // A client holds the object.
  bool hasLiveObjects() const { return bool(instance_); }

  // Asks whether to close while a client holds the object ("COM Server
  // Warning", No by default); true when nothing is held or the user agrees.
  bool confirmClose();

 private:
  class ClassObject;
  class Instance;
  friend class ClassObject;
  friend class Instance;

  // Serves one creation for `client`; false when the class object was used.
  bool createInstance(const QString& client);
  void endInstance();

  Registry& registry_;
  std::string programPath_;
  std::string serviceDir_;
  bool comStart_ = false;
  bool offerClassObject_ = false;
  bool classObjectUsed_ = false;
  std::unique_ptr<ClassObject> classObject_;
  std::unique_ptr<Instance> instance_;
  QString client_;
  std::unique_ptr<QDBusServiceWatcher> watcher_;
  TfrmTapdeck* window_ = nullptr;
};

}  // namespace clavo::runtime
