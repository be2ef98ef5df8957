#pragma once

#include "engine/dsp/Flush.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace hvn
{
// Input level as a heat value in 0..1: power follower, dB mapping, peak hold, drive scale and
// an asymmetric smoother, the last three once per chunk of at most 32 samples.
struct HeatMeter
{
    static constexpr int chunkLength = 32;
    static constexpr int numSlots = 9;

    double sampleRate = 44100.0;
    double powerCoef = 1.0 - std::exp (-1.0 / (44100.0 * 0.01));
    double power = 0.0;
    double level = 0.0;
    double driveScale = 1.0;
    double peakRing[numSlots] = {};
    std::int32_t ringIndex = 0;
    std::int32_t slotFill = 0;
    std::int32_t slotLength = 2205;

    void prepare (double newSampleRate);
    void clear();

    template <typename Sample> void analyse (const Sample* const* data, int n, int N, float inputGainDb, float driveDb)
    {
        // Without channels the average below would divide by zero and poison the power.
        if (data == nullptr || n <= 0)
            return;
        const double i = std::isfinite (inputGainDb) ? static_cast<double> (inputGainDb) : 0.0;
        const double g = std::pow (10.0, i / 20.0);
        double d = std::isfinite (driveDb) ? static_cast<double> (driveDb) : 0.0;
        d = d / 50.0;
        d = d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d);
        driveScale = d * 0.65 + 0.35;
        const double inv = 1.0 / n;

        // The follower lives in a local: the input could alias the meter, which would otherwise
        // send it through memory at every sample.
        double p = power;
        const double coef = powerCoef;
        for (int pos = 0; pos < N;)
        {
            const int len = N - pos < chunkLength ? N - pos : chunkLength;
            if (n == 2)
                p = follow<2> (data, n, pos, len, g, inv, coef, p);
            else if (n == 1)
                p = follow<1> (data, n, pos, len, g, inv, coef, p);
            else
                p = follow<0> (data, n, pos, len, g, inv, coef, p);
            power = p;
            chunkUpdate (len);
            pos += len;
        }
    }

    // The follower over one chunk; a sample with a value that is not finite leaves it alone.
    // Channels is n where it is known in advance, else 0.
    template <int Channels, typename Sample>
    static double follow (const Sample* const* data, int n, int pos, int len, double g, double inv, double coef,
                          double p)
    {
        const int count = Channels > 0 ? Channels : n;
        for (int k = pos; k < pos + len; ++k)
        {
            double sum = 0.0;
            bool finite = true;
            for (int c = 0; c < count; ++c)
            {
                const double v = g * static_cast<double> (data[c][k]);
                finite = finite && std::fabs (v) <= std::numeric_limits<double>::max();
                sum += v * v;
            }
            finite = finite && std::fabs (sum) <= std::numeric_limits<double>::max();
            const double next = (sum * inv - p) * coef + p;
            p = finite ? dsp::flush (next) : p;
        }
        return p;
    }

    void decay (int N);

    // Peak hold, drive scale and smoothing for one chunk of len samples.
    void chunkUpdate (int len);
};
} // namespace hvn
