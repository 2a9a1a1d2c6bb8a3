// The rival's two minions on level 6 (cGame::updateRivalMinion): smaller
// copies of the rival that appear at the actors named by its level
// parameters 9 and 10, walk at the hero, strike it and vanish when struck.
// The rival owns them (its refs[1] and refs[2]) and gives each that acts
// its physics step and this update.
//
// States: 0 inactive; 10 the entry (animation 32); 11 choose; 20 walk at
// the hero (animation 19); 30 strike (animation 2, then 31); 40 struck
// (gone after ten frames).
#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/RivalSupport.h"
#include "game/flow/cGame.h"

namespace rv = enemies::rival;

namespace {

enum : int32_t { kInactive = 0, kEntry = 10, kChoose = 11, kWalk = 20, kStrike = 30, kStruck = 40 };

constexpr int32_t kIdle = 0, kStrikeAnim = 2, kWalkAnim = 19, kRecoil = 31;
constexpr int32_t kWalkSpeed = 1024;
constexpr int32_t kStruckFrames = 9;

bool ended(cActor* m) { return cActor::isAnimFinished(m); }

void closeIn(cActor* m) {
  if (m->targetGap < rv::kStrikeGap)
    cActor::setAIStateAnim(m, kStrike, kStrikeAnim);
  else if (m->aiState == kChoose)
    cActor::setAIStateAnim(m, kWalk, kWalkAnim);
  else
    m->vx = m->facing ? actors::jneg(kWalkSpeed) : kWalkSpeed;
}

}  // namespace

void cGameEnemyServices::updateRivalMinion(cActor* m) {
  if (!nullCheck(m) || !cGame::player) return;
  m->flags = m->facing ? cActor::kFlagFacingLeft : 0;
  cActor::updateBoxes(m);
  rv::turnTowardHero(m);
  cActor::measureHeroGap(m);
  switch (m->aiState) {
    case kEntry:
      if (ended(m)) cActor::setAIState(m, kChoose);
      break;
    case kChoose:
    case kWalk:
      closeIn(m);
      break;
    case kStrike:
      m->vx = 0;
      rv::strikeCheck(m);
      if (m->anim == kStrikeAnim && ended(m))
        cActor::setAnim(m, kRecoil);
      else if (m->anim == kRecoil && ended(m))
        cActor::setAIStateAnim(m, kChoose, kIdle);
      break;
    case kStruck:
      m->vx = 0;
      if (actors::jsub(cGame::stateFrames, m->timer) > kStruckFrames) cActor::setAIState(m, kInactive);
      return;
    default:
      break;
  }
  if (cActor::isHitByHeroStrike(m)) {
    cActor::setAIStateAnim(m, kStruck, kIdle);
    m->timer = cGame::stateFrames;
  }
}
