#include "app/flow_report.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/services/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/storage/run_report.h"
#include "platform/storage/store.h"

namespace ac {

nlohmann::json ScenesSection(Engine& engine) {
    nlohmann::json scenes = nlohmann::json::array();
    for (const auto& load : engine.scenes().history()) {
        // Milliseconds are plenty, and keep the figures readable.
        scenes.push_back({load.name, std::round(load.time * 1000.0) / 1000.0});
    }
    return scenes;
}

nlohmann::json StoreSection(Engine& engine) {
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : engine.store().values()) {
        std::visit([&, &k = key](const auto& v) { store[k] = v; }, value);
    }
    return store;
}

nlohmann::json AdsSection(Engine& engine) {
    const AdStats& s = engine.ads().stats();
    return {{"initialized", engine.ads().isInitialized()},
            {"interstitials", s.interstitialsShown},
            {"rewarded_completed", s.rewardedCompleted},
            {"rewarded_skipped", s.rewardedSkipped},
            {"failures", s.failures}};
}

void OfferFlowSections(Engine& engine) {
    RunReport& report = engine.report();
    report.Offer(&engine, "scenes", [&engine] { return ScenesSection(engine); });
    report.Offer(&engine, "store", [&engine] { return StoreSection(engine); });
    report.Offer(&engine, "ads", [&engine] { return AdsSection(engine); });
}

}  // namespace ac
