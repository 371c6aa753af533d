/*
 * Holds the one process-wide pointer to the running World, through which the free functions reach
 * its services. Current() throws when none is set, while CurrentOrNull() lets callers test first.
 */
#include "platform/core/world.h"

#include <stdexcept>

namespace ac {

namespace {
World* gCurrent = nullptr;
}  // namespace

World& World::Current() {
    if (!gCurrent) throw std::logic_error("no Engine is running");
    return *gCurrent;
}

World* World::CurrentOrNull() { return gCurrent; }

void World::SetCurrent(World* world) { gCurrent = world; }

Time& time() { return World::Current().time(); }
SceneManager& scenes() { return World::Current().scenes(); }
Input& input() { return World::Current().input(); }
Mixer& audio() { return World::Current().audio(); }
UISystem& ui() { return World::Current().ui(); }

}  // namespace ac
