// What the per-type painters of the hero, the enemies and the mechanisms
// share: a level parameter and a related actor read without faults, the
// hint icons of sprite slot 4, painting an actor through its own handle, and
// the once-per-start-up warnings of the painters.
#pragma once

#include <cstdint>

class cActor;

namespace actorpaint {

// Level parameter i of the actor; 0 when the actor has no such parameter.
int32_t levelParam(cActor* actor, int32_t i);
// refs[i] of the actor as an actor; null when unset or beyond its refs.
cActor* refAt(cActor* actor, int32_t i);
// Hint icon `anim` of sprite slot 4 at level (x, y), its frame looping with
// cGame::stateFrames; an icon animation without frames draws nothing (one
// log line).
void paintHintIcon(int32_t anim, int32_t x, int32_t y);
// The actor's handle paints (anim, frame) at its level position with its
// flags and the camera as hotspot.
void paintThroughHandle(cActor* actor);
// Writes the line (printf rules) once per start-up for each distinct `key`.
void warnOnce(const char* key, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Forgets the warnings given (the tests' start-up).
void resetWarnings();

}  // namespace actorpaint
