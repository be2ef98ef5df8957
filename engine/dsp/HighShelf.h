#pragma once

#include "engine/dsp/Flush.h"
#include "engine/dsp/ModelTable.h"

namespace hvn::dsp
{
// High shelf (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) in transposed direct form II.
struct HighShelf
{
    ModelConfig config;
    double sampleRate = 0.0; // 0 until prepared, which keeps the shelf at unity
    double freqHz = 1000.0;
    double gainDb = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;

    void update();

    double process (double m)
    {
        const double y = m * b0 + s1;
        s1 = flushState ((m * b1 - y * a1) + s2);
        s2 = flushState (m * b2 - y * a2);
        return y;
    }
};
} // namespace hvn::dsp
