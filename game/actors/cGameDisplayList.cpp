// The display list of a frame and the rising decoration of auto-scroll
// levels.
#include <cstring>

#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::elementAs;

namespace {

bool isAutoScrollLevel() { return IntArray::get(cGame::levelKinds, cGame::level) == 2; }

// Cleared at each rebuild of the display list, so an overfull list is logged once per rebuild
// instead of once per actor.
bool& fullListLogged() {
  static bool logged = false;
  return logged;
}

}  // namespace

void cGameActors::buildDisplayLists() {
  cGame::drawCount = 0;
  cGame::drawCountBack = 0;
  cGame::drawCountMid = 0;
  cGame::drawCountFront = 0;
  fullListLogged() = false;
  const int32_t count = cGame::actorCount;
  for (int32_t i = 0; i < count; ++i) {
    cActor* a = elementAs<cActor>(cGame::actors, i);
    if (!a) continue;
    const bool inView = cActor::isInView(a);
    // Linked and always active actors get in even out of view. The no-paint flag isn't tested
    // here, unlike for the cut-scene actors and the hero, so findActorsByType can still find a
    // listed actor that has it.
    if (inView || (a->flags & (cActor::kFlagAlwaysActive | cActor::kFlagLinked)) != 0)
      insertDrawList(a);
  }
  if (cGame::isCutsceneActive()) {
    const int32_t scenes = cGame::cutsceneActorCount;
    for (int32_t i = 0; i < scenes; ++i) {
      cActor* a = elementAs<cActor>(cGame::cutsceneActors, i);
      if (a && cActor::isInView(a) && (a->flags & cActor::kFlagNoPaint) == 0) insertDrawList(a);
    }
  }
  cActor* hero = cGame::player;
  // Inserted last, so on layered levels the hero comes after the others of his own layer.
  if (hero && (hero->flags & cActor::kFlagNoPaint) == 0) insertDrawList(hero);
}

void cGameActors::insertDrawList(cActor* actor) {
  if (!nullCheck(actor)) return;
  ObjectArray* list = cGame::drawLists;
  if (!nullCheck(list)) return;
  const int32_t n = cGame::drawCount;
  // A full list must stop here, because the move below shifts the tail one entry further.
  if (n < 0 || n >= list->length) {
    if (!fullListLogged()) {
      fullListLogged() = true;
      Log::print(
          "cGame::insertDrawList: the display list holds %d entries; actor %d is not painted", n,
          actor->id);
    }
    return;
  }
  // The elements stay in place: nothing here allocates.
  Object** e = list->elements();
  auto at = [e](int32_t i) { return static_cast<cActor*>(e[i]); };
  int32_t pos = n;
  if (isAutoScrollLevel()) {
    if (actor->type == cActor::RUNNER_RADIUS_HAZARD) {
      // Goes to the very front, so of several such actors the one inserted last comes first.
      pos = 0;
    } else {
      for (int32_t i = 0; i < n; ++i) {
        cActor* other = at(i);
        // An equal depth places the new actor before the old one: inserting 8 into 5, 8, 8 gives
        // index 1. The front entries of the hazard type are stepped over whatever their depth.
        if (other && other->type != cActor::RUNNER_RADIUS_HAZARD && other->z >= actor->z) {
          pos = i;
          break;
        }
      }
    }
  } else {
    for (int32_t i = 0; i < n; ++i) {
      cActor* other = at(i);
      // The strict comparison keeps equal layers in order of insertion: layer 5 going into 0, 5,
      // 5, 400 gets index 3.
      if (other && other->layer > actor->layer) {
        pos = i;
        break;
      }
    }
  }
  // The ranges overlap, which memmove allows and memcpy doesn't. At the end of the list it moves
  // zero bytes.
  std::memmove(e + pos + 1, e + pos, sizeof(Object*) * static_cast<size_t>(n - pos));
  e[pos] = actor;
  cGame::drawCount = n + 1;
  // Counted on auto-scroll levels too, though the layer doesn't decide the position there.
  switch (actor->layer) {
    case -50:
      cGame::drawCountBack += 1;
      break;
    case -10:
      cGame::drawCountMid += 1;
      break;
    case 400:
      cGame::drawCountFront += 1;
      break;
    default:
      break;
  }
}

void cGameActors::updateRisingDecoration() {
  constexpr int32_t kStep = 3, kLastFrame = 4;
  const int32_t bottom = cGame::screenHeight;
  if (!cGame::risingDecoration) {
    ObjectArray* holder = ObjectArray::newArray(1);
    // Stored before the actor is made: if that fails, the holder stays empty and later calls stop
    // at the null check instead of trying again.
    cGame::risingDecoration = holder;
    cActor* d = newObject<cActor>();
    if (!d) return;
    ObjectArray::set(holder, 0, d);
    d->sprite = elementAs<cSprite>(cGame::sprites, 11);
    d->type = cActor::RISING_DECORATION;
    d->x = cGame::screenWidth / 2;
    d->y = bottom;
    d->z = 5;
  }
  cActor* d = elementAs<cActor>(cGame::risingDecoration, 0);
  if (!nullCheck(d)) return;
  d->y = actors::jsub(d->y, kStep);
  // z serves as the frame number: the pixels risen so far, divided by RISING_STEP.
  d->z = actors::jdiv(actors::jsub(bottom, d->y), cGame::RISING_STEP);
  if (d->z > kLastFrame) {
    // Past the last frame it is painted once more with frame 4 at the bottom edge; the next call
    // works z out from a rise of 3 pixels, and the cycle starts over.
    d->z = kLastFrame;
    d->y = bottom;
  }
  cSprite* s = d->sprite;
  if (!nullCheck(s)) return;
  s->paintFrame(cGame::graphics, d->z, d->x, d->y, 0, 0, 0);
}
