#pragma once

#include "engine/dsp/Flush.h"
#include "engine/dsp/LastResult.h"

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
    // The smoother's factors for a whole chunk, rising and falling, at this rate.
    double riseFactor = smoothingFactor (chunkLength, 0.7, 44100.0);
    double fallFactor = smoothingFactor (chunkLength, 1.4, 44100.0);
    // The input gain's factor, from its decibels.
    dsp::LastResult inputGain;

    // What is left of a step after len samples: 90 % is covered in `seconds`.
    static double smoothingFactor (int len, double seconds, double rate)
    {
        return std::exp (-static_cast<double> (len) / ((seconds / 2.302585092994046) * rate));
    }

    void prepare (double newSampleRate);
    void clear();

    // The power follower sample by sample, with the chunk updates where analyse makes them, for
    // a caller that reads the input anyway. It keeps the power in itself rather than in the
    // meter, and a copy of it in a local stays in registers: the input could alias the meter,
    // which would send the power through memory every sample.
    struct Follower
    {
        HeatMeter* meter;
        double g, inv, coef, p;
        int fill = 0;

        // Samples that may go to step() before the next endOfSegment(), at most left.
        int room (int left) const { return chunkLength - fill < left ? chunkLength - fill : left; }

        // One sample's sum over the channels of (g * x)^2. It is finite exactly when every
        // sample is; a sample that is not leaves the follower alone.
        void step (double sum)
        {
            const double next = (sum * inv - p) * coef + p;
            p = sum <= std::numeric_limits<double>::max() ? dsp::flush (next) : p;
            ++fill;
        }

        void endOfSegment()
        {
            if (fill == chunkLength)
                finish();
        }

        // Ends a block: the chunk so far is updated as a short one.
        void finish()
        {
            if (fill == 0)
                return;
            meter->power = p;
            meter->chunkUpdate (fill);
            fill = 0;
        }

        template <typename Sample> void run (const Sample* const* data, int n, int start, int len)
        {
            for (int k = start; k < start + len;)
            {
                const int end = k + room (start + len - k);
                for (; k < end; ++k)
                {
                    double sum = 0.0;
                    for (int c = 0; c < n; ++c)
                    {
                        const double v = g * static_cast<double> (data[c][k]);
                        sum += v * v;
                    }
                    step (sum);
                }
                endOfSegment();
            }
        }
    };

    // Starts a block of n >= 1 channels: the drive scale and the follower for its samples.
    Follower begin (int n, float inputGainDb, float driveDb)
    {
        const double i = std::isfinite (inputGainDb) ? static_cast<double> (inputGainDb) : 0.0;
        double d = std::isfinite (driveDb) ? static_cast<double> (driveDb) : 0.0;
        d = d / 50.0;
        d = d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d);
        driveScale = d * 0.65 + 0.35;
        const double g = inputGain.of (i, [] (double db) { return std::pow (10.0, db / 20.0); });
        return {this, g, 1.0 / n, powerCoef, power};
    }

    template <typename Sample> void analyse (const Sample* const* data, int n, int N, float inputGainDb, float driveDb)
    {
        // Without channels the average would divide by zero and poison the power.
        if (data == nullptr || n <= 0)
            return;
        Follower f = begin (n, inputGainDb, driveDb);
        f.run (data, n, 0, N);
        f.finish();
    }

    void decay (int N);

    // Peak hold, drive scale and smoothing for one chunk of len samples.
    void chunkUpdate (int len);
};
} // namespace hvn
