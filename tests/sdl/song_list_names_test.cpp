// Every title of the song list fits the row it is drawn in, on one line,
// as the window's fonts measure it (the longest names, "HOLLOW-ROAD" and
// "ZENITH-DRIVE", used to wrap onto a second line).

#include <gtest/gtest.h>

#include <string>

#include "menus/songs_list_manager.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/scene_harness.h"
#include "surface_frame.h"

namespace ac {
namespace {

TEST(SongListNames, EveryTitleFitsItsRowOnOneLine) {
    test::SurfaceFrame fonts;
    ASSERT_TRUE(fonts.ok());
    test::HarnessOptions options;
    options.registerGameScenes = true;
    test::SceneHarness h(options);
    h.Load("SongsList");
    h.Step();
    Ref<SongsListManager> list = h.Find<SongsListManager>();
    ASSERT_TRUE(list);
    int checked = 0;
    for (int n = 1; n <= kSongItems; ++n) {
        for (const Ref<GameObject>& view : list->item[static_cast<std::size_t>(n - 1)]) {
            GameObject* title = view->FindChild("Title");
            ASSERT_NE(title, nullptr) << n;
            const Text& text = *title->GetBehaviour<Text>();
            EXPECT_FALSE(text.wrap) << text.text;
            EXPECT_EQ(text.text.find('\n'), std::string::npos);
            const int width = fonts.text().MeasureWidth(text.text, text.fontSize, text.fontStyle == FontStyle::Bold);
            EXPECT_LE(width, title->GetBehaviour<UIRect>()->width()) << text.text;
            // Nor does it reach the item's button on the right.
            const float right = title->GetBehaviour<UIRect>()->worldRect().x + static_cast<float>(width);
            for (const char* button : {"playitem", "tryitem"}) {
                if (GameObject* b = view->FindChild(button + std::to_string(n))) {
                    EXPECT_LT(right, b->GetBehaviour<UIRect>()->worldRect().x) << text.text;
                }
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2 * kSongItems);
}

}  // namespace
}  // namespace ac
