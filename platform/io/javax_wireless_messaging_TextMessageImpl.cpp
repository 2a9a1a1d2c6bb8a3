// A text message.
#include "platform/io/javax_wireless_messaging_TextMessageImpl.h"

// Starts a message with its destination alone, leaving the payload to setPayloadText, and answers
// both message identifiers from one subobject, since the TextMessage slots begin with those of
// Message.
void javax_wireless_messaging_TextMessageImpl::init(String* to) {
  Object::init();
  address = to;
}

void* javax_wireless_messaging_TextMessageImpl::getInterface(int32_t interfaceId) {
  auto* view = static_cast<javax_wireless_messaging_TextMessage*>(this);
  if (interfaceId == cid::javax_wireless_messaging_TextMessage) return view;
  if (interfaceId == cid::javax_wireless_messaging_Message)
    return static_cast<javax_wireless_messaging_Message*>(view);
  return Object::getInterface(interfaceId);
}
