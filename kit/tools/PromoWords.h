// The promotion screen's reference words (PromoHub's rows of the game's word
// map) as collector roots. The game declares them with the rest of its word
// map, which kmkit does not link: the commands that run the screen's reader
// declare them before their runtime starts.
#pragma once

#include <string_view>

#include "game/promo/PromoHub.h"
#include "runtime/core/StaticClass.h"

namespace kit::tools {

inline void declarePromoReferenceWords() {
#define KM_PROMO_REFERENCE(cls, name, word, kind, type) \
  if (std::string_view(#kind) == "Ref") StaticClass::declareReferenceWords({word});
  KM_WORDS_PromoHub(KM_PROMO_REFERENCE) KM_WORDS_PromoHubDriver(KM_PROMO_REFERENCE)
      KM_WORDS_PromoHubResources(KM_PROMO_REFERENCE) KM_WORDS_PromoHubPaint(KM_PROMO_REFERENCE)
#undef KM_PROMO_REFERENCE
}

}  // namespace kit::tools
