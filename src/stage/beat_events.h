#pragma once
// Which of the left chart spawner's class-level beat events a BeatRate names.

#include "core/chart.h"
#include "platform/core/event.h"

namespace ac {

// The event, or nullptr for a rate outside the enumeration.
Event<>* BeatEventOf(BeatRate rate);

}  // namespace ac
