// The mechanisms' seam: the table of the behaviours by type (each behaviour
// lives in the file of its family beside this one), and the kill trap's
// restamp on entering play.
#include "game/actors/mechanisms/MechanismServices.h"

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/lang/java_lang_System.h"

namespace mechanisms {

namespace {

// One row of the dispatch table. Behaviour is a plain function pointer, so a listed function has
// to be static and take the actor as its one argument.
struct TypeBehaviour {
  int32_t type;
  // Rows may share a function: 83 and 117 both run cGame::updateLift.
  Behaviour behaviour;
};

// The mechanism types and their behaviours, in type order.
constexpr TypeBehaviour kByType[] = {
    {1, &cActor::updateCheckpoint},
    {2, &cGame::updateTriggerZone},
    {4, &cActor::updateScriptObject},
    {9, &cActor::updateGrabPoint},
    {15, &cActor::updateSwingTarget},
    {19, &cActor::updateRunnerRadiusHazard},
    {20, &cActor::updatePickup},
    {21, &cGame::updatePushableCrate},
    {32, &cActor::updateCameraZone},
    {34, &cActor::updateRunnerTrigger},
    {41, &cActor::updateRunnerContactHazard},
    {42, &cGame::updatePowerPlatform},
    {47, &cGame::updateMovingPlatform},
    {52, &cActor::updateRunnerTimedHazard},
    {54, &cGame::updateRunnerBoxHazard},
    {57, &cActor::updateRunnerMovingHazard},
    {62, &cActor::updateRunnerJumpObstacle},
    {67, &cGame::updateTimedHazard},
    {81, &cActor::updateHookCarrier},
    {82, &cActor::updateStateRelay},
    {83, &cGame::updateLift},
    {84, &cGame::updateLever},
    {88, &cActor::updatePathGate},
    {92, &cGame::updateBreakable},
    {95, &cActor::updateHangBar},
    {98, &cGame::updateCrumblingPlatform},
    {99, &cActor::updateKillTrap},
    {101, &cActor::updateChaser},
    {102, &cGame::updateCrusherPlatform},
    {104, &cActor::updatePuzzleElement},
    {105, &cActor::updatePuzzleController},
    {106, &cActor::updateDroppedPickup},
    {107, &cActor::updateSpringboard},
    {109, &cActor::updateHangingCarrier},
    {112, &cGame::updateDoor},
    {113, &cActor::updateHintTrigger},
    {114, &cActor::updateBreakableWall},
    {116, &cGame::updateCrank},
    {117, &cGame::updateLift},
    {131, &cGame::updatePeriodicTrap},
    {133, &cGame::updatePushBlock},
    {134, &cGame::updateSwingingObstacle},
    {135, &cGame::updateCounterweightLift},
    {137, &cActor::updateBlockSwitch},
    {138, &cGame::updateRotationHub},
    {139, &cGame::updateSinkingSurface},
    {145, &cActor::updateCutsceneTrigger},
};

}  // namespace

// Scans the table from the top and returns the first match, so a second row for the same type
// would never be reached. The scan itself does not depend on the type order.
Behaviour behaviourOf(int32_t type) {
  for (const TypeBehaviour& t : kByType)
    if (t.type == type) return t.behaviour;
  // Type 3, for one, has no row and ends here; the caller has to test for null before calling the
  // result.
  return nullptr;
}

// Moves the start of the trap's cycle to now: with a stamp of 5000 and a clock at 65000, time
// measured from the stamp begins again at 0 instead of 60000.
void restampKillTrap() {
  Object* o = cActor::realTimeTrap;
  // realTimeTrap is held as a plain Object and may be null; the class test has to come before the
  // static_cast, which checks nothing itself.
  if (!o || !Class::instanceOf(o, cid::cActor)) return;
  cActor* trap = static_cast<cActor*>(o);
  // A stamp of 0 has to stay 0, or a trap that has not started would look as if it had.
  if (trap->trapStamp != 0) trap->trapStamp = java_lang_System::currentTimeMillis();
}

}  // namespace mechanisms
