#pragma once

#include "engine/dsp/FrameValues.h"

namespace hvn::dsp
{
// The values of every sample of a stretch of moving ramps, for channel 0's filters.
struct RampChunk
{
    static constexpr int capacity = 32;
    FrameValues frames[capacity];
};
} // namespace hvn::dsp
