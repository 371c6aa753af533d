#include "playback/test_play.h"

#include "platform/core/scene.h"
#include "platform/engine/engine.h"

#include <algorithm>

namespace ac {

void TestPlay::Begin(TestPlayRequest request) {
    request_ = std::move(request);
    loadsBefore_ = scenes().history().size();
}

const TestPlayRequest* TestPlay::current() {
    if (!request_) return nullptr;
    // Only the play scene may have loaded since: a way out to any other
    // scene (the song list, the menus) ended the test.
    const auto& loads = scenes().history();
    const auto since = loads.begin() + static_cast<std::ptrdiff_t>(std::min(loadsBefore_, loads.size()));
    if (std::any_of(since, loads.end(), [](const auto& load) { return load.name != request_->playScene; })) {
        request_.reset();
        return nullptr;
    }
    return &*request_;
}

}  // namespace ac
