// The painters of five mechanisms: the chaser as a tiled row or a mirrored
// pair, the rotation hub over its arms of links, the hook carrier on its
// chain, the periodic trap with its floor spot and the counterweight lift
// with the chains of its two weights. Chains are repeated frames ending in a
// pre-cut end piece whose frame number tells the length of the last,
// partial link (frame 27 - remainder). A length that would divide by zero
// (a frame without the rectangle it is measured by) draws no links.
#include <algorithm>
#include <cmath>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"

using actors::elementAs;
using actors::jadd;
using actors::jmul;
using actors::jsub;
using actorpaint::levelParam;
using actorpaint::refAt;
using actorpaint::warnOnce;

namespace {

constexpr int32_t kLinkFrame = 5;      // the hub's arm link
constexpr int32_t kChainAnim = 2;      // a chain link of the carrier and the weights
constexpr int32_t kEndPieceBase = 27;  // end piece = 27 - the last link's remainder
// The hook carrier's end piece stops at this frame, so a remainder of 13 and each larger one show
// the same piece. The lift does not use this floor: its remainders of 0 to 20 pick frames 27 down
// to 7.
constexpr int32_t kShortestEndPiece = 14;
// Also the period of the lift's timer, so that the moving chain repeats exactly after one link.
constexpr int32_t kWeightPitch = 21;  // the weights' chain links
constexpr int32_t kSpotColour = 0x5A000000;

// Holds the clip for one scope: the constructor stores the current clip and opens it to the full
// screen, the destructor puts the stored one back on any way out. The graphics pointer is used at
// once, so callers check it for null before they make one.
struct KeptClip {
  explicit KeptClip(cActor::Graphics* g)
      : g(g), x(g->getClipX()), y(g->getClipY()), w(g->getClipWidth()), h(g->getClipHeight()) {
    g->setClip(0, 0, cGame::screenWidth, cGame::screenHeight);
  }
  ~KeptClip() { g->setClip(x, y, w, h); }
  cActor::Graphics* g;
  int32_t x, y, w, h;
};

void paintChainLink(cActor* owner, int32_t x, int32_t y) {
  if (owner->sprite)
    owner->sprite->paintAFrame(cActor::paintGraphics, kChainAnim, 0, x, y, 0, cGame::cameraX,
                               cGame::cameraY);
}

// Paints a frame by its number, not through an animation, because an end piece is picked by
// calculating its frame number.
void paintFrameAt(cActor* owner, int32_t frame, int32_t x, int32_t y) {
  if (owner->sprite)
    owner->sprite->paintFrame(cActor::paintGraphics, frame, x, y, 0, cGame::cameraX,
                              cGame::cameraY);
}

// Both copies stand at the same x and differ only in the flag, 1 and then 0, so the copy with flag
// 0 lies on top where they meet.
void paintMirrored(cActor* actor, int32_t x) {
  cActor::Graphics* g = cActor::paintGraphics;
  cSprite* s = actor->sprite;
  if (!nullCheck(g) || !s) return;
  KeptClip kept(g);
  s->paintAFrame(g, actor->anim, actor->frame, x, actor->y, 1, cGame::cameraX, cGame::cameraY);
  s->paintAFrame(g, actor->anim, actor->frame, x, actor->y, 0, cGame::cameraX, cGame::cameraY);
}

}  // namespace

// ---- the chaser ---------------------------------------------------------------------------------

void cActor::paintChaser(cActor* chaser) {
  if (!nullCheck(chaser)) return;
  const int32_t variant = levelParam(chaser, 10);
  // Any other variant leaves before the animation and the boxes are touched.
  if (variant < 0 || variant > 2) return;
  // The animation must be set before the boxes are updated, since they are measured from it. The
  // painters below then read the attack box's width or the collision box's right edge.
  setAnim(chaser, variant == 0 ? 0 : 1);
  updateBoxes(chaser);
  if (variant == 0)
    paintTiledRow(chaser);
  else if (variant == 1)
    paintMirroredPair(chaser);
  else
    paintMirroredPairAtRight(chaser);
}

void cActor::paintTiledRow(cActor* chaser) {
  if (!nullCheck(chaser)) return;
  Graphics* g = paintGraphics;
  cSprite* s = chaser->sprite;
  IntArray* ab = chaser->attackBox;
  if (!nullCheck(g) || !s || !ab) return;
  const int32_t w = jsub(IntArray::get(ab, 2), IntArray::get(ab, 0));
  // Stays 0 when the box has no width, so the loop below still paints its first copy.
  int32_t n = 0;
  if (w == 0)
    // Every copy would lie on the first.
    warnOnce("chaser width", "cActor::paintTiledRow: chaser %d has an attack box of width 0; "
             "one copy painted", chaser->id);
  else
    n = actors::jdiv(levelParam(chaser, 7), w);
  if (n < 0) return;
  KeptClip kept(g);
  // The bound is inclusive, so the row covers the remainder too: a length of 100 with a width of
  // 30 gives n = 3 and four copies at offsets 0, 30, 60 and 90, which reach to 120.
  for (int32_t k = 0; k <= n; ++k) {
    // Each copy starts from the full-screen clip, whatever clip the copy before it left.
    g->setClip(0, 0, cGame::screenWidth, cGame::screenHeight);
    s->paintAFrame(g, chaser->anim, chaser->frame, jadd(chaser->x, jmul(k, w)), chaser->y, 0,
                   cGame::cameraX, cGame::cameraY);
  }
}

void cActor::paintMirroredPair(cActor* chaser) {
  if (!nullCheck(chaser)) return;
  paintMirrored(chaser, chaser->x);
}

void cActor::paintMirroredPairAtRight(cActor* chaser) {
  if (!nullCheck(chaser) || !chaser->collisionBox) return;
  // For a chaser updateBoxes puts this edge at x plus level parameter 7, so the pair stands at the
  // far end of the chaser's area.
  paintMirrored(chaser, IntArray::get(chaser->collisionBox, 2));
}

// ---- the rotation hub ---------------------------------------------------------------------------

void cActor::paintRotationHub(cActor* hub) {
  if (!nullCheck(hub)) return;
  if (hub->sprite) hub->sprite->setCurrentPalette(0);
  for (int32_t i = 0; i < 4; ++i) {
    cActor* arm = elementAs<cActor>(hub->hubActors, i);
    // An empty slot, or one holding another type, gets no arm and keeps its mode.
    if (!arm || arm->type != MOVING_PLATFORM) continue;
    // Painting writes game state here: the platform's mode follows the hub's at each paint.
    arm->platformMode = hub->hubMode == 1 ? 2 : 1;
    paintHubArm(hub, hub->hubArmLength, IntArray::get(hub->hubAngles, i));
  }
  // The hub comes last so that it covers the inner links; the first link of each arm lies right on
  // its centre.
  paintSprite(hub, cGame::cameraX, cGame::cameraY);
}

void cActor::paintHubArm(cActor* hub, int32_t length, int32_t angleDegrees) {
  if (!nullCheck(hub)) return;
  updateBoxes(hub);
  cSprite* s = hub->sprite;
  IntArray* cb = hub->collisionBox;
  if (!s || !s->sprite || !cb) return;
  const int32_t w = s->sprite->getFrameWidth(kLinkFrame);
  const int32_t h = s->sprite->getFrameHeight(kLinkFrame);
  // The spacing is the frame's diagonal, cut to whole pixels: a frame of 10 by 10 gives 14. The
  // products are taken in double, so they cannot overflow an int.
  const int32_t link = static_cast<int32_t>(std::sqrt(double(w) * w + double(h) * h));
  if (link == 0) {
    warnOnce("hub link", "cActor::paintHubArm: hub %d's link frame %d has no size; no links",
             hub->id, kLinkFrame);
    return;
  }
  // Whole links only: a length of 100 with links of 14 gives 7, at radius 0 to 84, and the last 2
  // pixels stay bare.
  const int32_t count = actors::jdiv(length, link);
  const int32_t left = IntArray::get(cb, 0), top = IntArray::get(cb, 1);
  const int32_t cx = jadd(left, jsub(IntArray::get(cb, 2), left) / 2);
  const int32_t cy = jadd(top, jsub(IntArray::get(cb, 3), top) / 2);
  // Turns degrees into 256 steps per circle. 182 is about 65536 / 360 and the 128 rounds: 90
  // degrees give 16380 + 128 = 16508, shifted to 64, a quarter circle.
  const int32_t theta = jadd(jmul(angleDegrees, 182), 128) >> 8;
  // The sine is the cosine of a quarter circle less the angle. Both are used as values scaled by
  // 256, hence the shifts by 8 below.
  const int32_t c = cGame::cos(theta), sn = cGame::cos(jsub(64, theta));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t r = jmul(i, link);
    paintFrameAt(hub, kLinkFrame, jadd(cx, jmul(r, c) >> 8), jadd(cy, jmul(r, sn) >> 8));
  }
}

// ---- the hook carrier ---------------------------------------------------------------------------

void cActor::paintHookCarrier(cActor* carrier) {
  if (!nullCheck(carrier)) return;
  paintSprite(carrier, cGame::cameraX, cGame::cameraY);
  cActor* anchor = refAt(carrier, 0);
  if (!anchor) {
    // The first paint looks the anchor up by id and keeps it in refs[0], the slot the box update
    // also fills from parameter 9. If nothing is found the slot stays empty and the search runs
    // again next time.
    anchor = cGame::findActorById(levelParam(carrier, 9));
    if (carrier->refs && carrier->refs->length > 0) ObjectArray::set(carrier->refs, 0, anchor);
  }
  if (!anchor) {
    warnOnce("hook anchor", "cActor::paintHookCarrier: carrier %d's anchor %d is not in the "
             "level; no chain", carrier->id, levelParam(carrier, 9));
    return;
  }
  // Moves the actor itself, not just its picture. It keeps the drop from being negative, which the
  // link count and the end piece rely on.
  if (carrier->y < anchor->y) carrier->y = anchor->y;
  IntArray* r = getFrameRect(carrier, 0, 0);
  // The height of the first rectangle of frame 0. getFrameRect returns zeros when there is no
  // sprite, which ends in the test below.
  const int32_t pitch = jsub(IntArray::get(r, 3), IntArray::get(r, 1));
  if (pitch == 0) {
    warnOnce("hook pitch", "cActor::paintHookCarrier: carrier %d's frame 0 has no chain pitch; "
             "no chain", carrier->id);
    return;
  }
  const int32_t drop = jsub(carrier->y, anchor->y);
  // With the carrier at 250, the anchor at 200 and a pitch of 21, the drop of 50 gives two links,
  // at 229 and 208, and a remainder of 8, so end piece 19 is painted at the anchor.
  const int32_t n = actors::jdiv(drop, pitch), rem = actors::jrem(drop, pitch);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t yy = jsub(carrier->y, jmul(k, pitch));
    // Leaves out links that lie wholly above the top of the screen.
    if (jsub(yy, cGame::cameraY) > actors::jneg(pitch)) paintChainLink(carrier, carrier->x, yy);
  }
  // The view test also refreshes the anchor's boxes and view distance.
  if (isInView(anchor))
    paintFrameAt(carrier, std::max(jsub(kEndPieceBase, rem), kShortestEndPiece), anchor->x,
                 anchor->y);
}

// ---- the periodic trap --------------------------------------------------------------------------

void cActor::paintPeriodicTrap(cActor* trap) {
  if (!nullCheck(trap)) return;
  // With the flag set the spot is painted on even frames only and so blinks; without it the spot
  // is steady.
  if (!trap->trapFlag || (cGame::stateFrames & 1) == 0) paintSpotEllipse(trap, kSpotColour);
  if (trap->anim > 0) paintSprite(trap, cGame::cameraX, cGame::cameraY);
}

void cActor::paintSpotEllipse(cActor* actor, int32_t argb) {
  if (!nullCheck(actor)) return;
  // Only the pair of -1 turns the spot off. Its size comes from the shared spot fields, not from
  // these two.
  if (actor->shadowW == -1 && actor->shadowH == -1) return;
  if (cGame::isCutsceneActive()) return;
  const int32_t w = spotWidth, h = spotHeight;
  cGame::fillTranslucentEllipse(paintGraphics, jsub(jsub(actor->x, w / 2), cGame::cameraX),
                                jsub(jsub(actor->y, h / 2), cGame::cameraY), w, h, argb);
}

// ---- the counterweight lift ---------------------------------------------------------------------

void cActor::paintCounterweightLift(cActor* lift) {
  if (!nullCheck(lift)) return;
  cActor* first = refAt(lift, 1);
  if (first) {
    cActor* second = refAt(lift, 2);
    if (!second)
      warnOnce("lift weight", "cActor::paintCounterweightLift: lift %d has one weight; one chain",
               lift->id);
    // The timer, 0 to 20, slides the chain upwards. This paint uses the old value; the step below
    // counts for the next one.
    const int32_t base = jsub(lift->y, lift->timer);
    if ((lift->aiState == 1 || lift->aiState == 4) && lift->vy != 0) {
      lift->timer = jadd(lift->timer, 1);
      // A shift of a full pitch looks the same as no shift, so the wrap to 0 does not show.
      if (lift->timer == kWeightPitch) lift->timer = 0;
    }
    // The first weight's height sets the chain length for both weights. With base 200 and the
    // weight at 130, d is 70: three links at 179, 158 and 137, remainder 7, end piece 20. A weight
    // below the base gives no links.
    const int32_t d = std::max(0, jsub(base, first->y));
    const int32_t n = d / kWeightPitch, rem = d % kWeightPitch;
    int32_t e = jsub(base, kWeightPitch);
    for (int32_t k = 1; k <= n; ++k) {
      if (jsub(e, cGame::cameraY) > -kWeightPitch) {
        paintChainLink(first, first->x, e);
        if (second) paintChainLink(second, second->x, e);
      }
      // Steps on for skipped links too, or the visible ones would slide out of place.
      e = jsub(e, kWeightPitch);
    }
    const int32_t endPiece = kEndPieceBase - rem;
    if (jsub(first->y, cGame::cameraY) >= -kWeightPitch)
      paintFrameAt(first, endPiece, first->x, first->y);
    if (second && jsub(second->y, cGame::cameraY) >= -kWeightPitch)
      paintFrameAt(second, endPiece, second->x, second->y);
  }
  // Painted last, over the chains, and also when the lift has no weights.
  paintSprite(lift, cGame::cameraX, cGame::cameraY);
}
