// The cut-scene player: one tick of every running scene (cGame::
// updateCutscenes), the commands 100-118 (cGame::runCutsceneCommand) and
// the scripted events 0-8 (cGame::runScriptEvent).
//
// A track's key frame at its read offset holds a time T and operations:
// "reach" ops set a target that the subject approaches by 1 / (T - now + 1)
// of the rest each tick, landing on it at tick T; "from" ops run once at
// the first tick at or after T; events and commands run when the tick is T.
// The read offset moves past a key frame once T <= now, so a track reads
// one key frame a tick.
//
// The tables are the loader's (cGameCutscenes.cpp), whose walk has checked
// every count and argument: a track's ops never run past its bytes. What
// the data names is checked here: a puppet's sprite slot, a full puppet
// list, command 113's parameter index; each skips what it names, logged.
#include <string>

#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/CutsceneCode.h"
#include "game/flow/SaveData.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"

namespace cgame {
ByteArray* cutsceneTrack(int32_t scene, int32_t track);
void rewindCutscene(int32_t scene);
}  // namespace cgame

namespace {

using cutscenecode::OpKind;

constexpr int32_t kViewW = 800;
constexpr int32_t kViewH = 480;
constexpr int32_t kHalfViewW = 400;
constexpr int32_t kHalfViewH = 240;
constexpr int32_t kPuppetLayer = 200;
constexpr int32_t kLastMusic = 20;
constexpr int32_t kLastLevel = 7;
constexpr int32_t kCreditsStart = 480 - 65;
constexpr int32_t kCompletionFade = 10;
constexpr int32_t kOrbsMax = 32767;
// The kills a completed story level adds to the kill count, levels 0-6.
constexpr int32_t kLevelBonusKills[SaveData::kStoryLevels] = {1, 3, 0, 4, 5, 0, 29};

// Event 8 dropped the tables (the level reset): the tick ends at once.
bool tickEnded = false;

// Reads the array's storage directly with no bounds check here, so the caller must keep both bytes
// inside the array.
int32_t readS16(ByteArray* b, int32_t at) {
  return cutscenecode::s16(reinterpret_cast<const uint8_t*>(b->elements()) + at);
}
int32_t readU16(ByteArray* b, int32_t at) {
  return cutscenecode::u16(reinterpret_cast<const uint8_t*>(b->elements()) + at);
}
int32_t readByteAt(ByteArray* b, int32_t at) { return Array::getByte(b, at); }

// The lower bound is applied last, so a negative high gives 0: in a level 600 wide, 600 - 800 =
// -200 and the camera target becomes 0.
int32_t clampTo(int32_t v, int32_t high) {
  if (v > high) v = high;
  if (v < 0) v = 0;
  return v;
}

bool isRelativeToScene() { return cActor::quickTimeKind != -1 || cActor::hintSceneActive != 0; }

using cgame::switchState;

void levelWon() {
  // Stopping the sounds has to come before playMusic, or it would cut off the tune just started.
  SoundPlayer::stopAll();
  if (cGame::level != kLastLevel) cGame::playMusic(SND_LEVEL_COMPLETE, 1);
  cGame::freezeAnimations = false;
  cGame::clearKeys();
  switchState(GS_LEVEL_RESULTS, "cut-scene event 3");
  cGame::paintGame();
}

// The completed story level into the save record, as the results screen
// records it, then saved.
void recordCompletedLevel(int32_t level, int32_t d) {
  ByteArray* save = cGame::saveData;
  IntArray* stats = cGame::levelStats;
  // Without both the record and the level's stats, nothing is changed and nothing is saved.
  if (!save || !stats) return;
  // The level indexes the bonus table unchecked; storyCompleted has tested its range before the
  // call.
  IntArray::set(stats, 0, actors::jadd(IntArray::get(stats, 0), kLevelBonusKills[level]));
  cGame::setShortLE(save, SaveData::storyFinishedOnce(level), 1);
  // The record's field is 16 bits wide, so the stored count stops at 32767, while money gets the
  // full count: 40000 orbs store 32767 and add 40000.
  const int32_t orbs = IntArray::get(stats, 3);
  cGame::setShortLE(save, SaveData::orbs(d, level), orbs > kOrbsMax ? kOrbsMax : orbs);
  cGame::setByte(save, SaveData::levelFinished(level), 1);
  cGame::money = actors::jadd(cGame::money, orbs);
  cGame::setIntLE(save, SaveData::kMoney, cGame::money);
  cGame::setByte(save, SaveData::healthLevel(d), cGame::healthUpgrades);
  cGame::setByte(save, SaveData::levelByte(d, level), cGame::levelProgress);
  const int32_t next = level + 1;
  cGame::setByte(save, SaveData::kLastDifficulty, d);
  cGame::setByte(save, SaveData::nextLevel(d), next);
  // The furthest level only grows. Replaying level 2 after reaching 5 sets nextLevel to 3 but
  // leaves levelReached at 5.
  if (cGame::getByte(save, SaveData::levelReached(d)) < next) cGame::setByte(save, SaveData::levelReached(d), next);
  // True only after the last story level: finishing level 6 gives next = 7. Difficulties 0 and 1
  // each have their own flag.
  if (next > SaveData::kStoryLevels - 1) {
    if (d == 0) cGame::setByte(save, SaveData::kStoryDone0, 1);
    if (d == 1) cGame::setByte(save, SaveData::kStoryDone1, 1);
  }
  // Saving comes last so that it includes every field set above.
  cGame::saveOrLoad(true);
}

void storyCompleted() {
  // Level and difficulty are copied before resetLevel, so the record names the completed level
  // whatever the reset does to them.
  const int32_t level = cGame::level;
  const int32_t d = cGame::difficulty;
  cGame::resetLevel();
  // runOps, tickTrack and updateCutscenes each test this after an event has run and return without
  // touching the track or its offsets again.
  tickEnded = true;
  SoundPlayer::stopAll();
  cGame::playMusic(0, 1);
  cGame::creditsScrollY = kCreditsStart;
  cGame::fadeDone = false;
  cGame::fadeDirection = 0;
  cGame::fadeFrames = kCompletionFade;
  cGame::fadeFrame = 0;
  cGame::freezeAnimations = false;
  cGame::clearKeys();
  switchState(GS_INTERSTITIAL, "cut-scene event 8");
  // The switch to the interstitial has already happened, so a level or difficulty out of range
  // loses only its record, not the ending.
  if (level < 0 || level >= SaveData::kStoryLevels || d < 0 || d >= SaveData::kDifficulties) {
    Log::print("cGame::runScriptEvent: event 8 on level %d, difficulty %d, which have no story record; "
               "nothing is recorded",
               level, d);
    return;
  }
  recordCompletedLevel(level, d);
}

// The subject of a track this tick, or null (a camera track); `skip` when
// the track is left out this tick.
cActor* subjectOf(int32_t scene, int32_t t, ByteArray* track, IntArray* pos, bool& skip) {
  skip = false;
  // Byte 0 of a track is its kind. Bytes 2-3 name the subject: an actor id, read unsigned, or a
  // puppet's sprite slot, read signed.
  const int32_t kind = readByteAt(track, 0);
  if (kind == cutscenecode::kTrackActor) {
    cActor* a = cGame::findActorById(readU16(track, 2));
    // The read offset stays where it is, so the track is tried again next tick if another track
    // keeps the scene alive. By itself a skipped track does not.
    if (!a) {
      skip = true;
      return nullptr;
    }
    a->freeze = true;
    return a;
  }
  if (kind != cutscenecode::kTrackPuppet) return nullptr;
  const int32_t slot = readS16(track, 2);
  // Packs slot, scene and track into one id, so that later ticks find the same puppet instead of
  // spawning another. Slot 3, scene 2, track 5 gives 196608 + 512 + 5 = 197125. Scene and track
  // must stay below 256 to keep ids distinct.
  const int32_t id = (slot << 16) + (scene << 8) + t;
  cActor* p = cGame::findCutsceneActor(id);
  if (!p) {
    ObjectArray* sprites = cGame::sprites;
    const char* why = nullptr;
    if (!sprites || slot < 0 || slot >= sprites->length || ObjectArray::get(sprites, slot) == nullptr)
      why = "its sprite slot is not loaded";
    else if (cGame::cutsceneActorCount >= cGame::cutsceneActorMax)
      why = "the puppet list is full";
    if (why) {
      Log::print("cGame::updateCutscenes: scene %d track %d: the puppet of slot %d is left out: %s", scene,
                 t, slot, why);
      // Moves the offset to the end, so the track counts as finished and the message is not logged
      // again every tick.
      IntArray::set(pos, t, track->length - 2);
      skip = true;
      return nullptr;
    }
    cActor::spawn(cGame::player, 0, slot, 0, kPuppetLayer);
    // The new actor is handed over through lastSpawned, which is cleared once taken.
    p = cActor::lastSpawned;
    cActor::lastSpawned = nullptr;
    // Unlike the two cases above, the offset is left alone, so the spawn is tried again next tick
    // if the scene still runs.
    if (!p) {
      skip = true;
      return nullptr;
    }
    p->id = id;
    p->facing = false;
    p->flags &= ~cActor::kFlagFacingLeft;
    cGame::addCutsceneActor(p);
  }
  p->freeze = true;
  return p;
}

// What the Reach ops of one key frame ask for. runOps fills it and moveTowards applies it once,
// after all the ops, so a later position in the same key frame replaces an earlier one. With
// neither flag set, the subject stays where it is.
struct Targets {
  bool position = false, scale = false;
  int32_t x = 0, y = 0, s = 0;
};

// The ops of the key frame at `at` (time T, `ops` operations).
void runOps(ByteArray* track, int32_t at, int32_t ops, int32_t time, int32_t now, int32_t kind,
            cActor* subject, Targets& targets) {
  const int32_t end = track->length - 2;
  for (int32_t o = 0; o < ops && at < end && !tickEnded; ++o) {
    const int32_t op = readByteAt(track, at);
    const int32_t p = at + 1;
    const int32_t n = cutscenecode::argLength(op);
    if (p + n > end) return;  // the loader's walk keeps this from happening
    // Advanced before the switch, so an op that breaks out early still has its arguments stepped
    // over.
    at = p + n;
    switch (cutscenecode::opKind(op)) {
      case OpKind::Reach: {
        // A key frame already past sets no target. moveTowards relies on this: at now = time + 1
        // its divisor would be 0.
        if (now > time) break;
        if (op == 25) {
          targets.scale = true;
          targets.s = readS16(track, p);
          break;
        }
        int32_t x = readS16(track, p), y = readS16(track, p + 2);
        switch (op) {
          // Op 11 gives the view's top-left corner and op 12 its centre. In a level 2000 wide, op
          // 12 with x = 1900 gives 1500, cut to 1200, the last position that keeps the view inside
          // the level.
          case 11:
            x = clampTo(x, cGame::levelWidth - kViewW);
            y = clampTo(y, cGame::levelHeight - kViewH);
            break;
          case 12:
            x = clampTo(x - kHalfViewW, cGame::levelWidth - kViewW);
            y = clampTo(y - kHalfViewH, cGame::levelHeight - kViewH);
            break;
          case 21:
            // A negative coordinate leaves its axis unchanged by aiming at the current position:
            // (-1, 120) moves only vertically.
            if (x < 0) x = subject ? subject->x : cGame::cameraX;
            if (y < 0) y = subject ? subject->y : cGame::cameraY;
            break;
          case 109:
          case 110:
            if (isRelativeToScene()) {
              // The sum wraps to 16 bits: 30000 + 10000 becomes -25536.
              x = static_cast<int16_t>(x + cActor::sceneOriginX);
              y = static_cast<int16_t>(y + cActor::sceneOriginY);
            }
            if (op == 110) {
              x = clampTo(x, cGame::levelWidth - kViewW);
              y = clampTo(y, cGame::levelHeight - kViewH);
            }
            break;
          default:
            break;
        }
        targets.position = true;
        targets.x = x;
        targets.y = y;
        // Placed at once instead of waiting for moveTowards, so the later ops of this key frame
        // already see the puppet at its starting point.
        if (now == 0 && time == 0 && kind == cutscenecode::kTrackPuppet && subject)
          cActor::setPosition(subject, x, y);
        break;
      }
      case OpKind::From: {
        // Runs once although the test also holds on later ticks, because tickTrack moves the
        // offset past a key frame whose time has come.
        if (time > now || !subject) break;
        if (op == 22 || op == 32 || op == 42) {
          int32_t anim = op == 22 ? readS16(track, p) : readByteAt(track, p);
          // Ops 32 and 42 hold the animation in one signed byte; adding 256 restores 128-255, so a
          // stored 0xF0 reads as -16 and becomes 240.
          if (anim < 0) anim += 256;
          cActor::setAnim(subject, anim);
          break;
        }
        const int32_t mask = cutscenecode::flagMask(reinterpret_cast<const uint8_t*>(track->elements()) + p);
        if (op == 23 || op == 43)
          subject->flags |= mask;
        else
          subject->flags &= ~mask;
        // facing mirrors bit 0 of flags, so it is refreshed after each mask change, or the two
        // could disagree.
        subject->facing = (subject->flags & 1) != 0;
        break;
      }
      case OpKind::Event:
        if (time == now) {
          // The op number carries the argument count, and arguments beyond it are passed as 0.
          // runScriptEvent acts only on a count of 2, which op 38 would give.
          const int32_t count = op - 36;
          cGame::runScriptEvent(readU16(track, p), count > 1 ? readU16(track, p + 2) : 0,
                                count > 2 ? readU16(track, p + 4) : 0, count);
        }
        break;
      case OpKind::EventUnless: {
        // The first argument is an actor id, and the event is suppressed while that actor is
        // found. The event's own arguments therefore start two bytes later than in the plain Event
        // ops.
        if (cGame::findActorById(readU16(track, p)) != nullptr) break;
        if (time == now) {
          const int32_t count = op - 33;
          cGame::runScriptEvent(readU16(track, p + 2), count > 1 ? readU16(track, p + 4) : 0,
                                count > 2 ? readU16(track, p + 6) : 0, count);
        }
        break;
      }
      case OpKind::Command:
        // The returned length is not needed, since the position has already moved past the
        // arguments.
        cGame::runCutsceneCommand(op, track, p, now, time, subject);
        break;
      case OpKind::None:
        break;
    }
  }
}

void moveTowards(const Targets& targets, int32_t time, int32_t now, int32_t kind, cActor* subject) {
  // At least 1 whenever a target is set. Going from 0 to 10 with time 2, ticks 0, 1 and 2 add 10/3
  // = 3, 7/2 = 3 and 4/1 = 4; the last division by 1 makes up what the earlier ones rounded off.
  const int32_t steps = time - now + 1;
  if (targets.position) {
    if (kind == cutscenecode::kTrackActor || kind == cutscenecode::kTrackPuppet) {
      if (subject) {
        cActor::setPosition(subject, actors::jadd(subject->x, (targets.x - subject->x) / steps),
                            actors::jadd(subject->y, (targets.y - subject->y) / steps));
        cActor::isInView(subject);
      }
    } else if (kind == cutscenecode::kTrackCamera) {
      const int32_t dx = (targets.x - cGame::cameraX) / steps;
      const int32_t dy = (targets.y - cGame::cameraY) / steps;
      cGame::cameraX = actors::jadd(cGame::cameraX, dx);
      cGame::cameraY = actors::jadd(cGame::cameraY, dy);
      cGame::cameraStepX = dx;
      cGame::cameraStepY = dy;
      // Asks updateCamera to snap to the position just computed; otherwise it would act on
      // whatever other request is pending. requestCamera drops this one if a request of higher
      // priority is already in place.
      cGame::requestCamera(cGame::cameraX, cGame::cameraY, 0, CAM_SNAP, CAM_PRIORITY_ACTOR);
    }
  }
  if (targets.scale && subject) {
    const int32_t s = actors::jadd(subject->spriteScale, (targets.s - subject->spriteScale) / steps);
    // The actor's three scale fields and the sprite's two get the same value, so they agree after
    // a scripted change.
    subject->spriteScale = s;
    subject->scale = s;
    subject->targetScale = s;
    if (cSprite* sprite = subject->sprite) {
      sprite->scaleX = s;
      sprite->scaleY = s;
    }
    cActor::isInView(subject);
  }
}

// One tick of track t of scene c; true when it keeps the scene alive.
bool tickTrack(int32_t c, int32_t t, int32_t now) {
  ByteArray* track = cgame::cutsceneTrack(c, t);
  IntArray* pos = static_cast<IntArray*>(ObjectArray::get(cGame::cutsceneReadPos, c));
  if (!track || !pos || t >= pos->length) return false;
  const int32_t end = track->length - 2;
  int32_t at = IntArray::get(pos, t);
  // An offset at the end marks a finished track, which no longer keeps its scene alive.
  if (at >= end || at < 0) return false;
  bool skip = false;
  cActor* subject = subjectOf(c, t, track, pos, skip);
  if (skip) return false;
  const int32_t kind = readByteAt(track, 0);
  if (at + 3 > end) {  // the loader's walk keeps this from happening
    IntArray::set(pos, t, end);
    return false;
  }
  // A key frame is a signed 16-bit time, a signed byte with the number of ops, then the ops, each
  // a code byte followed by its arguments. A negative count runs none.
  const int32_t time = readS16(track, at);
  const int32_t ops = static_cast<int8_t>(readByteAt(track, at + 2));
  Targets targets;
  runOps(track, at + 3, ops, time, now, kind, subject, targets);
  // The reset has dropped the tables, so neither pos nor track may be used from here on.
  if (tickEnded) return false;
  if (time <= now) {
    // Past the key frame: its end is where its ops end.
    int32_t next = at + 3;
    // runOps advances only its own copy of the position, so the lengths are walked again here. A
    // key frame with one op of 4 argument bytes takes 3 + 1 + 4 = 8 bytes.
    for (int32_t o = 0; o < ops && next < end; ++o) next += 1 + cutscenecode::argLength(readByteAt(track, next));
    IntArray::set(pos, t, next > end ? end : next);
  }
  const bool alive = IntArray::get(pos, t) < end;
  // Runs even when the offset has just reached the end, so the last key frame still brings its
  // subject onto the target.
  moveTowards(targets, time, now, kind, subject);
  return alive;
}

}  // namespace

void cGame::updateCutscenes() {
  cameraStepX = 0;
  cameraStepY = 0;
  // Raising cutsceneSkip does not stop a scene here: its tracks keep ticking, but command 105
  // opens no dialogue and no follow-up starts at the end.
  if (cutsceneSkippable != 0 && isKeyPressed(GK_SOFT_RIGHT)) cutsceneSkip = 1;
  tickEnded = false;
  ShortArray* states = cutsceneStates;
  if (!states) return;
  for (int32_t c = 0; c < states->length; ++c) {
    const int32_t now = ShortArray::get(states, c);
    // A negative state marks a scene that is not running.
    if (now < 0) continue;
    // The advanced tick is stored before the tracks run, so a state changed by one of their ops is
    // not overwritten afterwards. The tracks themselves work with the old value.
    ShortArray::set(states, c, static_cast<int16_t>(now + 1));
    ObjectArray* tracks = static_cast<ObjectArray*>(ObjectArray::get(cutsceneTracks, c));
    const int32_t count = tracks ? int32_t{tracks->length} : 0;
    bool alive = false;
    for (int32_t t = 0; t < count; ++t) {
      // Each track gets its tick even when an earlier one has already kept the scene alive.
      if (tickTrack(c, t, now)) alive = true;
      if (tickEnded) return;
    }
    if (alive) continue;
    endCutscene(c);
    if (cutsceneFollowUp >= 0 && cutsceneSkip == 0) {
      // The follow-up is used up as it starts: a follow-up that sets none of
      // its own would otherwise start itself again at its end, for ever.
      const int32_t next = cutsceneFollowUp;
      cutsceneFollowUp = -1;
      startCutscene(next, true, true);
      cgame::rewindCutscene(c);
    }
    // If the state table was replaced on the way, the loop's pointer is out of date and the
    // remaining scenes wait for the next tick.
    if (cutsceneStates != states) return;
  }
}

int32_t cGame::runCutsceneCommand(int32_t op, ByteArray* track, int32_t pos, int32_t now, int32_t time,
                                  cActor* actor) {
  const int32_t length = cutscenecode::argLength(op);
  // The tick must match exactly. The argument length is returned even when the command does not
  // run.
  if (now != time || !track) return length;
  auto s16at = [&](int32_t k) { return readS16(track, pos + k); };
  auto byteAt = [&](int32_t k) { return readByteAt(track, pos + k); };
  switch (op) {
    case 100:
      if (cActor* target = findActorById(s16at(0))) cActor::applyScriptCommand(target, s16at(2), s16at(4));
      break;
    case 101:
      // -2 works as a one-time block: it makes this command set -1, meaning no follow-up, and the
      // next 101 is looked up as usual.
      cutsceneFollowUp = cutsceneFollowUp == -2 ? -1 : findCutscene(s16at(0));
      break;
    case 102: {
      const int32_t sound = s16at(0);
      if (sound < 0) break;
      // Numbers 0-20 are played as music and higher ones as effects; a negative number plays
      // nothing.
      if (sound <= kLastMusic)
        playMusic(sound, s16at(2));
      else
        playSfx(sound, s16at(2));
      break;
    }
    case 103:
      cutsceneMark = true;
      break;
    case 104:
      shakeCamera(s16at(0), 1);
      break;
    case 105: {
      if (cutsceneSkip != 0) break;
      IntArray* packs = levelTextPacks;
      // -1 stands for a level without a text pack entry.
      const int32_t pack = packs && level >= 0 && level < packs->length ? IntArray::get(packs, level) : -1;
      // The state changes only once the lines are loaded, so a failed load leaves the game running
      // without a dialogue.
      if (!loadNumberedTextLines(0, pack, s16at(2), s16at(4))) break;
      if (IntArray* d = dialogueState) {
        IntArray::set(d, 0, 0);
        IntArray::set(d, 1, 0);
      }
      // Tested before switchState replaces the current state.
      if (gameState == GS_LEVEL_LOADING) resumeMusic();
      freezeAnimations = true;
      clearKeys();
      switchState(GS_DIALOGUE, "cut-scene dialogue");
      break;
    }
    case 111:
      // Replaces the whole flag word, where the From ops change only the bits in their mask.
      if (actor) actor->flags = cutscenecode::s32(reinterpret_cast<const uint8_t*>(track->elements()) + pos);
      break;
    case 112:
      if (!actor) break;
      // Mode 0 hides the actor and clears always-active, mode 1 only unhides it, and mode 2
      // unhides it and sets always-active.
      switch (s16at(0)) {
        case 0:
          actor->flags = (actor->flags & ~cActor::kFlagAlwaysActive) | cActor::kFlagHidden;
          break;
        case 1:
          actor->flags &= ~cActor::kFlagHidden;
          break;
        case 2:
          actor->flags = (actor->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
          break;
        default:
          break;
      }
      break;
    case 113: {
      if (!actor) break;
      const int32_t index = byteAt(0);
      ShortArray* params = actor->params;
      // The index is a signed byte, so a stored value above 127 arrives negative and is rejected
      // here too.
      if (!params || index < 0 || index >= params->length) {
        Log::print("cGame::runCutsceneCommand: command 113 names parameter %d of an actor with %d; skipped",
                   index, params ? int32_t{params->length} : 0);
        break;
      }
      ShortArray::set(params, index, static_cast<int16_t>(readS16(track, pos + 1)));
      break;
    }
    case 114:
      if (actor) cActor::sendEvent(actor, s16at(0), s16at(2), s16at(4), actor);
      break;
    case 115:
      if (!actor) break;
      // 0 stops both axes, 1 only the horizontal and 2 only the vertical.
      switch (byteAt(0)) {
        case 0:
          actor->vx = 0;
          actor->vy = 0;
          break;
        case 1:
          actor->vx = 0;
          break;
        case 2:
          actor->vy = 0;
          break;
        default:
          break;
      }
      break;
    case 116:
      hudVisible = byteAt(0) != 0;
      break;
    case 117:
      cutsceneMark117 = true;
      break;
    case 118:
      // The sense is the reverse of command 116: here a 0 byte shows the bar, there it hides the
      // HUD.
      cActor::rivalBarShown = byteAt(0) == 0 ? 1 : 0;
      break;
    default:
      break;
  }
  return length;
}

void cGame::runScriptEvent(int32_t a1, int32_t a2, int32_t a3, int32_t count) {
  (void)a3;
  // Events with one or three arguments are ignored, so a2 is present in every case below.
  if (count != 2) return;
  switch (a1) {
    case 0:
      letterboxTarget = 240;
      break;
    case 1:
      letterboxTarget = 100;
      break;
    case 2:
      letterboxTarget = 0;
      break;
    case 3:
      levelWon();
      break;
    case 4:
      powerGaugeShown = 1;
      break;
    case 5:
      storyCrawl = 1;
      storyCrawlSpeed = a2;
      break;
    case 6:
    case 7:
      fadeDone = false;
      // Event 6 uses direction 0, the same as storyCompleted, and event 7 uses direction 1; a2 is
      // the length in frames.
      fadeDirection = a1 == 6 ? 0 : 1;
      fadeFrames = a2;
      break;
    case 8:
      // A time trial goes to the results without resetting the level, so the tick carries on;
      // storyCompleted resets it and ends the tick.
      if (gameMode == GAME_MODE_TIME_TRIAL)
        levelWon();
      else
        storyCompleted();
      break;
    default:
      break;
  }
}
