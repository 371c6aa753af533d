// The desktop build plays in SDL's window. In a file of its own, so a program
// that links this backend for its parts and another for its window takes the
// window from the one the build names (ARROWCLASH_WINDOW_BACKEND).

#include "platform/sdl/sdl_backend.h"

namespace ac {

std::unique_ptr<Backend> MakeWindowBackend(std::string* why) { return MakeSdlBackend({}, why); }

}  // namespace ac
