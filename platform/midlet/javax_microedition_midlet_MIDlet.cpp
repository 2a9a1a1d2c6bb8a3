#include "platform/midlet/javax_microedition_midlet_MIDlet.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/AppProperties.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/FileStreams.h"
#include "runtime/lang/String.h"
#include "runtime/util/Hashtable.h"

namespace {

constexpr const char* kDescriptorName = "app.jad";

// A String of Latin-1 bytes, one unit each.
String* latin1String(std::string_view bytes) {
  std::u16string units(bytes.begin(), bytes.end());
  for (char16_t& u : units) u &= 0xFF;
  return String::fromUnits(reinterpret_cast<const uint16_t*>(units.data()),
                           static_cast<int32_t>(units.size()));
}

}  // namespace

void javax_microedition_midlet_MIDlet::init() {
  Object::init();
  loadAppProperties();
  if (StaticClass* statics = StaticClass::getInstance())
    statics->setRef(StaticClass::kMidletInstanceWord, this);
}

String* javax_microedition_midlet_MIDlet::readAppDescriptor() {
  String* name = String::fromCString(kDescriptorName);
  java_io_InputStream* in = name ? Class::getResourceAsStream(name) : nullptr;
  if (!in) return nullptr;
  ByteArray* bytes = FileInputStreamImpl::readAll(in);
  in->close();
  return bytes ? newObject<String>(bytes) : nullptr;
}

void javax_microedition_midlet_MIDlet::loadAppProperties() {
  properties = newObject<java_util_Hashtable>();
  if (!properties) return;
  String* text = readAppDescriptor();
  if (!text) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(text->length()));
  const uint16_t* units = text->units();
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(units[i]);

  const AppProperties table = AppProperties::parse(bytes);
  for (const AppProperties::Property& p : table.entries()) {
    String* key = latin1String(p.key);
    String* value = latin1String(p.value);
    if (!key || !value) return;
    properties->put(key, value);
  }
}

String* javax_microedition_midlet_MIDlet::getAppProperty(String* key) {
  if (!nullCheck(key)) return nullptr;
  const std::u16string_view units(reinterpret_cast<const char16_t*>(key->units()),
                                  static_cast<size_t>(key->length()));
  if (AppProperties::isPlatformKey(units))
    return String::fromCString(std::string(AppProperties::kPlatformValue).c_str());
  if (!nullCheck(properties)) return nullptr;
  Object* value = properties->get(key);
  return value && value->classId() == cid::String ? static_cast<String*>(value) : nullptr;
}
