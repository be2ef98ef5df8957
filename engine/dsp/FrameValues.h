#pragma once

namespace hvn::dsp
{
struct OnePoleDesign
{
    double b0, b1, a1;
    bool bypassed;
};

struct ShelfDesign
{
    double b0, b1, b2, a1, a2;
};

// Everything the chain reads at one sample besides the filter states: the gains, the clip
// stage's derived values and the designs of one channel's filters.
struct FrameValues
{
    double inputGain, drive, outputGain, driveComp, dry, wet;
    double bias, posScale, negScale, posThreshold, negThreshold, dcOffset;
    OnePoleDesign lowCut, clipHighCut, outHighCut;
    ShelfDesign shelf;
};

// The values of every sample of a stretch of moving ramps, for channel 0's filters.
struct RampChunk
{
    static constexpr int capacity = 32;
    FrameValues frames[capacity];
};
} // namespace hvn::dsp
