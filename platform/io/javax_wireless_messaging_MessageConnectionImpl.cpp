// The message connection.
#include "platform/io/javax_wireless_messaging_MessageConnectionImpl.h"

#include "platform/io/NativeText.h"
#include "platform/io/SmsSpool.h"
#include "platform/io/javax_wireless_messaging_TextMessageImpl.h"
#include "runtime/core/Log.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/thread/RunToken.h"
#include "wince/msgbox.h"

namespace {

// Makes text messages and puts their payload into the outbox spool. The address field links the
// steps: init sets it from the URL, newMessage(type, address) replaces it, and send reads it, so
// the latest address decides where any message goes. send first copies address and payload into
// native strings, then enters the SafeRegion, where it opens the spool, checks the number and
// writes.
constexpr size_t kMaxAddress = 256;

// Blocks until the user closes the box, so call it only inside a SafeRegion, as send does.
void showSmsError(const wchar_t* text) {
  MessageBoxW(nullptr, text, L"Sending SMS...", MB_ICONERROR);
}

}  // namespace

void javax_wireless_messaging_MessageConnectionImpl::init(String* url) {
  Object::init();
  address = url;
  textType = getConstantString(kTextTypeString);
  secondType = getConstantString(kSecondTypeString);
  thirdType = getConstantString(kThirdTypeString);
}

void* javax_wireless_messaging_MessageConnectionImpl::getInterface(int32_t interfaceId) {
  auto* view = static_cast<javax_wireless_messaging_MessageConnection*>(this);
  if (interfaceId == cid::javax_wireless_messaging_MessageConnection) return view;
  if (interfaceId == cid::javax_microedition_io_Connection)
    return static_cast<javax_microedition_io_Connection*>(view);
  return Object::getInterface(interfaceId);
}

Object* javax_wireless_messaging_MessageConnectionImpl::newMessage(String* messageType,
                                                                   String* to) {
  // Both fields change even when the type is refused and the result is null.
  type = messageType;
  address = to;
  return newMessage(messageType);
}

Object* javax_wireless_messaging_MessageConnectionImpl::newMessage(String* messageType) {
  type = messageType;
  if (!nullCheck(messageType) || !messageType->equals(textType)) return nullptr;
  return newObject<javax_wireless_messaging_TextMessageImpl>(address);
}

std::string javax_wireless_messaging_MessageConnectionImpl::destinationOf(const std::string& text) {
  std::string number = text.rfind("sms://", 0) == 0 ? text.substr(6) : text;
  if (const size_t colon = number.find(':'); colon != std::string::npos) number.resize(colon);
  return number;
}

bool javax_wireless_messaging_MessageConnectionImpl::isPhoneNumber(const std::string& destination) {
  // The '+' does not count as a digit: "+123" has 3 and passes, "+12" has 2 and fails. An empty
  // text has 0 and fails too.
  const size_t digitsBegin = !destination.empty() && destination[0] == '+' ? 1 : 0;
  const size_t digits = destination.size() - digitsBegin;
  if (digits < 3 || digits > 20) return false;
  for (size_t i = digitsBegin; i < destination.size(); ++i)
    if (destination[i] < '0' || destination[i] > '9') return false;
  return true;
}

void javax_wireless_messaging_MessageConnectionImpl::send(Object* message) {
  if (!nullCheck(message)) return;
  auto* text = static_cast<javax_wireless_messaging_TextMessage*>(
      message->getInterface(cid::javax_wireless_messaging_TextMessage));
  // A message without the TextMessage view ends here like one without text: silently, with no box.
  String* payload = text ? text->getPayloadText() : nullptr;
  if (!payload || !address) return;
  std::string to = io_text::utf8Of(address);
  if (to.size() > kMaxAddress) to.resize(kMaxAddress);
  const std::string destination = destinationOf(to);
  const std::string body = io_text::utf8Of(payload);

  // Native texts only from here on: the boxes wait for the user.
  SafeRegion region;
  // Opened before the number is checked, so when both would fail the user sees only the service
  // message.
  const std::string outbox = sms_spool::open();
  if (outbox.empty()) {
    showSmsError(L"Cannot open SMS Service window");
    return;
  }
  if (!isPhoneNumber(destination)) {
    Log::print("SMS: \"%s\" is not a phone number or short code; not sent", destination.c_str());
    showSmsError(L"Error sending SMS");
    return;
  }
  if (!sms_spool::write(outbox, destination, body)) showSmsError(L"Error sending SMS");
}
