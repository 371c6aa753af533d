#pragma once
// Sections of the run report about the way around the match: the scenes
// loaded, the store at exit and the advertisements.

#include <nlohmann/json_fwd.hpp>

namespace ac {

class Engine;

// [["Splash", 0.0], ["HomeScene", 4.01], ...]: every scene in load order with
// the (simulated) time of its load.
nlohmann::json ScenesSection(Engine& engine);
// {"play": 3, "nextscene": "SongScene", ...}: every stored key with its value.
nlohmann::json StoreSection(Engine& engine);
// {"initialized": true, "interstitials": n, "rewarded_completed": n,
//  "rewarded_skipped": n, "failures": n}
nlohmann::json AdsSection(Engine& engine);

// Offers all three to the run report under "scenes", "store" and "ads".
void OfferFlowSections(Engine& engine);

}  // namespace ac
