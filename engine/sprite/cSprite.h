// cSprite: the game's handle on one ASprite. It forwards the sprite's
// operations, paints only while `loaded` is set, subtracts a hotspot from
// frame paint positions, and plays animations with its own frame and timer
// counters, so that handles share nothing but the sprite data. Game thread
// only.
//
//   cSprite* h = newObject<cSprite>();
//   h->sprite = sprite;                       // as the loader does
//   h->paintAnimation(g, 2, true, x, y, 0);   // one call per game frame
#pragma once

#include <cstdint>

#include "runtime/core/Array.h"
#include "runtime/core/Object.h"

class ASprite;
class javax_microedition_lcdui_Graphics;

class cSprite : public Object {
  KM_CLASS(cSprite, cid::cSprite, Object)
  KM_REFS(cSprite, sprite, animFrame, animTimer)

 public:
  using Graphics = javax_microedition_lcdui_Graphics;

  // ---- fields -------------------------------------------------------------------------
  int32_t scaleX;     // 100: a percentage the actor code keeps (drawing does not scale)
  int32_t scaleY;     // 100
  int32_t spare;      // 0: not read by the engine
  int32_t ownerType;  // -1: the actor type that owns the handle
  ASprite* sprite;
  int8_t loaded;        // 1: painting and getAnimDuration act only while set
  IntArray* animFrame;  // the current animation frame per animation, made on first paint
  IntArray* animTimer;  // the frame counter per animation; negative: stopped

  // The field values above.
  void init();
  // Fields zeroed (nothing registered beyond that).
  void initFields();
  void setSprite(ASprite* s) { sprite = s; }

  // ---- virtual operations (slots 6-16), forwarding to the sprite ----------------------
  // Without a sprite each logs "NullPointer" and answers 0.
  virtual void setCurrentPalette(int32_t palette);
  virtual void setModuleMapping(int32_t table, ByteArray* pairs);
  virtual void applyModuleMapping(int32_t table);
  virtual int32_t getAFrameTime(int32_t anim, int32_t aframe);
  virtual int32_t getAFrameCount(int32_t anim);
  virtual int32_t getFrameWidth(int32_t frame);
  virtual int32_t getFrameHeight(int32_t frame);
  virtual int32_t getAnimFrame(int32_t anim, int32_t aframe);
  // The sprite's paintAFrame / paintFrame at (x - hx, y - hy) with no
  // hotspot, and paintModule; nothing while not loaded.
  virtual void paintAFrame(Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                           int32_t flags, int32_t hx, int32_t hy);
  virtual void paintFrame(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags,
                          int32_t hx, int32_t hy);
  virtual void paintModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags);

  // ---- animation ------------------------------------------------------------------------
  // The sum of the animation's frame times; -1 while not loaded.
  int32_t getAnimDuration(int32_t anim);
  // Advances animation anim by one call and paints its current frame: each
  // animation frame is painted for as many calls as its time (the call that
  // switches already paints the next one); at the end it starts again when
  // `loop`, else it stays on the last frame. A frame of time 0 is never
  // painted and holds the animation; a stopped one (negative timer) paints
  // nothing.
  void paintAnimation(Graphics* g, int32_t anim, bool loop, int32_t x, int32_t y, int32_t flags);

  // ---- rectangles -----------------------------------------------------------------------
  // {left, top, right, bottom} of collision rectangle `rect` of the frame
  // that the animation frame shows, moved by the animation frame's offset
  // (flags value 1 mirrors horizontally, 2 vertically); rect -1: the painted
  // bounds of the animation frame; zeros for a rectangle the frame does not
  // have.
  void getAFrameRect(IntArray* out, int32_t anim, int32_t aframe, int32_t rect, int32_t flags);
  // The sprite's getFrameRect while loaded.
  void getFrameRect(IntArray* out, int32_t frame, int32_t rect, int32_t flags);
  // The sprite's getModuleRect at (0, 0).
  void getModuleRect(IntArray* out, int32_t module, int32_t flags);
};
