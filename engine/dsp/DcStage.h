#pragma once

#include "engine/dsp/Flush.h"

#include <cstdint>

namespace hvn::dsp
{
// DC correction after the clip stage: none, subtract the static offset, or a DC blocker.
struct DcStage
{
    double sampleRate = 48000.0;
    double cutoffHz = 5.0;
    double coef = 0.0; // exp(-2 pi cutoffHz / sampleRate), kept by the owner
    std::uint8_t mode = 1;
    double x1 = 0.0;
    double y1 = 0.0;

    double process (double v, double offset)
    {
        switch (mode)
        {
        case 1:
            return v - offset;
        case 2:
        {
            const double out = coef * y1 + (v - x1);
            x1 = flushState (v);
            y1 = flushState (out);
            return out;
        }
        default:
            return v;
        }
    }
};

// The blocker pole for a corner and a rate, as every owner computes it.
double dcBlockerCoef (double cutoffHz, double sampleRate);
} // namespace hvn::dsp
