/*
 * Computes the DC blocker's pole; 5 Hz at 48000 Hz gives about 0.99935.
 */
#include "engine/dsp/DcStage.h"

#include <cmath>

namespace hvn::dsp
{
double dcBlockerCoef (double cutoffHz, double sampleRate)
{
    return std::exp (cutoffHz * -6.283185307179586 / sampleRate);
}
} // namespace hvn::dsp
