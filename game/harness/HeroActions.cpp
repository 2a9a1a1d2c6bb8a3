/*
 * Parses and runs four script commands that act on the game's actors directly. Parsing checks the
 * words against kActions, and running picks a branch by the stored name and reads c.args by
 * position, so a command has to go through parseHeroAction first. A quick-time command needs just
 * its target actor, while the other three work on cGame::player and fail without one.
 */
#include "game/harness/HeroActions.h"

#include "engine/sprite/cSprite.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"

namespace harness {
namespace {

constexpr NumberAction kActions[] = {
    {"quick-time", 2, "do quick-time KIND ID"},
    {"quick-time-frame", 0, "do quick-time-frame"},
    {"hero-pose", 2, "do hero-pose ANIM FRAME"},
    {"hero-place", 3, "do hero-place X Y FACING"},
};

constexpr size_t kActionCount = sizeof kActions / sizeof kActions[0];
constexpr int32_t kDyingAnim = 186;

// The animation as a state command of a scene sets it (with the sound the
// animation change plays), then the frame within it; the boxes follow.
bool poseHero(cActor* hero, const Command& c, std::string* why) {
  const int32_t anim = static_cast<int32_t>(c.args[0]);
  const int32_t frame = static_cast<int32_t>(c.args[1]);
  if (anim < 0 || frame < 0) {
    *why = "do hero-pose takes an animation and a frame of 0 or more";
    return false;
  }
  // The animation changes before the frame is checked, so the comparison below sees the frame
  // setAnim left. A refused frame number therefore still leaves the new animation in place.
  cActor::setAnim(hero, anim);
  if (frame != hero->frame) {
    // Frames count from 0: with 5 frames, 4 is the last one accepted. Without a sprite the count
    // is 0, so a frame other than the current one is refused.
    const int32_t frames = hero->sprite ? hero->sprite->getAFrameCount(anim) : 0;
    if (frame >= frames) {
      *why = "animation " + std::to_string(anim) + " has " + std::to_string(frames) + " frames";
      return false;
    }
    hero->frame = frame;
    hero->frameTimer = 0;
    hero->boxesDirty = true;
  }
  cActor::updateBoxes(hero);
  return true;
}

// Position in pixels (the 24.8 copies follow) and facing (1: left).
void placeHero(cActor* hero, const Command& c) {
  hero->x = static_cast<int32_t>(c.args[0]);
  hero->y = static_cast<int32_t>(c.args[1]);
  // Pixel 100 becomes 25600 in 24.8 form.
  hero->fx = hero->x * 256;
  hero->fy = hero->y * 256;
  // Any nonzero argument means left. The field and the flag bit hold the same fact and have to
  // change together.
  hero->facing = c.args[2] != 0;
  if (hero->facing)
    hero->flags |= cActor::kFlagFacingLeft;
  else
    hero->flags &= ~cActor::kFlagFacingLeft;
  cActor::updateBoxes(hero);
}

}  // namespace

bool parseHeroAction(const std::vector<std::string>& words, Command* c, std::string* why,
                     bool* ok) {
  return parseNumberAction(kActions, kActionCount, words, c, why, ok);
}

bool isHeroAction(const Command& c) {
  return findNumberAction(kActions, kActionCount, c.name) != nullptr;
}

bool runHeroAction(const Command& c, std::string* why) {
  if (c.name == "quick-time") {
    const int32_t id = static_cast<int32_t>(c.args[1]);
    cActor* target = cGame::findActorById(id);
    if (!target) {
      *why = "no actor has id " + std::to_string(id);
      return false;
    }
    cActor::startQuickTimeEvent(static_cast<int32_t>(c.args[0]), target);
    return true;
  }
  cActor* hero = cGame::player;
  if (!hero) {
    *why = "there is no player";
    return false;
  }
  if (c.name == "hero-pose") return poseHero(hero, c, why);
  if (c.name == "hero-place") {
    placeHero(hero, c);
    return true;
  }
  // The remaining name is quick-time-frame. It succeeds even when no duel runs, so a script may
  // repeat it over a range of frames longer than the duel.
  if (cActor::quickTimeKind != -1 && hero->anim != kDyingAnim) cActor::updateQuickTimeEvent(hero);
  return true;
}

}  // namespace harness
