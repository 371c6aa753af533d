// arrowclash: the game.

#include "app/app.h"
#include "scenes/scenes.h"

int main(int argc, char** argv) { return ac::RunApp(argc, argv, {ac::RegisterScenes, ac::FirstScene()}); }
