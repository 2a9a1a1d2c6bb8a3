// The block switch (type 137): worked with the action key while the hero
// holds a push block (hero animations 229-232). Ready (animation 1 or 5)
// it shows the action icon over the first push block while its linked
// actor (id parameter 7) is in view; a press sets the push block switching
// and, when the linked actor is in view and past its frame 5, turns the
// switch (2, then 3 once that has played) and hides the linked actor.
// Also the facing test of the hero's objects.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::elementAs;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kReady = 1, kReadyToo = 5, kTurning = 2, kTurned = 3;
constexpr int32_t kActionIcon = 32, kIconAbove = 170;
constexpr int32_t kSwitchSound = 32;
constexpr int32_t kBlockSwitching = 3, kBlockSwitchingAnim = 2;

bool holdsPushBlock(const cActor* hero) { return hero->anim >= 229 && hero->anim <= 232; }

// The first push block of the display list.
cActor* firstPushBlock() {
  ObjectArray* blocks = cGame::findActorsByType(cActor::PUSH_BLOCK);
  return blocks && blocks->length > 0 ? elementAs<cActor>(blocks, 0) : nullptr;
}

}  // namespace

void cActorMechanismServices::updateBlockSwitch(cActor* blockSwitch) {
  if (!nullCheck(blockSwitch)) return;
  cActor* hero = cGame::player;
  if (!hero || !holdsPushBlock(hero)) return;
  if (!blockSwitch->linked) {
    blockSwitch->linkedId = param(blockSwitch, 7);
    if (blockSwitch->linkedId > 0) blockSwitch->linked = cGame::findActorById(blockSwitch->linkedId);
  }
  cActor* shown = blockSwitch->linked;
  if (!shown) return;
  const int32_t anim = blockSwitch->anim;
  if (anim == kTurning) {
    if (cActor::isAnimFinished(blockSwitch)) cActor::setAnim(blockSwitch, kTurned);
    return;
  }
  if (anim != kReady && anim != kReadyToo) return;
  cActor* block = firstPushBlock();
  if (!block) return;
  const bool inView = cActor::isInView(shown);
  if (inView)
    cActor::attachChild(blockSwitch, kActionIcon, block->x, jsub(block->y, kIconAbove));
  else
    blockSwitch->child = nullptr;
  if (!cGame::isKeyPressed(GK_ACTION)) return;
  if (shown->frame > 5 && inView) {
    cActor::setAnim(blockSwitch, kTurning);
    shown->flags = cActor::kFlagHidden;
    blockSwitch->child = nullptr;
  }
  cGame::playSfx(kSwitchSound, 1);
  cActor::setAIStateAnim(block, kBlockSwitching, kBlockSwitchingAnim);
}

bool cActorMechanismServices::isFacingActor(cActor* a, cActor* b) {
  if (!nullCheck(a) || !nullCheck(b)) return false;
  return a->facing ? b->x < a->x : b->x >= a->x;
}
