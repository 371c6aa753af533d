// Which links the window backend hands to the desktop's browser.

#include <gtest/gtest.h>

#include "platform/sdl/sdl_backend.h"

namespace ac {
namespace {

TEST(OpenURL, OnlyWebLinksGoToTheBrowser) {
    struct Case {
        const char* url;
        bool opened;
    };
    for (Case c : {Case{"https://arrowclash.example/store", true}, Case{"http://example.org/a?b=c#d", true},
                   Case{"HTTPS://EXAMPLE.ORG", true}, Case{"https://", false}, Case{"file:///etc/passwd", false},
                   Case{"javascript:alert(1)", false}, Case{"/usr/bin/xterm", false}, Case{"", false},
                   Case{"--help https://example.org", false}, Case{"https://example.org/a b", false},
                   Case{"https://example.org/\n--x", false}, Case{"ftp://example.org", false}}) {
        EXPECT_EQ(sdl::IsWebLink(c.url), c.opened) << c.url;
    }
}

}  // namespace
}  // namespace ac
