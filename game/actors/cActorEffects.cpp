// The framework's own behaviours: one-shot effects, the attached icon (a
// hint or effect that shows while the hero touches it and follows its
// linked actor), the probe-point test of projectiles, and the hero's focus
// refresh.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jsub;

namespace {

constexpr int32_t kProbeWords = 14;  // data[8..13]: three points
constexpr int32_t kIconRise = 160;
constexpr int32_t kSwingShift = 60;
constexpr int32_t kHintAnim = 49;

void finishEffect(cActor* actor) {
  if (!nullCheck(actor) || !actor->animEnded) return;
  cActor::isAnimFinished(actor);  // parks the frame on the last one
  cGame::removeActor(actor);
}

bool isSwingAnim(int32_t anim) { return anim == 55 || (anim >= 62 && anim <= 66); }

}  // namespace

void cActor::updateEffect(cActor* actor) { finishEffect(actor); }

void cActor::updateDeathEffect(cActor* actor) { finishEffect(actor); }

void cActor::updateAttachedIcon(cActor* icon) {
  if (!nullCheck(icon)) return;
  IntArray* box = updateBoxes(icon);
  if (box == nullptr) return;
  cActor* target = icon->linked;
  if (target == nullptr && icon->linkedId != -1) {
    icon->linked = cGame::findActorById(icon->linkedId);
    target = icon->linked;
  }
  if (target && target->type == PUSH_BLOCK) return;
  cActor* subject = target ? target : static_cast<cActor*>(cGame::player);
  if (subject == nullptr) return;
  if (rectsIntersect(subject->collisionBox, box)) {
    if (cActor* l = icon->linked) {
      icon->x = l->x;
      icon->y = jsub(l->y, kIconRise);
      if (l == cGame::player && isSwingAnim(l->anim))
        icon->x = jadd(icon->x, l->facing ? -kSwingShift : kSwingShift);
      if (l->child) {
        release(l->child);
        l->child = nullptr;
      }
    }
    icon->value3 = 1;
    icon->flags &= ~kFlagNoPaint;
    if (icon->anim == kHintAnim) actionHint = 1;
    if (icon->attachMode == 1 && icon->collisionBox && box != icon->collisionBox)
      for (int32_t i = 0; i < 4; ++i) IntArray::set(icon->collisionBox, i, IntArray::get(box, i));
  }
  if (icon->value3 == 1 && !rectsIntersect(subject->collisionBox, box) && icon->attachMode != 1 &&
      icon->attachMode != 2) {
    setLinked(icon, nullptr);
    cGame::removeActor(icon);
  }
}

bool cActor::isProbeInRect(cActor* actor, IntArray* rect) {
  if (!nullCheck(actor)) return false;
  IntArray* d = actor->data;
  // Only a data array with the three points is read.
  if (d == nullptr || d->length < kProbeWords) return false;
  for (int32_t i = 8; i < kProbeWords; i += 2)
    if (isPointInRect(IntArray::get(d, i), IntArray::get(d, i + 1), rect)) return true;
  return false;
}

void cActor::refreshHeroFocus(cActor* actor) { updateHeroFocus(actor, 0); }
