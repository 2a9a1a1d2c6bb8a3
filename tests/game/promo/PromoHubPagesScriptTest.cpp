// The promotion screen's pages on the demo data against their committed
// frame hashes (tests/game/scripts/promo-pages.km): a title page with its
// link button dark and lit, the catalogue lit and dark, a list page at two
// swings of the page arrows.
#include <gtest/gtest.h>

#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using PromoHubPagesScript = LevelTest;

TEST_F(PromoHubPagesScript, TheTitleCatalogueAndListPagesGiveTheirCommittedHashes) {
  expectCommittedHashes(h, "promo-pages", 400, {362, 365, 385, 388, 395, 398});
}

}  // namespace
}  // namespace gametest
