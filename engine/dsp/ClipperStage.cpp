/*
 * Copies the model's clip settings and derives from them, together with the symmetry, the values
 * that process reads.
 */
#include "engine/dsp/ClipperStage.h"

namespace hvn::dsp
{
void ClipperStage::configure (const ModelConfig& config)
{
    curve = config.curve;
    variant = config.clipVariant;
    // The floor keeps process from dividing by zero.
    level = config.clipLevel > 1e-12 ? config.clipLevel : 1e-12;
    gain = config.clipGain;
    symmetryScale = config.symmetryScale;
    symmetryPositive = config.symmetryPositive;
    update();
}

void ClipperStage::update()
{
    // A symmetry of 0.5 scaled by 0.4 gives a bias of 0.2, scales of 1.2 and 0.8.
    bias = (symmetryPositive ? symmetry : -symmetry) * symmetryScale;
    const double up = 1.0 + bias;
    const double down = 1.0 - bias;
    // Written so that a NaN falls to the floor.
    posScale = up > 1e-6 ? up : 1e-6;
    negScale = down > 1e-6 ? down : 1e-6;
    posThreshold = level * posScale;
    negThreshold = level * negScale;
    const bool halfWaveVariant = variant == 1 || variant == 2 || variant == 3;
    dcOffset = halfWaveVariant ? 0.0 : level * transferCurve (curve, bias);
}
} // namespace hvn::dsp
