#pragma once

// A private X server for the tests and benchmarks that open a window: Xvfb on
// a display number it picks itself (-displayfd), so parallel runs never
// collide. DISPLAY is set for this process (and children) while it lives.

#include <memory>
#include <string>

namespace ac::test {

class Xvfb {
public:
    explicit Xvfb(int width = 1280, int height = 720);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"
    const std::string& error() const { return error_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string error_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

// For programs that can use any display: nothing when DISPLAY is set, else a
// private server (check its ok()).
std::unique_ptr<Xvfb> XvfbUnlessDisplay(int width = 1280, int height = 720);

}  // namespace ac::test
