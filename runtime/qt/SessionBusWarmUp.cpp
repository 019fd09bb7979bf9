/*
 * Starts a thread that asks for the session bus at construction, and joins that thread on
 * destruction.
 */
#include "SessionBusWarmUp.h"

#include <QDBusConnection>

namespace clavo::runtime {

SessionBusWarmUp::SessionBusWarmUp() : thread_([] { QDBusConnection::sessionBus(); }) {}

SessionBusWarmUp::~SessionBusWarmUp() { thread_.join(); }

}  // namespace clavo::runtime
