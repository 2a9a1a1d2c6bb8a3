// cActor: one game object of a level (runtime class 128): the hero, enemies,
// projectiles, pickups, trigger zones, platforms, mechanisms, icons and
// effects. Its type (ActorType_2010) selects behaviour, painting and
// collision rules; its current animation is also the state of the hero and
// of most mechanisms. Positions and speeds are 24.8 fixed point (256 = one
// pixel, speeds per 66 ms frame); each position exists as the fixed-point
// value (fx, fy, fz) and its pixel copy (x, y, z), and code may write the
// pixel copy alone: the physics step takes it up. Boxes are int[4] {left,
// top, right, bottom} in level pixels, edges inclusive.
//
// It implements the constant interfaces ActorType_2010 and DEF (their names
// are its own: cActor::HERO, cActor::SCREEN_HEIGHT); its statics are the
// rows of the word map (GameWords.h: cActor::pathList, ...); its operations
// are static functions that take the actor first, one file per family:
//
//   cActor.cpp             construction, getInterface
//   cActorStaticInit.cpp   the class statics and tables (start-up order 8)
//   cActorPredicates.cpp   animation sets, distances, ranges, the death
//                          test, damage, the cut-scene command, the path
//                          crossing, and the helpers nothing calls
//   cActorPainters.cpp     the painters of the rope and the dropped pickup
//   cActorSpawn.cpp        spawning, children, the impact-effect pool
//   cActorInit.cpp         the set-up from level parameters
//   cActorAnimation.cpp    animation changes, knock-back, AI state, the
//                          animation step, release, links
//   cActorFields.cpp       the fields by name (the frame harness reads them)
//   cActorPhysics.cpp      the physics step, steering, the boxes, overlap,
//                          the activity test, snapping, the hold meter
//   cActorTiles.cpp        tile collision: depths, sampling, resolution,
//                          dropping, landing, the probe statics
//   cActorPaths.cpp        the level path readers and probes, linked routes
//   cActorEffects.cpp      effects, the attached icon, the probe-point test
//   cActorPaint.cpp        painting: the visibility rules, the per-type
//                          dispatch, the common painter, the ground shadow,
//                          the health bar, the keyed pixel read
//   cActorPaintEnemies.cpp the painters of the enemies and bosses
//   cActorPaintHero.cpp    the hero's painter
//   cActorPaintMechanisms.cpp  the painters of the mechanisms
//   cActorContact.cpp      contact: solids, the blocked-behind test, the
//                          platform's side push, the snap of the hero
//   hero/cGameHeroFlight.cpp  the hero's jumps, flights and landings
//   hero/cActorHeroPaths.cpp  the level paths: catching and riding them
//   hero/cActorHeroFocus.cpp  the hero's camera focus, the aim-target search,
//                          the power walks' edge stop
//   hero/cActorHeroProjectiles.cpp  shooting: the aim, the bolt, its
//                          rotated image
//   hero/cActorHeroLedges.cpp  ledges, edges and climbing: the ledge
//                          searches, hanging, vaulting, the climbing wall
//   hero/cGameHeroWalls.cpp  walls: the hop, stop, slide and kick, the
//                          flight's wall contact, the two walls
//   hero/cActorHeroRails.cpp  rails and poles: the rail jumps and glide,
//                          the pole's lean and leap
//   hero/cActorHeroBeam.cpp  the beam's walk and balance
//   hero/cActorHeroPushing.cpp  the kick of a crate, the hold of a push block
//   hero/HeroServices.cpp  the hero's operations (hero/HeroServices.h)
//   hero/cActorQuickTime.cpp  the quick-time finisher, the mash meter
//   hero/cActorEvents.cpp  the actor events (hero/ActorEvent.h), the hero's
//                          death check, low-health and idle reactions
//   enemies/cActorEnemyDamage.cpp  enemy damage, hit effects, kills, drops
//   enemies/cActorCombatHelpers.cpp  facing, gaps, zones, strikes, who
//                          gives way, the finisher offer
//   enemies/cActorGroundSensing.cpp  the walking enemies' sensing: slopes,
//                          sight, the gap, room behind
//   enemies/               the enemies' and bosses' behaviours by type
//                          (enemies/EnemyServices.h)
//   mechanisms/            the mechanisms' behaviours by type, the platform
//                          contact, the trigger zones and the trigger
//                          action, the checkpoint record
//                          (mechanisms/MechanismServices.h, CheckpointRecord.h)
//
// The actor lists, display lists and snapshots are the canvas's
// (cGameActors.h).
#pragma once

#include <cstdint>

#include "game/actors/ActorType_2010.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/actors/enemies/EnemyServices.h"
#include "game/actors/hero/HeroServices.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/DEF.h"
#include "game/flow/GameWords.h"
#include "runtime/core/Array.h"
#include "runtime/core/Object.h"

class cSprite;
class javax_microedition_lcdui_Image;

// The fields in declaration order: X(field, kind). Kinds: Int (int), Bool
// (boolean, 0/1), Long (long), and the references Ints (int[]), Shorts
// (short[]), Longs (long[]), Bools (boolean[]), Objects (Object[]), Sprite
// (cSprite) and Actor (cActor). The initial values that are not 0, false or
// null are set by cActor::init.
#define KM_ACTOR_FIELDS(X)                                                             \
  X(fx, Int)            /* x, 24.8 */                                                  \
  X(fy, Int)            /* y, 24.8 (positive = down) */                                \
  X(fz, Int)            /* depth, 24.8 (auto-scroll levels) */                         \
  X(flags, Int)         /* flag bits (kFlag...); level parameter 6 */                  \
  X(prevAnim, Int)      /* -1: the animation before the last change (never 24) */      \
  X(nextAnim, Int)      /* -1: the animation queued to follow (hero combos) */         \
  X(anim, Int)          /* -1: the current animation */                                \
  X(frame, Int)         /* the current animation frame */                              \
  X(frameTimer, Int)    /* steps in the current frame; negative stops the animation */ \
  X(animTicks, Int)     /* steps since the animation was set */                        \
  X(collisionBox, Ints) /* body box, frame rectangle 0 */                              \
  X(attackBox, Ints)    /* strike box, frame rectangle 1 */                            \
  X(frameBox, Ints)     /* painted bounds of the frame */                              \
  X(boxesDirty, Bool)   /* set by every animation change */                            \
  X(animEnded, Bool)    /* for one step after the animation wrapped */                 \
  X(sprite, Sprite)     /* the handle of the type's sprite slot */                     \
  X(child, Actor)       /* attached child (type 7 icon or effect) */                   \
  X(linked, Actor)      /* linked actor, resolved from linkedId */                     \
  X(vx, Int)            /* speeds, 24.8 per frame */                                   \
  X(vy, Int)                                                                           \
  X(vz, Int)                                                                           \
  X(ax, Int) /* one-frame accelerations, 24.8 */                                       \
  X(ay, Int)                                                                           \
  X(az, Int)                                                                           \
  X(x, Int) /* pixel copies of the position */                                         \
  X(y, Int)                                                                            \
  X(z, Int)            /* also the draw depth */                                       \
  X(objectIndex, Int)  /* the level object it came from; -98: made at run time */      \
  X(params, Shorts)    /* the level parameters it was made from */                     \
  X(refs, Objects)     /* per-type related actors */                                   \
  X(data, Ints)        /* per-type values; element 0 is read by other actors */        \
  X(timeStamps, Longs) /* per-type time stamps, ms; alias stamp */                     \
  X(switches, Bools)   /* per-type flags */                                            \
  X(pathIndex, Int)    /* -1: the level path it moves on */                            \
  X(pathSegment, Int)                                                                  \
  X(pathX, Int) /* position along the path, 24.8 */                                    \
  X(pathY, Int)                                                                        \
  X(pathForward, Bool)                                                                 \
  X(pathSpeed, Int)                                                                    \
  X(facing, Bool) /* 1 = facing left (mirrored) */                                     \
  X(id, Int)      /* level parameter 1; -1 for spawned actors */                       \
  X(type, Int)                                                                         \
  X(layer, Int) /* draw layer: 100 most, 101 the hero */                               \
  X(sequenceId, Int)                                                                   \
  X(lastHealth, Int) /* health before the last damage */                               \
  X(health, Int)                                                                       \
  X(recentDamage, Int)                                                                 \
  X(timer, Int)                                                                        \
  X(freeze, Bool) /* the next update only clears it */                                 \
  X(value0, Int)  /* per-type set-up values (cActorInit.cpp) */                        \
  X(value1, Int)                                                                       \
  X(value2, Int)                                                                       \
  X(value3, Int)                                                                       \
  X(value4, Int)                                                                       \
  X(attachMode, Int) /* set-up value 5; the attach mode of type 7 */                   \
  X(linkedId, Int)                                                                     \
  X(value6, Int)                                                                       \
  X(spriteScale, Int) /* 100: percent, into the handle's scales */                     \
  X(scale, Int)       /* 100: the current paint scale */                               \
  X(targetScale, Int)                                                                  \
  X(shadowW, Int)      /* -1: the auto-scroll shadow, 24.8; -1 none */                 \
  X(shadowH, Int)      /* -1 */                                                        \
  X(shadowColour, Int) /* 0x5A000000 */                                                \
  X(standingOn, Actor) /* the platform it stands on */                                 \
  X(onGround, Bool)                                                                    \
  X(crateValue, Int) /* 1 */                                                           \
  X(walkFlagA, Bool)                                                                   \
  X(walkFlagB, Bool)                                                                   \
  X(walkValue, Int)                                                                    \
  X(walkFlagC, Bool)                                                                   \
  X(scriptValue, Int)                                                                  \
  X(carrying, Bool)     /* heroAttached: the hero stands on or hangs from it */        \
  X(platformMode, Int)                                                                 \
  X(hubIds, Ints)       /* new int[4] */                                               \
  X(hubActors, Objects) /* new Object[4]; hubLinks */                                  \
  X(hubArmLength, Int)  /* hubRadius */                                                \
  X(hubAngles, Ints) /* new int[4] */                                                  \
  X(hubMode, Int)    /* -1 */                                                          \
  X(hubState, Int)   /* -1; hubSpeed */                                                \
  X(hubTarget, Int)  /* -1; swingAmplitude */                                          \
  X(hubValue, Int)   /* -1; riderOffset */                                             \
  X(hubSign, Int)    /* 1; swingAccel */                                               \
  X(hubAngle, Int) /* swingSteps */                                                    \
  X(hubFlagA, Bool) /* true; hubIdle */                                                \
  X(hubFlagB, Bool) /* true; swingBack */                                              \
  X(hubFlagC, Bool) /* swingReceived */                                                \
  X(hubStep, Int)      /* 5; swingMaxSpeed */                                          \
  X(viewDistance, Int) /* 10: half screens from the view centre */                     \
  X(viewRange, Int)    /* 1: activity range in half screens */                         \
  X(aiState, Int)                                                                      \
  X(relayStart, Int)                                                                   \
  X(waitStart, Int)                                                                    \
  X(trapTimeA, Int)                                                                    \
  X(trapStamp, Long)                                                                   \
  X(trapTimeB, Int)                                                                    \
  X(trapValueA, Int)                                                                   \
  X(trapStampB, Long)                                                                  \
  X(trapFlag, Bool)                                                                    \
  X(grabFlagA, Bool)                                                                   \
  X(grabFlagB, Bool)                                                                   \
  X(grabValue, Int)                                                                    \
  X(eliteStamp, Long)  /* alias stunStart */                                           \
  X(eliteFlagA, Bool)  /* alias returningHome */                                       \
  X(eliteValueC, Int)  /* alias slideDistance */                                       \
  X(hitCount, Int)                                                                     \
  X(eliteFlagB, Bool)  /* alias touchingLift */                                        \
  X(eliteFlagC, Bool)  /* alias backingOff */                                          \
  X(eliteValueD, Int)  /* alias anchorX */                                             \
  X(eliteValueE, Int) /* -1; alias tiedObjectId */                                     \
  X(sinkValueA, Int)  /* -1 */                                                         \
  X(sinkValueB, Int)                                                                   \
  X(targetGap, Int)      /* sensing: px between the boxes, negative overlapping */    \
  X(targetInSight, Bool) /* sensing: the target is in the sight box */                \
  X(targetClose, Bool)   /* sensing: targetGap within the close distance */           \
  X(canAdvance, Bool)    /* sensing: room on the side away from the hero */          \
  X(killCounted, Bool) /* counted as a kill (cActor::countKill): each actor once */ \
  X(stateCounter, Int) /* the hero's per-state counter */

#define KM_ACTOR_CTYPE_Int int32_t
#define KM_ACTOR_CTYPE_Bool bool
#define KM_ACTOR_CTYPE_Long int64_t
#define KM_ACTOR_CTYPE_Ints IntArray*
#define KM_ACTOR_CTYPE_Shorts ShortArray*
#define KM_ACTOR_CTYPE_Longs Long64Array*
#define KM_ACTOR_CTYPE_Bools BoolArray*
#define KM_ACTOR_CTYPE_Objects ObjectArray*
#define KM_ACTOR_CTYPE_Sprite cSprite*
#define KM_ACTOR_CTYPE_Actor cActor*
#define KM_ACTOR_DECLARE_FIELD(name, kind) KM_ACTOR_CTYPE_##kind name;

class cActor : public Object,
               public cActorStatics,
               public ActorType_2010,
               public DEF,
               public cActorHeroServices,
               public cActorEnemyServices,
               public cActorMechanismServices {
  KM_CLASS(cActor, cid::cActor, Object)
  KM_REFS(cActor, collisionBox, attackBox, frameBox, sprite, child, linked, params, refs, data,
          timeStamps, switches, standingOn, hubIds, hubActors, hubAngles)

 public:
  using Graphics = javax_microedition_lcdui_Graphics;

  // ---- flag bits of cActor::flags ---------------------------------------------------------------
  static constexpr int32_t kFlagFacingLeft = 0x01;  // mirrors `facing`; the flip flag
  static constexpr int32_t kFlagAlwaysActive = 0x10;
  static constexpr int32_t kFlagHidden = 0x20;   // hidden, disabled: counts as dead
  static constexpr int32_t kFlagPaused = 0x40;   // the animation does not advance
  static constexpr int32_t kFlagNoPaint = 0x80;  // not painted
  static constexpr int32_t kFlagLinked = 0x100;  // another actor links to it

  static constexpr int32_t kRuntimeObject = -98;  // objectIndex of an actor made at run time
  static constexpr int32_t kTile = 48;            // tile size in pixels

  KM_ACTOR_FIELDS(KM_ACTOR_DECLARE_FIELD)

  // ---- construction (cActor.cpp) ----------------------------------------------------------------
  // The field initialiser: every field 0, false or null.
  void initFields();
  // The constructor: the field initialiser, then the initial values (three
  // hub arrays are made).
  void init();
  // Marker views for 125 (ActorType_2010) and 133 (DEF); null for any other
  // interface.
  void* getInterface(int32_t interfaceId) override;

  // ---- class statics (cActorStaticInit.cpp) -----------------------------------------------------
  static void staticInit();
  // Clears the checkpoint record's id (bytes 0 and 1 of cActor::checkpoint):
  // no checkpoint reached in the level that starts loading.
  static void clearCheckpointId();

  // ---- animation sets and predicates (cActorPredicates.cpp) -------------------------------------
  static bool isGuardAnim(int32_t anim);
  static bool isAirborneAnim(int32_t anim);
  static bool isFallAnim(int32_t anim);
  static bool isDeathAnim(cActor* actor, int32_t anim);  // the actor is not looked at
  static bool isEnemyDeadAnim(cActor* actor);
  static bool isSlopeTile(cActor* actor, int32_t value);
  static bool isSlopeSample();
  // animEnded; when set, first parks frame on the animation's last frame.
  static bool isAnimFinished(cActor* actor);
  static bool isBetween(int32_t a, int32_t b, int32_t c);
  static bool isNearRange(int32_t a, int32_t b, int32_t c, int32_t d);
  static bool isPointInRect(int32_t x, int32_t y, IntArray* rect);
  static bool boxesOverlapX(IntArray* a, IntArray* b);
  static int32_t approxDistance(int32_t dx, int32_t dy);
  static int32_t approxDistanceFast(int32_t a, int32_t b);
  static void setCameraLocks(int32_t lockX, int32_t lockY);
  static int32_t getScaledAnim(cActor* actor);
  static bool collidesWithMargin(int32_t ax, int32_t ay, int32_t pathIndex, int32_t segment,
                                 int32_t dx, int32_t dy);
  static bool lineCrossing(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                           int32_t g, int32_t h);
  static bool isDeadOrHidden(cActor* actor);
  static void takeDamage(cActor* actor, int32_t amount);
  static void applyScriptCommand(cActor* actor, int32_t command, int32_t value);

  // Helpers nothing in the game calls.
  // The 24.8 position with its pixel copies, and the same from pixels.
  static void setPositionFixed(cActor* actor, int32_t fx, int32_t fy);
  static void setPosition(cActor* actor, int32_t x, int32_t y);
  // y one pixel above the nearest horizontal tile edge, fy with it.
  static void snapToTileEdge(cActor* actor);
  // The hero is in animation 136, 194, 195 or 265.
  static bool isHeroInFinisherAnim();
  static void clearHeroInput();
  // The trigger zones' strobe display on (with its period) and off.
  static void startStrobe(int32_t period);
  static void stopStrobe();
  // (a << 8) / b on ints, and with the shift in 64 bits; b = 0 leaves an
  // ArithmeticException pending and answers 0.
  static int32_t divToFixed(int32_t a, int32_t b);
  static int32_t divToFixedWide(int32_t a, int32_t b);
  // The actor's depth no smaller than the hero's (z and fz).
  static void clampDepthToHero(cActor* actor);
  // Where segment `segment` of level path `path` keeps its length and its
  // property in the path's array.
  static int32_t pathLengthIndex(int32_t path, int32_t segment);
  static int32_t pathPropertyIndex(int32_t path, int32_t segment);
  static void resetPath(cActor* actor);
  // The boss health bar of an actor of type 118 (full at 300) or 119 (full
  // at 200); the same for cGame::bossBarActor.
  static void drawBossGauge(cActor* actor);
  static void drawKeptBossGauge();
  // Drops the attached child (released).
  static void releaseChild(cActor* actor);
  // cActor::activateTarget with -1 for the drop speed.
  static void activateTargetOf(cActor* actor, int32_t targetId, int32_t action);

  // ---- painters (cActorPainters.cpp) ------------------------------------------------------------
  static void paintRope(cActor* actor);
  static void paintDroppedPickup(cActor* actor);

  // ---- spawning and effects (cActorSpawn.cpp) ---------------------------------------------------
  static cActor* spawn(cActor* parent, int32_t type, int32_t spriteSlot, int32_t anim,
                       int32_t layer);
  // What spawn sets of a new actor: id -1, the type, the slot's sprite, the
  // animation, the layer, the parent's position (depth + 1) and facing.
  static void placeSpawned(cActor* actor, cActor* parent, int32_t type, int32_t spriteSlot,
                           int32_t anim, int32_t layer);
  static void attachChild(cActor* actor, int32_t anim, int32_t x, int32_t y);
  static void createEffectPool();
  static void spawnImpactEffect();
  static void updateEffectPool();
  static void paintEffectPool();
  static void clearEffectPool();

  // ---- set-up from level parameters (cActorInit.cpp) --------------------------------------------
  // Constructs the actor from the first n values of params (a record of
  // at least n values); an index its type reads at or beyond n reads 0 and
  // is logged.
  static void initFromParams(cActor* actor, int32_t n, ShortArray* params);
  // The sprite handle of the actor's type (none for a type outside 0-152
  // and for the types without a slot, each logged once).
  static cSprite* typeSprite(int32_t type);

  // ---- animation and AI state (cActorAnimation.cpp) ---------------------------------------------
  static void setAnim(cActor* actor, int32_t anim);
  static void setAnimCentred(cActor* actor, int32_t anim);
  static void setAnimOnFeet(cActor* actor, int32_t anim);
  static void setAnimAligned(cActor* actor, int32_t anim, int32_t align);
  static void knockBack(cActor* actor, int32_t speedY);
  static void setAIState(cActor* actor, int32_t state);
  static void setAIStateAnim(cActor* actor, int32_t state, int32_t anim);
  static void updateAnimation(cActor* actor);
  static void advanceAnimation(cActor* actor);
  static void release(cActor* actor);
  static void setLinked(cActor* actor, cActor* other);

  // ---- physics and boxes (cActorPhysics.cpp) ---------------------------------------------------
  // Snap alignment bits of snapToActor: one horizontal and one vertical
  // choice, the first that matches in this order.
  static constexpr int32_t SNAP_LEFT = 0x2;
  static constexpr int32_t SNAP_RIGHT = 0x8;
  static constexpr int32_t SNAP_HCENTRE = 0x4;
  static constexpr int32_t SNAP_TOP = 0x10;
  static constexpr int32_t SNAP_BOTTOM = 0x40;
  static constexpr int32_t SNAP_VCENTRE = 0x20;
  // One physics step: the pixel copies taken up (keeping the fractions),
  // the position moved by the speed, the speed by the acceleration, the
  // acceleration consumed.
  static void updatePhysics(cActor* actor);
  // Steers toward (targetX, targetY) (24.8) at `speed`; true once within
  // arriveDistance (a distance of 0 always counts as arrived).
  static bool moveTowards(cActor* actor, int32_t targetX, int32_t targetY, int32_t speed,
                          int32_t arriveDistance, bool useX, bool useY);
  // The three boxes from the current frame with the per-type rows; answers
  // the collision box (an attached icon in mode 1: a new box, its stored one
  // moved by its position). An actor without a sprite keeps the boxes it
  // has: the origin goes into them once, when they are made.
  static IntArray* updateBoxes(cActor* actor);
  // Overlap with shared edges; a point box overlaps nothing; a null or
  // short box writes constant string 106 to System.out and answers false.
  static bool rectsIntersect(IntArray* a, IntArray* b);
  // Whether the actor is active this frame; sets viewDistance.
  static bool isInView(cActor* actor);
  // The auto-scroll depth window of the actor's type (s + low < z < s + high).
  static bool isInDepthWindow(cActor* actor);
  // Places `moved` against the anchor's collision box (self, a and b unused).
  static void snapToActor(cActor* self, int32_t a, int32_t b, int32_t anchorAlign,
                          int32_t movedAlign, cActor* anchor, cActor* moved);
  // A solid tile (12 or more) one pixel ahead in the direction of vx: vx = 0.
  static bool isBlockedAhead(cActor* self, cActor* actor);
  // The key-hold meter (cActor::mashMeter): rises on a press of keyMask,
  // else falls (below 0 too); capped at full; whether it is full.
  static bool updateHoldMeterRaw(cActor* self, int32_t keyMask, int32_t full, int32_t rise,
                                 int32_t fall);
  // A new int[4]: {x, y, w, h} of rectangle rectIndex of a sprite frame
  // (zeros while the sprite is not loaded).
  static IntArray* getFrameRect(cActor* actor, int32_t frame, int32_t rectIndex);

  // ---- tile collision (cActorTiles.cpp) ---------------------------------------------------------
  // Depth of pixel (x, y) below its tile's ground line; sets onGround.
  static int32_t groundDepthAt(cActor* actor, int32_t x, int32_t y);
  static int32_t checkGroundAtCentre(cActor* actor);
  static void snapToGroundAtCentre(cActor* actor);
  // Fills the probe statics; answers the depth under the feet.
  static int32_t sampleTiles(cActor* actor);
  static void resolveTileCollision(cActor* actor, bool checkFloor);
  // Drops the actor onto the ground below it (not on auto-scroll levels).
  static void collideWithMap(cActor* actor);
  static void collideWithTiles(cActor* actor);
  // Whether the slope snap moved the actor.
  static bool snapToSlope(cActor* actor);
  static void pushOutOfCeiling(cActor* actor);
  static void pushOutOfFloor(cActor* actor);
  static void alignLeftToTile(cActor* actor);
  static void alignRightToTile(cActor* actor);
  static void raiseToCeiling(cActor* actor);
  static void dropToGround(cActor* actor);
  static bool landOnTiles(cActor* actor, int32_t threshold, int32_t aiState, int32_t anim);
  // riseOutOfTiles: the side-wall step.
  static bool pushOutOfWall(cActor* actor, int32_t threshold, int32_t aiState, int32_t anim,
                            bool fromLeft);
  // Nothing in the game calls these two.
  static int32_t groundDepthUnderFeet(cActor* actor);
  static bool landOnGround(cActor* actor);

  // ---- level paths and linked routes (cActorPaths.cpp) --------------------------------------
  // The readers answer 0 (select: nothing) for a negative index, and, with
  // a log line, for a path at or past pathCount or a segment at or past the
  // path's segment count.
  static int32_t getPathTableValue(int32_t path);
  // Path `path` when it is one of the built paths: null for a negative
  // index, and with a line of the log naming `who` for one at or past
  // pathCount.
  static IntArray* pathAt(int32_t path, const char* who);
  static int32_t getPathValue(int32_t path, int32_t segment);
  static void selectPathSegment(int32_t path, int32_t segment);
  static bool probePathObject(cActor* actor, int32_t path, int32_t segment, int32_t dx, int32_t dy,
                              bool keepSense);
  static bool testPathObjectBelow(cActor* actor, int32_t path, int32_t segment);
  // One frame along the linked route; true at the route's end, at a closed
  // gate, or (stopAtNode) at each node. A node without a data array is an
  // open gate; a mover without a linked node has ended its route.
  static bool moveToLinkedEx(cActor* mover, bool useX, bool useY, bool stopAtNode,
                             bool ignoreGate);
  static bool moveToLinked(cActor* mover, bool useX, bool useY);

  // ---- the framework's own behaviours (cActorEffects.cpp) -----------------------------------
  static void updateEffect(cActor* actor);       // type 3
  static void updateDeathEffect(cActor* actor);  // type 97
  static void updateAttachedIcon(cActor* icon);  // type 7
  // One of the three probe points in data[8..13] lies in rect (edges
  // included); false unless data has 14 elements or more.
  static bool isProbeInRect(cActor* actor, IntArray* rect);
  static void refreshHeroFocus(cActor* actor);

  // ---- painting (cActorPaint.cpp) ---------------------------------------------------------------
  // Paints one actor of the display lists on cActor::paintGraphics and
  // advances its animation (the visibility rules, the per-type preparation,
  // the common painter or the per-type painters).
  static void paint(cActor* actor);
  // The per-type painters, then the animation step (not for types -2, 87
  // and 119, nor for a lift out of view).
  static void paintByType(cActor* actor);
  // The common painter: the current animation frame with the scale easing
  // (ordinary levels) or the perspective and the shadow (auto-scroll
  // levels); camX, camY the camera.
  static void paintSprite(cActor* actor, int32_t camX, int32_t camY);
  // paintSprite with the current camera (nothing in the game calls it).
  static void paintWithCamera(cActor* actor);
  // The ground shadow under the hero and under the rival boss's falling
  // objects: clipped at ledges and platform edges.
  static void paintGroundShadow(cActor* actor);
  // The framed health bar; -1 for x, y, width or height takes the default
  // 310, screen height - 30, 180, 5.
  static void drawHealthBar(cActor* actor, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t maxHealth);
  // The image's pixels into rgb (Image::getRGB), each value equal to
  // keyColour cleared to 0; the clearing walks rgb from element 0 with
  // width as the row length, whatever offset and scanLength are.
  static void getRGBWithKey(javax_microedition_lcdui_Image* image, IntArray* rgb, int32_t offset,
                            int32_t scanLength, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t keyColour);
  // The slow-down rule of the trigger zones: while cActor::strobeActive is
  // set, the animation of every type but 7 steps only on frames whose
  // cGame::stateFrames is a multiple of cActor::strobePeriod.
  static bool isAnimHeldBySlowdown(cActor* actor);

  // ---- the painters of the enemies and bosses (cActorPaintEnemies.cpp) --------------------------
  // Each chooses the palette and module mapping from the enemy's state,
  // paints it and draws its gauges and hint icons over the scene.
  static void paintSoldier(cActor* actor);  // types 85 and 110
  static void paintWeakSoldier(cActor* actor);
  static void paintPatrolSoldier(cActor* actor);
  static void paintGrabberEnemy(cActor* actor);
  static void paintHeavySoldier(cActor* actor);
  static void paintEliteSoldier(cActor* actor);
  static void paintRivalRunner(cActor* actor);  // type 118 on every level but 6
  // The rival runner's small health bar (full at 200), kept on the screen.
  static void drawHealthBarAbove(cActor* actor);
  // Type 118 on level 6: its gauges, extra part, clones and falling objects.
  static void paintRivalBoss(cActor* actor);
  // Type 119: its aura, satellites and the actor it drives.
  static void paintBoss(cActor* actor);
  // The projectile's rotated image at screen (x, y) plus its offset.
  static void paintProjectile(cActor* actor, int32_t x, int32_t y);

  // ---- the hero's painter (cActorPaintHero.cpp) ------------------------------------------------
  // The costume's look (worn at health 30 and below), the power glow, the
  // overlays, the hold and swing meters, the launch slider, the shadow.
  static void paintHero(cActor* actor);

  // ---- the painters of the mechanisms (cActorPaintMechanisms.cpp) ------------------------------
  // The chaser by its variant (level parameter 10): a tiled row, a mirrored
  // pair at its origin or at its collision box's right edge.
  static void paintChaser(cActor* actor);
  static void paintTiledRow(cActor* actor);
  static void paintMirroredPair(cActor* actor);
  static void paintMirroredPairAtRight(cActor* actor);
  // The hub over its four arms; one arm of links from the hub's centre.
  static void paintRotationHub(cActor* actor);
  static void paintHubArm(cActor* hub, int32_t length, int32_t angleDegrees);
  // The hook carrier under its chain from the anchor (level parameter 9).
  static void paintHookCarrier(cActor* actor);
  // The periodic trap with its floor spot (blinking while it warns).
  static void paintPeriodicTrap(cActor* actor);
  static void paintSpotEllipse(cActor* actor, int32_t argb);
  // The counterweight lift over the chains of its two weights.
  static void paintCounterweightLift(cActor* actor);

  // ---- contact between actors (cActorContact.cpp) -----------------------------------------------
  // Keeps the hero out of the solid's collision box for this frame: a hero
  // walking into it stops flush; otherwise the solid gives way
  // (yieldToHero) or the hero is put one pixel clear (blockHero). Both
  // boxes are updated afterwards.
  static void actAsSolid(cActor* solid, bool yieldToHero, bool blockHero);
  // actAsSolid(solid, true, true) when flag, else (solid, false, true).
  static void actAsSolidFlagged(cActor* solid, bool flag);
  // No room behind the actor: a wall tile (11 and up) one pixel beyond
  // distance on the side away from the hero (or the side it moves to), or
  // the arena bounds.
  static bool isBlockedBehind(cActor* actor, int32_t distance);
  // Pushes the hero sideways one pixel clear of the platform's box and
  // records the platform's edge in cActor::heroSqueezeBounds.
  static void pushHeroOut(cActor* platform);
  // snapToActor with the anchor as caller and target and the hero moved; a
  // and b are passed on (callers give 0).
  static void snapHeroToActor(cActor* anchor, int32_t a, int32_t b, int32_t anchorAlign,
                              int32_t heroAlign);

  // ---- the hero's ground states, its free space and its health (hero/cActorHeroControl.cpp,
  // hero/cActorHeroHealth.cpp) --------------------------------------------------------------
  // The standing and running steps of the ground control; false when the
  // hero had no ground and a fall was started.
  static bool idleHero(cActor* hero);
  static bool walkHero(cActor* hero);
  // The hero stands on a block whose neighbour on the facing side is no
  // ground, with no wall there.
  static bool isAtLedgeEdge(cActor* hero);
  // The wall flag of the side the hero moves to (not moving: faces).
  static bool hitsWall(cActor* hero);
  // Keys remembered during a flight (cActor::heroInput).
  static bool hasHeroInput(int32_t mask);
  static void bufferHeroInput();
  // Faces the way of a single pressed direction key.
  static void faceByPressedKeys(cActor* hero);
  // Narrows cActor::heroSqueezeBounds by each argument above 0.
  static void narrowHeroBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
  // A deadly tile (2) under the feet, at the head or at the position.
  static bool isOnDeathTile(cActor* hero);
  // Speeds and accelerations to 0: both axes, x only, y only.
  static void stopHero(cActor* hero);
  static void stopHeroX(cActor* hero);
  static void stopHeroY(cActor* hero);
  // Switches the hero (cGame::player) into power mode 1 or 2.
  static void setHeroPowerMode(int32_t mode);

  // ---- the quick-time finisher (hero/cActorQuickTime.cpp) ---------------------------------------
  // Starts a duel of `kind` (1-6) against `target` unless one runs past its
  // first step (then logged and dropped); a kind without steps is logged
  // and ends a duel still at its first step.
  static void startQuickTimeEvent(int32_t kind, cActor* target);
  // One frame of the running duel (the hero's update calls it while
  // cActor::quickTimeKind is not -1).
  static void updateQuickTimeEvent(cActor* hero);
  // Ends the duel: no kind, palettes 0, the spotlight off, the target's icon
  // dropped, the scene origin 0, the mash meter -1.
  static void endQuickTimeEvent();

  // ---- touch (cActorTouch.cpp) ------------------------------------------------------------------
  // The stylus on the actor's attached icon: within 80 (octagonal
  // distance) of the child's screen position less 32 on each axis; false
  // without a child. The quick-time finisher asks it while the stylus is
  // down.
  static bool isChildIconTouched(cActor* actor);

  // ---- actor events (hero/cActorEvents.cpp) ----------------------------------------------------
  // sendEvent (hero/HeroServices.h) delivers the events of ActorEvent.h.
  // True when the actor is dying or dead: health at 0 or below is set to 0
  // (recentDamage too) and the actor takes animation 186 unless it is dead
  // or hidden already.
  static bool checkHeroDeath(cActor* actor);
  // Health just fell from above 30 to 1..30 (not in animation 263): power
  // mode 0 takes animation 185, mode 1 animation 128, mode 2 nothing.
  static void setLowHealthAnim(cActor* actor);
  // The idle variant, animation 101 (not restarted).
  static void setIdleFidgetAnim(cActor* actor);
  static bool isIdleFidgetAnim(cActor* actor);

  // ---- the enemy combat helpers (enemies/cActorCombatHelpers.cpp) ------------------------------
  // Facing: an enemy's 1 looks toward larger x, the hero's 1 toward smaller
  // x, so equal flags face each other.
  // facing = 1 when the hero's (the other's) x is at or right of the actor's.
  static void faceHero(cActor* actor);
  static void faceActor(cActor* actor, cActor* other);
  // The hero looks toward the centre of the actor's collision box (true
  // either way at the centre itself).
  static bool isHeroFacing(cActor* actor);
  // targetGap: the horizontal gap between the actor's and the hero's
  // collision boxes (negative overlapping, 0 at equal x).
  static void measureHeroGap(cActor* actor);
  // x lies outside the zone of level parameters 2 + 10 to that + 11 (the
  // ends belong to the zone).
  static bool isOutsideZone(cActor* actor, int32_t x);
  // 128 when the boxes do not overlap, else the sides where b sticks out of
  // a: 16 left, 8 right, 4 top, 2 bottom (0: b inside a).
  static int32_t getOverlapSides(IntArray* a, IntArray* b);
  // A strike of the hero (the attack animations), or of `other` in
  // animation 2, whose attack box is not empty and meets the actor's
  // collision box; never on an actor without health.
  static bool isHitByHeroStrike(cActor* actor);
  static bool isHitByActorStrike(cActor* actor, cActor* other);
  // Whether the enemy gives way to the hero in actAsSolid (types 85, 130,
  // 136; every other type holds its ground).
  static bool yieldsToHero(cActor* actor);
  // Whether a finisher of `kind` (2, 3, 4: level parameter 8) may start
  // against the actor now. Any other kind answers false: the finisher
  // kinds a level may offer are 2, 3 and 4 (see offeredFinisherKind).
  static bool canStartFinisher(int32_t kind, cActor* actor);
  // Level parameter 8 as the finisher kind the actor offers: 2, 3 or 4, and
  // -1 (none) for any other value, which is logged once per actor.
  static int32_t offeredFinisherKind(cActor* actor);

  // ---- the walking enemies' sensing (enemies/cActorGroundSensing.cpp) ---------------------------
  // The other's collision box meets the sight box: the actor's box height,
  // from its left edge `distance` toward larger x (facing 1), or from left
  // - distance to the left edge (facing 0).
  static bool isInSight(cActor* actor, cActor* other, int32_t distance);
  // Once a frame before a walking enemy decides: the feet follow slope
  // tiles, then targetGap, targetInSight, targetClose and canAdvance for the
  // hero (senseHero) or for `target` (senseTarget: the back column 10 px
  // out, and a platform under the actor counts as ground).
  static void senseHero(cActor* actor, int32_t sight, int32_t close);
  static void senseTarget(cActor* actor, cActor* target, int32_t sight, int32_t close);

  // ---- enemy damage, death and drops (enemies/cActorEnemyDamage.cpp) ---------------------------
  // A hit on an enemy: health, the hurt or dying animation by type and
  // power mode, the hit effects and sounds, the kill.
  static void damageEnemy(cActor* actor, int32_t damage);
  // data[1]: hits less than 1500 ms apart in a row; timeStamps[0] the hit.
  static void countHitStreak(cActor* actor);
  // A hit effect (random animation 0-6), an impact effect, the hit sound.
  static void startDeathEffect(cActor* actor);
  // A type-97 effect of `slot` in `anim` at the actor, facing the hero;
  // `type` is not read.
  static void spawnDeathEffect(cActor* actor, int32_t type, int32_t slot, int32_t anim);
  // Health 0; the first time for this actor (whatever its id): one enemy
  // defeated (cGame::levelStats[0]) and its drops.
  static void countKill(cActor* actor);
  // The drop table of level parameters 17-22: up to three rolls of
  // (count, chance percent) pairs; a full actor list stops the rolls.
  static void spawnDrops(cActor* actor);

  // ---- the hero's jumping, falling and landing (hero/cGameHeroFlight.cpp) -----------------------
  // The jump start of the end-of-frame jump block: animation 15, the jump
  // sound, the direction from the keys (held, pressed or remembered), and
  // no sideways speed against a solid tile at head height.
  static void startHeroJump(cActor* hero);

  // ---- the hero's ledges, edges and climbing (hero/cActorHeroLedges.cpp) ------------------------
  // A ledge in front of the hero (with alsoBeyond also one a column further,
  // for a grab behind a falling hero) caught: the hero hangs from it (27).
  static bool grabLedge(cActor* hero, bool alsoBeyond);
  // Standing on (or just walking off) a ledge block with DOWN held: the hero
  // turns to it and climbs down to hang from its side (34).
  static bool climbDownToLedge(cActor* hero);
  // A ledge block in `column` whose top is near `row`, with free space
  // beside it, for the straight jump: the hero's x goes to its side and the
  // hero faces it.
  static bool findLedgeInColumn(cActor* hero, int32_t column, int32_t row);
  // findLedgeInColumn over the hero's column and two on each side, nearest
  // first (0, -1, +1, -2, +2).
  static bool findLedgeAbove(cActor* hero);
  // A wall of ledge blocks over the hero's full height in the column
  // `distance` beyond the one beside the box, with no thin wall (8) in
  // front of it.
  static bool isWallColumnAhead(cActor* hero, bool towardLeft, int32_t distance);
  // An airborne hero between climbable tiles (9) on both sides catches the
  // climbing wall (68).
  static bool grabClimbWall(cActor* hero);
  // One frame on the climbing wall (67-70).
  static void updateClimbing(cActor* hero);
  // The hero's step in the hanging, climbing-up, vaulting, climbing-down
  // and climbing-wall states (27-29, 31-34, 67-70, 153, 233); false for any
  // other animation.
  static bool updateLedgeState(cActor* hero);

  // ---- the runner hero of auto-scroll levels (hero/cActorRunnerHero.cpp) -----------------------
  // The frame itself is updateRunnerHero (hero/HeroServices.h). The scroll
  // line is cGame::scrollPos - 25600, 100 pixels behind the scroll position.
  // 199 below depth speed 512, 200 below 768, else 201.
  static void selectRunAnim(cActor* runner);
  // 197 ahead of the scroll line, 198 behind it, selectRunAnim on it.
  static void updateRunnerPace(cActor* runner);
  // The lane keys, UP (jump 212), DOWN (slide 215) and the sprint (220).
  static void updateRunnerControls(cActor* runner);
  // x speed +1280 while RIGHT is held, else -1280 while LEFT is held.
  static void steerByKeys(cActor* runner);
  // Clears the runner's statics and cGame::runnerPursuer: every level
  // (re)start, before the objects spawn.
  static void resetRunnerState();

  // ---- the hero's walls, rails, poles and beams (hero/cGameHeroWalls.cpp,
  // hero/cActorHeroRails.cpp, hero/cActorHeroBeam.cpp) ---------------------------------------
  // The wall contact of a flight state (the kick off a wall of 20 or 22, the
  // stop 8 at a wall of 22, the slide 5 at a wall of 20s); true when it
  // kicked and the flight handler ends.
  static bool touchWallInAir(cActor* hero);
  // The wall-slide step of animation 5, after the wall contact: the slide
  // speed, and the fall where the wall ends below the feet.
  static void slideDownWall(cActor* hero);
  // The rail jump from under a rail end (3 facing left, 5 facing right) by
  // the keys held, and by the keys pressed (also under a rail piece 4 by
  // '1' or '3'): the crouch 19 with the rail launch 54 queued; whether one
  // started (in 19 already only the launch is queued).
  static bool startRailJumpHeld(cActor* hero);
  static bool startRailJumpPressed(cActor* hero);
  // The end of the crouch 19 with 54 queued: the hero springs up to the
  // rail and glides along it (54).
  static void launchOntoRail(cActor* hero);
  // The step on a beam (34): walking 111 or standing 112, the balance and
  // its drift; true (the hero stays supported, also when it falls off).
  static bool walkBeam(cActor* hero);

  // ---- the hero's targeting and camera focus (hero/cActorHeroFocus.cpp) -------------------------
  // The camera request of the frame for the actor (the hero; nothing for
  // one dead or hidden): the enemy framed beside it, the focus x and y by
  // the locks, the one-frame overrides and the actor's state, the camera
  // bounds opened to the whole level. keepStill: the camera pans also while
  // the hero stands.
  static void updateHeroFocus(cActor* actor, bool keepStill);
  // The nearest actor of `types` in the display list on the side the aimer
  // faces from (x, y), in view, not hidden (a lever, 84, only in animation
  // 4 or 6 equal to its level parameter 7), within angleLimit (256ths of a
  // turn) of the horizontal as the shooter sees it (-1: any angle); none
  // when there is none.
  static cActor* findAimTarget(int32_t x, int32_t y, bool facingLeft, IntArray* types,
                               cActor* shooter, int32_t angleLimit);
  // The edge stop of the power-mode walks: keeps the hero's x speed for the
  // coming move, or sets it to 0 (keepOnPlatform: any move on a platform
  // is kept).
  static void checkHeroStep(cActor* hero, bool keepOnPlatform);
  // The boxes recomputed, onGround from the collision cell under the
  // actor's x one pixel below its box (above 9: ground); the cell's value.
  static int32_t checkGroundAtX(cActor* actor);

  // ---- projectiles and aiming (hero/cActorHeroProjectiles.cpp) ------------------------------------
  // Turns the shooter toward the target and sets its aiming (hero, not
  // firing: 169 + u), shooting (hero: 164 + u) or enemy (44 + u) animation
  // for the aim step u (-2 .. 2, 30 degrees each, up positive); a step
  // further off is refused (logged; the facing stays turned). Firing: the
  // new bolt (type -2, in the actor list, cActor::heroProjectile or
  // cActor::enemyProjectile) with its rotated image; else none.
  static cActor* fireProjectile(cActor* shooter, cActor* target, bool byHero, bool fire);
  // The projectile's current frame rotated by its angle (data[3]) about
  // (0, height / 2), with its offsets and size in data[4..7]; null (and
  // data untouched) when the frame cannot be rendered.
  static IntArray* buildRotatedFrameImage(cActor* projectile);

  // ---- the level paths: catching and riding them (hero/cActorHeroPaths.cpp) ---------------------
  // A path of n segments keeps its n + 1 points (24.8) from index 6, the
  // segment lengths from 8 + 2n and the segment properties from 8 + 3n.
  // The point probe: crossingPoint [0], [1] (and [2] for the attachment).
  //
  // The catch (collideWithPaths), the point along a segment
  // (getSegmentDirection) and the attachment probe (attachToPath) are the
  // hero's services (hero/HeroServices.h).
  //
  // Moves the riding actor `distance` (24.8, above 0) along its path,
  // onto the following segments (at most as many as the path has, and only
  // while some of the distance is left); leaving the path clears
  // cActor::heroOnPath.
  static void followPath(cActor* actor, int32_t distance);
  // False while (x, y) is on the segment; otherwise the next segment in the
  // direction of travel (round the ends with wrap) with its start point,
  // into crossingPoint [0], [1], [2]: true, or false when there is none.
  static bool nextPathSegment(int32_t x, int32_t y, int32_t path, int32_t segment, bool forward,
                              bool wrap);
  // (x, y) lies within the segment's extent on each axis the segment spans
  // by 2 pixels or more.
  static bool isOnSegment(int32_t x, int32_t y, int32_t path, int32_t segment);
  // Puts the actor on the path's end nearer to it: segment 0 forward from
  // the first point, or the last segment backward from the last point.
  static void attachToPathEnd(cActor* actor, int32_t path);
  // n, the path's segments (0 for a negative or unknown path).
  static int32_t getSegmentCount(int32_t path);
  // The segment's length, 24.8 (its octagonal estimate, no fraction).
  static int32_t getSegmentLength(int32_t path, int32_t segment);
  // 1 falling to the right, 2 rising to the right; 3 and 4 for a segment
  // whose property has bit 0x8000.
  static int32_t getSlopeKind(int32_t path, int32_t segment);

  // ---- the hero's attacks, combos and power modes (hero/cActorHeroAttacks.cpp,
  // hero/cActorHeroPowerModes.cpp) ---------------------------------------------------------------
  // The combo table (cActor::heroComboTable) holds three rows of n values:
  // the attack animation, the key mask that goes on from it, the follow-up
  // (-1: the combo ends).
  //
  // The attack start on an action press on the ground: the hero stops,
  // turns toward the enemies beside it (not while crouched) and takes the
  // first strike (97); the sound 57; the combo from its first entry.
  static void startHeroAttack(cActor* hero);
  // The air strike (194) of an action press in a fall.
  static void startAirStrike(cActor* hero);
  // The combo step: from entry cActor::comboStep, the first entry of the
  // hero's animation whose key mask was pressed this frame queues its
  // follow-up in nextAnim; true when the combo goes on (the child dropped),
  // false when nothing matched or the combo ends there (the step back to 0).
  static bool matchCombo(cActor* hero, IntArray* table);
  // A solid tile (above 9) under the box centre at the feet or within 25
  // pixels below them; one debug line with both tiles.
  static bool hasGroundBelow(cActor* hero);
  // The hero's step in the strike and recovery states (97-100, 136,
  // 149-152, 193-195, 265), the power modes (118-128, 162-173, 175), the
  // throw (182-184) and the key struggle (267, 268); false for any other
  // animation.
  static bool updateHeroAttackState(cActor* hero);
  // The power-mode, throw and struggle states of updateHeroAttackState
  // (hero/cActorHeroPowerModes.cpp); false for any other animation.
  static bool updateHeroPowerState(cActor* hero);
  // The aim of power mode 2's aiming states: the target chosen with its
  // icon, the shot on an action press.
  static void updateHeroAim(cActor* hero);

  // ---- the crank's reward, the carriers (mechanisms/cGameCrank.cpp,
  // mechanisms/cActorCarriers.cpp) ---------------------------------------------------------
  // The crank's reward: the pickups (type 106) it scatters by its colour,
  // its parameter 7 and the difficulty.
  static void scatterPickups(cActor* crank);
  // The carrier's linked actor has a linked actor whose data element 0 is
  // 1 (the route's switch is on); false when either is missing.
  static bool isLinkedSwitchOn(cActor* carrier);
  // moveToLinkedEx(carrier, useX, useY, stopAtNode, false): true on arrival.
  static bool moveToLinkedStep(cActor* carrier, bool useX, bool useY, bool stopAtNode);

  // ---- the hero held by objects (hero/cActorHeroHeld.cpp) ------------------------------------
  // The hero's step in the states the carriers, the crank, the grabber, the
  // patrol soldier's struggles and the mount creature put it in (79, 80,
  // 82-84, 157, 187-191, 234, 247, 248, 251-256, 258, 276); false for any
  // other animation.
  static bool updateHeroHeldState(cActor* hero);

  // ---- the hero on grab points, hang bars and swing targets (hero/cActorHeroSwing.cpp) ---------
  // The hero's step in the grab point's (48-51, 106), the hang bar's
  // (85-89, 138-140, 177, 178, 192) and the swing target's states (117,
  // 103-105); false for any other animation.
  static bool updateHeroSwingState(cActor* hero);

  // ---- the pickups (mechanisms/cActorPickups.cpp) ------------------------------------------------
  // The dropped pickup's contact: its box {x - 4, y - 4, x + 4, y}; on the
  // hero's box the reward (orb, health capped at cGame::heroMaxHealth, or
  // none for animation 2) with sound 30, then animation and state 3; true
  // when taken this frame.
  static bool collectDroppedPickup(cActor* pickup);

  // ---- the runner pursuer and the runner hazards (enemies/cActorRunnerPursuer.cpp,
  // mechanisms/cActorRunnerHazards.cpp) --------------------------------------------------------
  // The behaviours (types 19, 34, 41, 52, 54, 57, 61, 62) are the enemies' and
  // the mechanisms' services (EnemyServices.h, MechanismServices.h).
  //
  // The contact test of the runner hazards: false when b is missing; on
  // auto-scroll levels a's depth must lie within one frame's scroll ahead of
  // b's (0 < a z - b z <= cGame::scrollSpeed / 256); then the collision
  // boxes overlap (rectsIntersect).
  static bool isTouching(cActor* a, cActor* b);

  // ---- the hero at the crate and the push block (hero/cActorHeroPushing.cpp) ------------------
  // The hero's step in the crate's kick (156) and at the push block (229,
  // 231, 232); false for any other animation.
  static bool updateHeroPushState(cActor* hero);
};
