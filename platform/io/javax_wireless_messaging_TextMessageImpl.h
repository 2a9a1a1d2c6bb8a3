// javax_wireless_messaging_TextMessageImpl (124): a text message made by a
// message connection: an address, the payload text and a timestamp that is
// never set. Views: 123 (TextMessage) and 120 (Message, its first slots).
#pragma once

#include "platform/io/javax_microedition_io_Connection.h"
#include "runtime/core/Object.h"

class javax_wireless_messaging_TextMessageImpl : public Object,
                                                 public javax_wireless_messaging_TextMessage {
  KM_CLASS(javax_wireless_messaging_TextMessageImpl, cid::javax_wireless_messaging_TextMessageImpl,
           Object)
  KM_REFS(javax_wireless_messaging_TextMessageImpl, address, payloadText, timestamp)
 public:
  String* address;
  String* payloadText;
  Object* timestamp;  // never set

  void init(String* to);

  void* getInterface(int32_t interfaceId) override;

  String* getAddress() override { return address; }
  void setAddress(String* to) override { address = to; }
  Object* getTimestamp() override { return timestamp; }
  String* getPayloadText() override { return payloadText; }
  void setPayloadText(String* text) override { payloadText = text; }
};
