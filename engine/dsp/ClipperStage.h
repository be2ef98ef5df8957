/*
 * Shapes one sample at a time through a transfer curve, with asymmetry applied either as a bias or
 * as separate scales for the two half-waves. Changes to the settings take effect in the derived
 * fields only through update.
 */
#pragma once

#include "engine/dsp/ModelTable.h"
#include "engine/dsp/TransferCurve.h"

#include <cstdint>

namespace hvn::dsp
{
// Memoryless waveshaper; update() precomputes everything process() needs.
struct ClipperStage
{
    std::uint8_t curve = 0;
    std::uint8_t variant = 0;
    double level = 1.0;
    double gain = 1.0;
    double symmetryScale = 1.0;
    double symmetry = 0.0;
    bool symmetryPositive = true;
    double bias = 0.0;
    double posScale = 1.0;
    double negScale = 1.0;
    double posThreshold = 1.0;
    double negThreshold = 1.0;
    double dcOffset = 0.0;

    void configure (const ModelConfig& config);
    void update();

    double process (double x) const
    {
        const double u = x * gain;
        // Half-wave tests are strict: zero and NaN take the negative half-wave.
        switch (variant)
        {
        case 1:
        {
            // The scale acts before the curve, so it changes how hard each half-wave is driven.
            double v = u / level;
            v = v * (v > 0.0 ? posScale : negScale);
            return level * transferCurve (curve, v);
        }
        case 2:
        {
            const double v = u / level;
            // Here the scale acts after the curve and changes the output height instead.
            return transferCurve (curve, v) * (level * (v > 0.0 ? posScale : negScale));
        }
        case 3:
        {
            const double t = u > 0.0 ? posThreshold : negThreshold;
            return t * transferCurve (curve, u / t);
        }
        default:
            // Zero input gives level times the curve at bias, exactly the dcOffset that update
            // stores.
            return level * transferCurve (curve, u / level + bias);
        }
    }
};
} // namespace hvn::dsp
