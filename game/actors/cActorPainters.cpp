// Two painters of the per-type painting: the rope of the hanging carrier
// and the dropped pickup. Both draw on cActor::paintGraphics in screen
// coordinates (level pixels less the camera position).
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/core/Log.h"

using actors::jadd;
using actors::jsub;

void cActor::paintRope(cActor* actor) {
  if (!nullCheck(actor)) return;
  if (actor->aiState == 0 || actor->aiState == 1) return;
  cSprite* s = actor->sprite;
  Graphics* g = paintGraphics;
  if (!nullCheck(s) || !nullCheck(g)) return;
  const int32_t top = ShortArray::get(actor->params, 3);
  const int32_t bottom = actor->y;
  const int32_t piece = s->getAnimFrame(1, 0);
  const int32_t w = s->getFrameWidth(piece), h = s->getFrameHeight(piece);
  if (h <= 0) {
    // The pieces would never reach the bottom.
    static bool logged = false;
    if (!logged) {
      logged = true;
      Log::print("cActor::paintRope: the rope's frame %d is %d pixels high; no rope painted", piece,
                 h);
    }
    return;
  }
  const int32_t cx = cGame::cameraX, cy = cGame::cameraY;
  g->setClip(jsub(actor->x, cx), jsub(top, cy), w, jadd(bottom, h));
  for (int64_t t = top; t < bottom; t += h)
    s->paintAFrame(g, 1, 0, actor->x, static_cast<int32_t>(t), actor->flags, cx, cy);
  g->setClip(0, 0, cGame::screenWidth, cGame::screenHeight);
}

void cActor::paintDroppedPickup(cActor* actor) {
  if (!nullCheck(actor)) return;
  cSprite* s = actor->sprite;
  if (!nullCheck(s)) return;
  if (actor->anim >= 0 && actor->anim <= 2) s->setCurrentPalette(actor->anim);
  ASprite* data = s->sprite;
  if (!nullCheck(data)) return;
  data->paintAFrame(paintGraphics, actor->anim, actor->frame, jsub(actor->x, cGame::cameraX),
                    jsub(actor->y, cGame::cameraY), actor->flags, 0, 0);
}
