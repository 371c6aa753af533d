#include "hud/hit_error_graph.h"

#include "lanes/player_chart.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace ac {

std::string HitOffsetText(double mean) {
    if (std::isnan(mean)) return {};
    char text[48];
    const double rounded = std::round(mean * 10.0) / 10.0;
    if (rounded == 0.0) {
        std::snprintf(text, sizeof text, "On time (0.0 ms)");
    } else {
        std::snprintf(text, sizeof text, "%.1f ms %s", std::fabs(rounded), rounded < 0.0 ? "early" : "late");
    }
    return text;
}

std::string HitFiguresText(double meanMs, double spreadMs) {
    if (std::isnan(meanMs)) return {};
    char spread[32];
    std::snprintf(spread, sizeof spread, "%.1f ms", spreadMs);
    return "Mean: " + HitOffsetText(meanMs) + " | Spread: " + spread;
}

Vec2 HitErrorGraph::DotAt(double offsetMs, float noteSeconds, float songSeconds) const {
    const Vec2 size = Area ? Area->size : Vec2{0.0f, 0.0f};
    const float along = songSeconds > 0.0f ? std::clamp(noteSeconds / songSeconds, 0.0f, 1.0f) : 0.0f;
    const float up = WindowMs > 0.0f ? std::clamp(static_cast<float>(-offsetMs) / WindowMs, -1.0f, 1.0f) : 0.0f;
    return {(along - 0.5f) * size.x, up * size.y * 0.5f};
}

Color HitErrorGraph::ColorOf(double offsetMs) const {
    if (BandColors.empty()) return Color::white();
    for (std::size_t i = 0; i < BandMs.size() && i < BandColors.size(); ++i) {
        if (std::fabs(offsetMs) <= static_cast<double>(BandMs[i])) return BandColors[i];
    }
    return BandColors.back();
}

void HitErrorGraph::Plot(const LaneStats& stats, float songSeconds) {
    if (plotted_) return;
    plotted_ = true;
    const std::size_t count = std::min(stats.hitMs.size(), stats.hitNoteS.size());
    for (std::size_t i = 0; i < count; ++i) songSeconds = std::max(songSeconds, stats.hitNoteS[i]);
    const double mean = stats.meanHitMs();
    if (FiguresText) FiguresText->text = count > 0 ? HitFiguresText(mean, stats.hitSpreadMs()) : "No timed hits";
    if (MeanLine) {
        MeanLine->gameObject().SetActive(count > 0);
        if (count > 0) {
            const Vec2 at = DotAt(mean, 0.0f, songSeconds);
            MeanLine->transform().SetLocalPosition(Vec3{0.0f, at.y, 0.0f});
        }
    }
    if (!DotTemplate) return;
    for (std::size_t i = 0; i < count; ++i) {
        const Ref<GameObject> dot = Instantiate(*DotTemplate, &gameObject());
        const Vec2 at = DotAt(stats.hitMs[i], stats.hitNoteS[i], songSeconds);
        dot->transform().SetLocalPosition(Vec3{at.x, at.y, 0.0f});
        if (Ref<Image> look = dot->GetBehaviour<Image>()) look->color = ColorOf(stats.hitMs[i]);
        dot->SetActive(true);
        ++dots_;
    }
}

}  // namespace ac
