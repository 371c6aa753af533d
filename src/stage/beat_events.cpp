#include "stage/beat_events.h"

#include "playback/chart_spawner.h"

namespace ac {

Event<>* BeatEventOf(BeatRate rate) {
    switch (rate) {
        case BeatRate::Quarter: return &ChartSpawner::BeatQuarter;
        case BeatRate::Half: return &ChartSpawner::BeatHalf;
        case BeatRate::Full: return &ChartSpawner::Beat;
        case BeatRate::Double: return &ChartSpawner::BeatDouble;
        case BeatRate::Quadruple: return &ChartSpawner::BeatQuadruple;
    }
    return nullptr;
}

}  // namespace ac
