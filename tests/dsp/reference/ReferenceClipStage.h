#pragma once

#include "engine/dsp/ClipperStage.h"

#include <cmath>
#include <cstdint>

namespace hvn::reference
{
using dsp::ClipperStage;

// The transfer curve as first written: one switch on the code per sample.
inline double referenceTransferCurve (std::uint8_t code, double x)
{
    const double a = std::fabs (x);
    double r;
    switch (code)
    {
    case 1:
        r = std::atan (a * 1.5707963267948966) * 0.6366197723675814;
        break;
    case 2:
        r = a < 1.5 ? a - ((a * 0.14814814814814814) * a) * a : 1.0;
        break;
    case 3:
        r = a < 1.0 ? a : 1.0;
        break;
    case 4:
        r = a / (a + 1.0);
        break;
    case 5:
        // The guard keeps a * a finite.
        r = a < 1e150 ? a / std::sqrt (1.0 + a * a) : 1.0;
        break;
    case 6:
        r = a < 3.0 ? ((a * a + 27.0) * a) / ((9.0 * a) * a + 27.0) : 1.0;
        break;
    default:
        r = std::tanh (a);
        break;
    }
    // Written so that a NaN r becomes 1.
    const double m = r < 1.0 ? r : 1.0;
    return std::copysign (m, x);
}

// The clip stage's per-sample shaping as first written, on the stage's derived values.
inline double referenceClip (const ClipperStage& s, double x)
{
    const double u = x * s.gain;
    switch (s.variant)
    {
    case 1:
    {
        double v = u / s.level;
        v = v * (v > 0.0 ? s.posScale : s.negScale);
        return s.level * referenceTransferCurve (s.curve, v);
    }
    case 2:
    {
        const double v = u / s.level;
        return referenceTransferCurve (s.curve, v) * (s.level * (v > 0.0 ? s.posScale : s.negScale));
    }
    case 3:
    {
        const double t = u > 0.0 ? s.posThreshold : s.negThreshold;
        return t * referenceTransferCurve (s.curve, u / t);
    }
    default:
        return s.level * referenceTransferCurve (s.curve, u / s.level + s.bias);
    }
}
} // namespace hvn::reference
