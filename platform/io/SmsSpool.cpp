// The text message outbox.
#include "platform/io/SmsSpool.h"

#include <dirent.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/io/DeviceFiles.h"
#include "runtime/core/Log.h"
#include "wince/atomicfile.h"

namespace sms_spool {
namespace {

// The number of an outbox file name ("sms-000012.txt" is 12), or 0.
uint32_t numberOf(const char* name) {
  unsigned value = 0;
  int end = 0;
  // %n gives the place where the match ended, so trailing characters are refused. %6u also accepts
  // fewer digits; the length 14 (4 + 6 + 4) demands the full six, so "sms-12.txt" counts as 0.
  if (std::sscanf(name, "sms-%6u.txt%n", &value, &end) == 1 && name[end] == '\0' &&
      std::strlen(name) == 14)
    return value;
  return 0;
}

}  // namespace

// The caller must test for the empty answer before it passes the folder to write.
std::string open() {
  if (!device_files::makeFolders(kOutboxFolder)) {
    Log::print("SMS: the outbox %s cannot be made", kOutboxFolder);
    return {};
  }
  return device_files::hostPathOf(kOutboxFolder);
}

bool write(const std::string& outbox, const std::string& destination, const std::string& text) {
  // Foreign names count as 0, so an outbox without messages starts at 000001. Gaps are not filled:
  // after 000003 and 000012 comes 000013.
  uint32_t highest = 0;
  if (DIR* dir = opendir(outbox.c_str())) {
    while (const dirent* e = readdir(dir)) highest = std::max(highest, numberOf(e->d_name));
    closedir(dir);
  }
  // A seventh digit would make a name that numberOf does not recognise, so numbering stops at
  // 999999.
  if (highest >= 999999) {
    Log::print("SMS: the outbox is full");
    return false;
  }
  char name[32];
  std::snprintf(name, sizeof name, "sms-%06" PRIu32 ".txt", highest + 1);
  std::vector<uint8_t> bytes(destination.begin(), destination.end());
  bytes.push_back('\n');
  bytes.insert(bytes.end(), text.begin(), text.end());
  if (!wince::writeFileAtomically(outbox + "/" + name, bytes)) {
    Log::print("SMS: the message to %s cannot be written", destination.c_str());
    return false;
  }
  return true;
}

}  // namespace sms_spool
