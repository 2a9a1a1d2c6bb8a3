// javax_microedition_midlet_MIDlet: the MIDlet's application properties.
//
// The constructor reads the descriptor "app.jad" from the resource archive
// once into a Hashtable of String keys and values, and the MIDlet becomes
// the instance the game reads from the static word
// StaticClass::kMidletInstanceWord. getAppProperty answers from that table,
// except for "microedition.platform", which the platform answers itself with
// "windows mobile". The descriptor's format (one "key: value" a line, Latin-1
// bytes, CR LF or LF) is read by AppProperties (platform/shell): only the
// first colon of a line splits, blanks and control characters around key
// and value go, a later line with the same key wins, and a line without a
// colon is skipped. Without "app.jad" the table stays empty.
//
// The table is filled on the main thread at start-up, before the game thread
// exists; afterwards it is only read (the Hashtable's operations are
// synchronized).
//
// The lifecycle: the host creates the game's MIDlet (the class the game
// registers with KM_GAME_MIDLET) and calls startApp, pauseApp and destroyApp on
// the main thread; the MIDlet ends the program with notifyDestroyed and asks
// for a link to be opened with platformRequest (both from any thread).
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/core/Object.h"
#include "runtime/core/ObjectManager.h"

class String;
class java_util_Hashtable;

class javax_microedition_midlet_MIDlet : public Object {
  KM_CLASS(javax_microedition_midlet_MIDlet, cid::javax_microedition_midlet_MIDlet, Object)
  KM_REFS(javax_microedition_midlet_MIDlet, properties)
 public:
  java_util_Hashtable* properties;  // String to String; 11 buckets, threshold 8

  // The constructor: loads the properties, then stores this MIDlet in the
  // static word of the game's MIDlet instance.
  void init();

  // Slot 6, the first MIDlet operation (the lifecycle operations follow it):
  // the value of `key` (exact match, case included), or null; "windows
  // mobile" for "microedition.platform".
  virtual String* getAppProperty(String* key);
  // Slots 7-9, the lifecycle, which the game's MIDlet overrides.
  virtual void startApp() {}
  virtual void pauseApp() {}
  virtual void destroyApp(bool unconditional) { (void)unconditional; }

  // The main loop ends after its current pass (the running flag clears).
  void notifyDestroyed();
  // Minimises the game, asks whether to connect to the Internet (launcher
  // message 8, "Kestrelmoor"); on yes the browser is started with the URL as
  // its one argument, on no the game window comes back. Always false.
  bool platformRequest(String* url);

  // Fills properties (a new table) from "app.jad".
  void loadAppProperties();
  // The text of "app.jad", one unit per byte; null when the resource is
  // missing.
  static String* readAppDescriptor();

  // Whoever watches the MIDlet's two calls out (the game's frame harness):
  // told of each notifyDestroyed and platformRequest (with its URL) before
  // the call acts, on the calling thread. Null: nobody.
  using CallObserver = void (*)(const char* call, String* url);
  static void setCallObserver(CallObserver observer);

  // The game's MIDlet class: allocation and header step (no constructor),
  // as ObjectManager's instance factories do. Null until one is registered.
  using Factory = Object* (*)();
  static void setGameMidletFactory(Factory factory);
  static Factory gameMidletFactory();
};

// In the .cpp of the game's MIDlet class T: makes T the MIDlet that the host
// creates at start-up.
#define KM_GAME_MIDLET(T)                                                \
  static_assert(std::is_base_of_v<javax_microedition_midlet_MIDlet, T>); \
  [[maybe_unused]] static const bool kmGameMidlet_##T =                  \
      (javax_microedition_midlet_MIDlet::setGameMidletFactory(&instanceFactory<T>), true)
