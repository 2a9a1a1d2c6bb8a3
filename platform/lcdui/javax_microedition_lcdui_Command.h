// javax_microedition_lcdui_Command: a labelled action of a displayable. The platform
// shows no commands: they are checked, stored and answered, nothing more.
//
// The constructor checks the type first (outside SCREEN .. ITEM: IllegalArgumentException,
// type and priority stay 0), then the label (null: NullPointerException, the labels stay
// null); the second check runs even after the first failed, so its exception is the one
// left pending. The caller finds it pending after init.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class String;

class javax_microedition_lcdui_Command : public Object {
  KM_CLASS(javax_microedition_lcdui_Command, cid::javax_microedition_lcdui_Command, Object)
  KM_REFS(javax_microedition_lcdui_Command, label, longLabel)
 public:
  static constexpr int32_t SCREEN = 1, BACK = 2, CANCEL = 3, OK = 4, HELP = 5, STOP = 6,
                           EXIT = 7, ITEM = 8;

  String* label;      // never null once constructed without an exception
  String* longLabel;  // or null
  int32_t commandType;
  int32_t priority;
  int32_t extra;      // a free integer with a getter and a setter

  // Command(String, int, int).
  void init(String* shortLabel, int32_t type, int32_t priority);
  // Command(String, String, int, int).
  void init(String* shortLabel, String* longText, int32_t type, int32_t priority);

  // The one virtual operation after the six Object ones.
  virtual int32_t getPriority() { return priority; }

  String* getLabel() { return label; }
  String* getLongLabel() { return longLabel; }
  int32_t getCommandType() { return commandType; }
  int32_t getExtra() { return extra; }
  void setExtra(int32_t value) { extra = value; }
};
