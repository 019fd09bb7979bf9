#pragma once
// Connects Qt to the session bus on a thread of its own while the program
// goes on starting. Qt connects when the window's tray icon is made and when
// the window first shows (its accessibility bridge); that connection can
// take tens of milliseconds (with no bus running, the failed start of
// dbus-launch), which a start that waits for it at the first show spends
// doing nothing. Started right after the application object, the wait
// overlaps the loading of the keyboard; whoever asks for the bus later gets
// the same connection, or waits only for what is left of it.
#include <thread>

namespace clavo::runtime {

class SessionBusWarmUp {
 public:
  // Needs the application object (Qt's bus connections belong to it).
  SessionBusWarmUp();
  // Waits for the connection attempt to end.
  ~SessionBusWarmUp();
  SessionBusWarmUp(const SessionBusWarmUp&) = delete;
  SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace clavo::runtime
