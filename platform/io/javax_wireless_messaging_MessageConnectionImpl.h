// javax_wireless_messaging_MessageConnectionImpl (122): the message
// connection of "sms" URLs. It makes text messages and sends them; there is
// no receiving. A message goes to the connection's address (the URL given to
// open, or the address of the last newMessage(type, address)), not to the
// message's own.
//
// Sending puts the message into the outbox spool (SmsSpool.h). The address is
// reduced to its number ("sms://+4912345:5000" to "+4912345"); a destination
// that is not a phone number or short code, or a spool that cannot take the
// message, shows "Error sending SMS" titled "Sending SMS..."; an outbox that
// cannot be opened shows "Cannot open SMS Service window".
//
// View: 121 (MessageConnection), which also serves 75 (Connection).
#pragma once

#include <cstdint>
#include <string>

#include "platform/io/javax_microedition_io_Connection.h"
#include "runtime/core/Object.h"

class javax_wireless_messaging_MessageConnectionImpl
    : public Object,
      public javax_wireless_messaging_MessageConnection {
  KM_CLASS(javax_wireless_messaging_MessageConnectionImpl,
           cid::javax_wireless_messaging_MessageConnectionImpl, Object)
  KM_REFS(javax_wireless_messaging_MessageConnectionImpl, type, address, textType, secondType,
          thirdType)
 public:
  // The constant strings of the three message type names.
  static constexpr int32_t kTextTypeString = 136;
  static constexpr int32_t kSecondTypeString = 137;
  static constexpr int32_t kThirdTypeString = 138;

  String* type;     // the type given to the last newMessage
  String* address;  // the destination
  String* textType;
  String* secondType;
  String* thirdType;

  void init(String* url);

  void* getInterface(int32_t interfaceId) override;

  void close() override {}
  // Stores the type and the address, then newMessage(type).
  Object* newMessage(String* messageType, String* to) override;
  // A new text message to the connection's address when the type is the
  // text type; null for any other type.
  Object* newMessage(String* messageType) override;
  // Sends the message's payload text to the connection's address; nothing
  // for a message without text, or without an address.
  void send(Object* message) override;
  Object* receive() override { return nullptr; }
  int32_t numberOfSegments(Object*) override { return -1; }

  // The number an address names: "sms://" and a ":port" taken off.
  static std::string destinationOf(const std::string& address);
  // A phone number or short code: an optional '+', then 3-20 digits.
  static bool isPhoneNumber(const std::string& destination);
};
