// javax_microedition_io_Connector (77): the entry of the connection
// framework. open turns a URL into a connection object by its leading text,
// compared exactly, in this order: "http" (also "https") an HttpConnectionImpl,
// "socket" a SocketConnectionImpl, "sms" a
// javax_wireless_messaging_MessageConnectionImpl, "file" a
// javax_microedition_io_file_FileConnectionImpl; anything else (a null URL
// too) gives null and raises nothing.
//
// The stream shortcuts open the URL, ask the connection for its
// InputConnection (81) or OutputConnection (82) view and open the stream; null
// when open gives null, the connection has no such view, or an exception is
// pending after a call.
#pragma once

#include <cstdint>

class Object;
class String;
class java_io_DataInputStream;
class java_io_DataOutputStream;
class java_io_InputStream;
class java_io_OutputStream;

class javax_microedition_io_Connector {
 public:
  static Object* open(String* name, int32_t mode, bool timeouts);
  static Object* open(String* name, int32_t mode);  // open(name, mode, false)
  static Object* open(String* name);                // open(name, READ_WRITE)

  static java_io_DataInputStream* openDataInputStream(String* name);    // open(name, READ)
  static java_io_DataOutputStream* openDataOutputStream(String* name);  // open(name, WRITE)
  static java_io_InputStream* openInputStream(String* name);            // openDataInputStream
  static java_io_OutputStream* openOutputStream(String* name);          // openDataOutputStream
};
