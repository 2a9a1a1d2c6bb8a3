// The connector.
#include "platform/io/javax_microedition_io_Connector.h"

#include "platform/io/javax_microedition_io_Connection.h"
#include "platform/io/HttpConnectionImpl.h"
#include "platform/io/NativeText.h"
#include "platform/io/SocketConnectionImpl.h"
#include "platform/io/javax_microedition_io_file_FileConnectionImpl.h"
#include "platform/io/javax_wireless_messaging_MessageConnectionImpl.h"
#include "runtime/core/Application.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"

// Resolves a URL to a connection object and, for the stream shortcuts, on to an open stream. The
// shorter open overloads only fill in defaults and end in the three-argument open, the one place
// where connection objects are made. A shortcut then asks that object for a view and calls the
// view's own stream method, giving up with null as soon as a step yields nothing or leaves an
// exception pending.
Object* javax_microedition_io_Connector::open(String* name, int32_t mode, bool timeouts) {
  if (io_text::startsWith(name, "http")) return newObject<HttpConnectionImpl>(name, mode, timeouts);
  if (io_text::startsWith(name, "socket"))
    return newObject<SocketConnectionImpl>(name, mode, timeouts);
  // The message connection takes the URL alone; mode and timeouts have no effect for this scheme.
  if (io_text::startsWith(name, "sms"))
    return newObject<javax_wireless_messaging_MessageConnectionImpl>(name);
  if (io_text::startsWith(name, "file"))
    return newObject<javax_microedition_io_file_FileConnectionImpl>(name, mode, timeouts);
  return nullptr;
}

Object* javax_microedition_io_Connector::open(String* name, int32_t mode) {
  return open(name, mode, false);
}

Object* javax_microedition_io_Connector::open(String* name) {
  return open(name, connection_mode::READ_WRITE);
}

java_io_DataInputStream* javax_microedition_io_Connector::openDataInputStream(String* name) {
  Object* connection = open(name, connection_mode::READ);
  // Both tests are needed: an unknown scheme gives null with no exception pending.
  if (Application::checkPendingException(1) || !connection) return nullptr;
  // getInterface returns a bare address, so the cast must name the class that belongs to the
  // identifier asked for; another class would call through the wrong slots.
  auto* view = static_cast<javax_microedition_io_InputConnection*>(
      connection->getInterface(cid::javax_microedition_io_InputConnection));
  if (!view) return nullptr;
  java_io_DataInputStream* in = view->openDataInputStream();
  if (Application::checkPendingException(2)) return nullptr;
  return in;
}

java_io_DataOutputStream* javax_microedition_io_Connector::openDataOutputStream(String* name) {
  Object* connection = open(name, connection_mode::WRITE);
  if (Application::checkPendingException(1) || !connection) return nullptr;
  auto* view = static_cast<javax_microedition_io_OutputConnection*>(
      connection->getInterface(cid::javax_microedition_io_OutputConnection));
  if (!view) return nullptr;
  java_io_DataOutputStream* out = view->openDataOutputStream();
  if (Application::checkPendingException(2)) return nullptr;
  return out;
}

java_io_InputStream* javax_microedition_io_Connector::openInputStream(String* name) {
  java_io_DataInputStream* in = openDataInputStream(name);
  // A null without an exception passes through the return below unchanged.
  if (Application::checkPendingException(1)) return nullptr;
  return in;
}

java_io_OutputStream* javax_microedition_io_Connector::openOutputStream(String* name) {
  java_io_DataOutputStream* out = openDataOutputStream(name);
  if (Application::checkPendingException(1)) return nullptr;
  return out;
}
