/*
 * Turns followed input power into a smoothed 0..1 level, chunk by chunk. chunkUpdate reads the
 * stored power, so a caller writes it back first; decay does this for stretches of silence.
 * prepare derives slot length and factors from the rate and clears all state.
 */
#include "engine/dsp/HeatMeter.h"

#include <limits>

namespace hvn
{
using dsp::flush;

namespace
{
// Keeps slotFill + chunkLength inside the counter for any rate.
constexpr double longestSlot = static_cast<double> (std::numeric_limits<std::int32_t>::max() - HeatMeter::chunkLength);
} // namespace

void HeatMeter::prepare (double newSampleRate)
{
    const double r = (std::isfinite (newSampleRate) && newSampleRate > 1000.0) ? newSampleRate : 44100.0;
    sampleRate = r;
    powerCoef = 1.0 - std::exp (-1.0 / (r * 0.01));
    double slot = std::round (r * 0.05);
    slot = slot < longestSlot ? slot : longestSlot;
    slotLength = slot > 1.0 ? static_cast<std::int32_t> (slot) : 1;
    riseFactor = smoothingFactor (chunkLength, 0.7, r);
    fallFactor = smoothingFactor (chunkLength, 1.4, r);
    clear();
}

void HeatMeter::clear()
{
    power = 0.0;
    level = 0.0;
    for (auto& slot : peakRing)
        slot = 0.0;
    ringIndex = 0;
    slotFill = 0;
}

void HeatMeter::decay (int N)
{
    if (N <= 0)
        return;
    for (int pos = 0; pos < N;)
    {
        const int len = N - pos < chunkLength ? N - pos : chunkLength;
        // Closed form of len follower steps with zero input, since (1 - powerCoef)^len equals this
        // exponential.
        power = flush (std::exp ((1.0 / (sampleRate * 0.01)) * -static_cast<double> (len)) * power);
        chunkUpdate (len);
        pos += len;
    }
}

void HeatMeter::chunkUpdate (int len)
{
    const double p = 1e-12 > power ? 1e-12 : power;
    double db = 10.0 * std::log10 (p);
    db = -120.0 > db ? -120.0 : db;
    // Maps -48 dB to 0 and -18 dB to 1; -33 dB gives 0.5.
    double v = (db + 48.0) / 30.0;
    v = v > 1.0 ? 1.0 : (v < 0.0 ? 0.0 : v);

    double& slot = peakRing[ringIndex];
    slot = v > slot ? v : slot;
    double peak = 0.0;
    for (const double held : peakRing)
        peak = held > peak ? held : peak;

    slotFill += len;
    if (slotFill >= slotLength)
    {
        // Carrying the remainder keeps slots from drifting; one subtraction suffices because
        // prepare's slots hold at least 50 samples, more than a chunk.
        slotFill -= slotLength;
        ringIndex = (ringIndex + 1) % numSlots;
        // Reusing the oldest slot is what lets an old peak expire.
        peakRing[ringIndex] = 0.0;
    }

    const double t = peak * driveScale;
    // Rising covers 90 % of a step in 0.7 s, falling in 1.4 s, whatever the chunk lengths.
    const bool rising = t > level;
    const double e = len == chunkLength ? (rising ? riseFactor : fallFactor)
                                        : smoothingFactor (len, rising ? 0.7 : 1.4, sampleRate);
    level = (t - level) * (1.0 - e) + level;
    // The negated test also catches NaN, which would otherwise persist in level.
    if (!(level >= 0.0))
        level = 0.0;
    level = level > 1.0 ? 1.0 : level;
    level = flush (level);
}
} // namespace hvn
