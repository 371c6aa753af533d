// arrowclash_examples: the app with the engine demos, for the window tests.

#include "app/app.h"
#include "examples/showcase.h"

namespace {
constexpr std::string_view kScenes[] = {ac::kShowcaseScene};
}  // namespace

int main(int argc, char** argv) { return ac::RunApp(argc, argv, {ac::RegisterShowcase, ac::kShowcaseScene, kScenes}); }
