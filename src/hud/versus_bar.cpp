#include "hud/versus_bar.h"

#include "lanes/player_chart.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace ac {

void VersusBar::SetBar(float value, int ID) {
    const float moved = BarAfterReport(BarPosition, value, ID);
    BarPosition = moved;
    BarRSize = BarMaxSize * Clamp01(moved);
    BarLSize = BarMaxSize * (1.0f - Clamp01(moved));
    if (RightBar) RightBar->SetWidth(BarRSize);
    if (LeftBar) LeftBar->SetWidth(BarLSize);

    const float s = transform().localScale().x;
    if (RightSprite && RightBar) {
        Transform& icon = RightSprite->transform();
        const float x = RightBar->transform().position().x + BarRSize * IconsPositionMultiplier * s;
        icon.SetPosition(Vec3{x, icon.position().y, 0.0f});
    }
    if (LeftSprite && LeftBar) {
        Transform& icon = LeftSprite->transform();
        const float x = LeftBar->transform().position().x - BarLSize * IconsPositionMultiplier * s;
        icon.SetPosition(Vec3{x, icon.position().y, 0.0f});
    }
}

void VersusBar::OnStart() {
    CurrentBar = this;
    SetBar(0.0f, 0);
    int downScroll = 0;
    for (const auto& chart : PlayerCharts) {
        if (chart && chart->DownScroll) ++downScroll;
    }
    for (const auto& chart : PlayerChartsRight) {
        if (chart && chart->DownScroll) ++downScroll;
    }
    if (downScroll >= 2 && DownscrollBarPosition) {
        transform().SetPosition(DownscrollBarPosition->transform().position());
    }
}

}  // namespace ac
