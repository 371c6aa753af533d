#pragma once

// A small scene that exercises the frame loop until the game's own scenes
// arrive: a spinning marker moved on fixed steps, a routine ticking twice a
// second, and Escape to quit. It reports what ran under "demo".

namespace ac {

class Scene;

void BuildEngineDemo(Scene& scene);

}  // namespace ac
