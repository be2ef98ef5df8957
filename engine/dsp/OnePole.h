#pragma once

#include "engine/dsp/Flush.h"
#include "engine/dsp/ModelTable.h"

namespace hvn::dsp
{
// First-order filter (b0 + b1 z^-1) / (1 + a1 z^-1), designed as a high-cut or a low-cut.
struct OnePole
{
    ModelConfig config;
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    double sampleRate = 44100.0;
    double cutoffHz = 1000.0;
    bool bypassed = false;

    void updateHighCut();
    void updateLowCut();

    double process (double x)
    {
        if (bypassed)
        {
            // The states track the input so that leaving bypass does not jump.
            x1 = y1 = flushState (x);
            return x;
        }
        const double y = flush ((x1 * b1 + x * b0) - y1 * a1);
        x1 = flushState (x);
        y1 = flushState (y);
        return y;
    }

    // States and coefficients stay double; a bypassed filter returns its input unchanged.
    float process (float x) { return static_cast<float> (process (static_cast<double> (x))); }
};

OnePole initHighCut();
OnePole initLowCut();
} // namespace hvn::dsp
