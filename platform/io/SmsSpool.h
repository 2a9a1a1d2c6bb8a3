// The text message outbox: the stand-in for the device's SMS service.
//
// Messages go into the folder kOutboxFolder of the device (below the data
// root), one file per message named "sms-NNNNNN.txt" (the next number after
// the highest there), written whole through a temporary file and a rename,
// so that a crash leaves no half message. A file holds the destination, a
// line feed, and the text as UTF-8.
#pragma once

#include <string>

namespace sms_spool {

constexpr const char* kOutboxFolder = "\\Program Files\\Vantorel\\Kestrelmoor\\SMS Outbox";

// The outbox's host folder, created when missing; empty (logged) when it
// cannot be had.
std::string open();
// Writes one message into the outbox; false (logged) when it cannot.
bool write(const std::string& outbox, const std::string& destination, const std::string& text);

}  // namespace sms_spool
