/*
 * Gives the application object its properties and passes its exit and URL requests to the
 * platform. init fills the table from the descriptor resource and only then publishes the object
 * in the static class; getAppProperty later reads that table. The game's factory and an optional
 * call observer are kept in file-level variables, outside any instance. The observer is told of an
 * exit or URL request before it is acted on.
 */
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/ApplicationImpl.h"
#include "platform/host/MainWindow.h"
#include "platform/shell/AppProperties.h"
#include "platform/shell/LauncherMessages.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/javax_microedition_io_File.h"
#include "runtime/lang/String.h"
#include "runtime/thread/RunToken.h"
#include "runtime/util/java_util_Hashtable.h"
#include "wince/browser.h"
#include "wince/inet.h"  // GetLastError
#include "wince/msgbox.h"

namespace {

constexpr const char* kDescriptorName = "app.jad";
constexpr uint32_t kConnectQuestion = 8;
constexpr size_t kUrlUnits = 256;  // the URL buffer: 255 units and the end mark

javax_microedition_midlet_MIDlet::Factory gGameMidlet = nullptr;
std::atomic<javax_microedition_midlet_MIDlet::CallObserver> gCallObserver{nullptr};

// A String of Latin-1 bytes, one unit each.
String* latin1String(std::string_view bytes) {
  std::u16string units(bytes.begin(), bytes.end());
  // Where char is signed, byte 0xE9 widens to 0xFFE9; the mask brings it back to 0x00E9.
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
  // Stored before the descriptor is read, so a missing descriptor leaves an empty table and
  // lookups answer null instead of failing the null check on properties.
  properties = newObject<java_util_Hashtable>();
  if (!properties) return;
  String* text = readAppDescriptor();
  if (!text) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(text->length()));
  const uint16_t* units = text->units();
  // Each unit is cut to its low byte for the parser, and latin1String widens it again. The heap
  // pointer is not used after this loop, so the allocations below cannot make it stale.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(units[i]);

  const AppProperties table = AppProperties::parse(bytes);
  for (const AppProperties::Property& p : table.entries()) {
    String* key = latin1String(p.key);
    String* value = latin1String(p.value);
    // A failed allocation ends the loading but keeps the pairs already put.
    if (!key || !value) return;
    properties->put(key, value);
  }
}

String* javax_microedition_midlet_MIDlet::getAppProperty(String* key) {
  if (!nullCheck(key)) return nullptr;
  const std::u16string_view units(reinterpret_cast<const char16_t*>(key->units()),
                                  static_cast<size_t>(key->length()));
  // Platform keys are answered before the table is consulted, so a descriptor entry cannot
  // override them and they work even without a table.
  if (AppProperties::isPlatformKey(units))
    return String::fromCString(std::string(AppProperties::kPlatformValue).c_str());
  if (!nullCheck(properties)) return nullptr;
  Object* value = properties->get(key);
  // The class is checked before the cast; a value of another class is answered as null.
  return value && value->classId() == cid::String ? static_cast<String*>(value) : nullptr;
}

void javax_microedition_midlet_MIDlet::setGameMidletFactory(Factory factory) {
  gGameMidlet = factory;
}

javax_microedition_midlet_MIDlet::Factory javax_microedition_midlet_MIDlet::gameMidletFactory() {
  return gGameMidlet;
}

void javax_microedition_midlet_MIDlet::setCallObserver(CallObserver observer) {
  gCallObserver = observer;
}

void javax_microedition_midlet_MIDlet::notifyDestroyed() {
  // Loaded once into a local, so the pointer tested is the one called even if another thread
  // replaces the observer in between.
  if (CallObserver observe = gCallObserver.load()) observe("notifyDestroyed", nullptr);
  // Only the flag is cleared; the call returns to its caller as usual.
  ApplicationImpl::getInstance().running = 0;
}

bool javax_microedition_midlet_MIDlet::platformRequest(String* url) {
  // The observer runs before the null check, so it must accept a null url.
  if (CallObserver observe = gCallObserver.load()) observe("platformRequest", url);
  if (!nullCheck(url)) return false;
  // The URL's units, cut to the buffer; nothing of the heap is held after this.
  std::wstring text;
  // A URL of 300 units keeps its first 255.
  const int32_t n = std::min<int32_t>(url->length(), static_cast<int32_t>(kUrlUnits - 1));
  const uint16_t* units = url->units();
  for (int32_t i = 0; i < n; ++i) text += static_cast<wchar_t>(units[i]);

  ShowWindow(GetForegroundWindow(), SW_MINIMIZE);
  std::wstring question;
  for (const char16_t* q = LauncherMessages::get(kConnectQuestion); *q; ++q)
    question += static_cast<wchar_t>(*q);
  // Declared outside the braces, which end the region as soon as the box closes; the code after
  // them needs the answer.
  int answer;
  {
    // The box waits for the player: the other threads go on meanwhile.
    SafeRegion region;
    answer = MessageBoxW(GetForegroundWindow(), question.c_str(), L"Kestrelmoor",
                         MB_ICONQUESTION | MB_YESNO);
  }
  if (answer == IDNO) {
    SetForegroundWindow(MainWindow::state().window);
    MainWindow::hideInputPanel();
  } else if (!wince::launchBrowser(text)) {
    // The error code is read as an argument, before print itself runs and could change it.
    Log::print("\njavax_microedition_midlet_MIDlet::platformRequest: g_CallBrowser() Error: %d",
               static_cast<int>(GetLastError()));
  }
  // The result is false in every case, even when the browser was started, so a caller cannot learn
  // the outcome from it.
  return false;
}
