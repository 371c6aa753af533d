#pragma once
// What lives for the whole run: the ad wrapper with its manager, kept across
// loads, and the stored volume on the mixer. The splash sets them up; a run
// that starts in another scene (--scene) gets them in that one, so it holds
// what it would hold had it come through the menus.

namespace ac {

class Scene;

// The ad wrapper, its manager and the panels' posters, on objects of their own.
void AddAdServices(Scene& scene);

// Once the first scene of a run is built (and before its first frame): adds
// what that scene lacks of the above, a volume control included where it
// has none (it applies the stored volume, as every menu scene's does).
void StartRunIn(Scene& first);

}  // namespace ac
