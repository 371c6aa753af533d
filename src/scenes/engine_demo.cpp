#include "scenes/engine_demo.h"

#include <nlohmann/json.hpp>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ac {

namespace {

class DemoSpinner : public BehaviourOf<DemoSpinner> {
 public:
  float DegreesPerSecond = 90.0f;
  float UnitsPerSecond = 1.0f;

  int fixedSteps = 0;
  int frames = 0;
  int ticks = 0;

 protected:
  void OnStart() override { StartRoutine(Tick()); }

  void OnFixedUpdate() override {
    ++fixedSteps;
    Vec3 p = transform().localPosition();
    p.x += UnitsPerSecond * time().fixedDeltaTime();
    if (p.x > 5.0f) p.x = -5.0f;
    transform().SetLocalPosition(p);
  }

  void OnUpdate() override {
    ++frames;
    Vec3 e = transform().localEulerAngles();
    e.z += DegreesPerSecond * time().deltaTime();
    transform().SetLocalEulerAngles(e);
    if (input().GetKeyDown(Key::Escape)) engine().RequestQuit();
  }

  void OnLateUpdate() override {
    auto& demo = engine().report()["demo"];
    demo["frames"] = frames;
    demo["fixedSteps"] = fixedSteps;
    demo["ticks"] = ticks;
    demo["x"] = transform().localPosition().x;
  }

 private:
  Routine Tick() {
    for (;;) {
      co_await Wait(0.5);
      ++ticks;
    }
  }
};

}  // namespace

void BuildEngineDemo(Scene& scene) {
  GameObject& marker = scene.CreateObject("Marker");
  auto spinner = marker.AddBehaviour<DemoSpinner>();
  spinner->DegreesPerSecond = 180.0f;
}

}  // namespace ac
