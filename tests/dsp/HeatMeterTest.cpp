/*
 * Checks HeatMeter, which turns signal power and drive into a smoothed level from 0 to 1. analyse
 * follows the power sample by sample and, after every chunk of up to 32 samples, chunkUpdate maps
 * it to a peak, stores that in a ring of time slots and moves the level towards the held peak.
 * decay lets the meter fall without input. Several tests write power, level or the ring directly
 * to isolate one of these steps.
 */
#include "engine/dsp/HeatMeter.h"
#include "tests/dsp/RunTimeMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace hvn
{
namespace
{
constexpr double twoPi = 6.283185307179586;

struct Signal
{
    std::vector<double> left, right;
    const double* channels[2];

    Signal (int n, double amplitude, double hz = 1000.0, double fs = 44100.0)
        : left (static_cast<std::size_t> (n)), right (static_cast<std::size_t> (n))
    {
        for (std::size_t k = 0; k < left.size(); ++k)
            left[k] = right[k] = amplitude * std::sin (twoPi * hz * static_cast<double> (k) / fs);
        channels[0] = left.data();
        channels[1] = right.data();
    }
};

// Repeats one block, so the sine jumps in phase at block edges; the power checks need some
// tolerance for that. Ten seconds are 861 blocks of 512 and a last one of 168.
void feedSeconds (HeatMeter& m, double seconds, double amplitude, float driveDb, int block = 512)
{
    const Signal s (block, amplitude);
    const int total = static_cast<int> (seconds * m.sampleRate);
    for (int done = 0; done < total; done += block)
        m.analyse (s.channels, 2, std::min (block, total - done), 0.0f, driveDb);
}
} // namespace

TEST (HeatMeter, InitialStateAndPrepare)
{
    HeatMeter m;
    EXPECT_NEAR (m.powerCoef, 0.0022650047, 5e-11);
    EXPECT_EQ (m.slotLength, 2205);
    struct Case
    {
        double fs;
        double expectedRate;
        int slot;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Rates up to and including 1000, and non-finite ones, fall back to 44100, while 1001 is
    // accepted. A slot is a twentieth of a second, rounded down: 1001 / 20 gives 50.
    for (const Case c : {Case{48000.0, 48000.0, 2400}, Case{96000.0, 96000.0, 4800}, Case{1000.0, 44100.0, 2205},
                         Case{500.0, 44100.0, 2205}, Case{1001.0, 1001.0, 50}, Case{-1.0, 44100.0, 2205},
                         Case{inf, 44100.0, 2205}, Case{std::numeric_limits<double>::quiet_NaN(), 44100.0, 2205}})
    {
        m.level = 0.5;
        m.driveScale = 0.7;
        m.prepare (c.fs);
        EXPECT_EQ (m.sampleRate, c.expectedRate) << c.fs;
        EXPECT_EQ (m.slotLength, c.slot) << c.fs;
        EXPECT_EQ (m.powerCoef, 1.0 - std::exp (testing::atRunTime (-1.0 / (c.expectedRate * 0.01))));
        EXPECT_EQ (m.level, 0.0);
        // Unlike level, the drive scale outlives prepare.
        EXPECT_EQ (m.driveScale, 0.7);
    }
    // Huge rates keep the slot counter in range.
    m.prepare (1e300);
    // The margin of 32 lets a full chunk be added to the slot counter without overflow.
    EXPECT_EQ (m.slotLength, std::numeric_limits<std::int32_t>::max() - 32);
}

TEST (HeatMeter, FullScaleSineSettlesAtTheDriveScale)
{
    struct Case
    {
        float driveDb;
        double expected;
    };
    // The scale runs from 0.35 at 0 dB to 1 at 50 dB: 10 dB gives 0.35 + 0.65 * 10 / 50 = 0.48.
    // Higher drives are held to 1, and NaN counts as 0 dB.
    for (const Case c : {Case{10.0f, 0.48}, Case{50.0f, 1.0}, Case{0.0f, 0.35},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0.35}, Case{80.0f, 1.0}})
    {
        HeatMeter m;
        feedSeconds (m, 10.0, 1.0, c.driveDb);
        EXPECT_NEAR (m.power, 0.5, 0.01) << c.driveDb;
        EXPECT_NEAR (m.level, c.expected, 1e-6) << c.driveDb;
    }
}

TEST (HeatMeter, PowerMapsFromMinus48ToMinus18Decibels)
{
    struct Case
    {
        double powerDb;
        double expected;
    };
    // The mapping is (dB + 48) / 30, held to 0..1: -33 dB gives 15 / 30 = 0.5.
    for (const Case c : {Case{-60.0, 0.0}, Case{-48.0, 0.0}, Case{-33.0, 0.5}, Case{-18.0, 1.0}, Case{-6.0, 1.0}})
    {
        HeatMeter m;
        m.driveScale = 1.0;
        m.power = std::pow (10.0, c.powerDb / 10.0);
        m.chunkUpdate (32);
        EXPECT_NEAR (m.peakRing[0], c.expected, 1e-12) << c.powerDb;
    }
}

TEST (HeatMeter, BlocksAreHandledInChunksOf32)
{
    const Signal s (100, 0.6);
    HeatMeter whole;
    whole.analyse (s.channels, 2, 100, 0.0f, 10.0f);
    EXPECT_EQ (whole.slotFill, 100);

    HeatMeter pieces;
    int pos = 0;
    for (const int len : {32, 32, 32, 4})
    {
        const double* part[2] = {s.channels[0] + pos, s.channels[1] + pos};
        pieces.analyse (part, 2, len, 0.0f, 10.0f);
        pos += len;
    }
    EXPECT_EQ (whole.level, pieces.level);
    EXPECT_EQ (whole.power, pieces.power);

    HeatMeter halves;
    for (const int start : {0, 50})
    {
        const double* part[2] = {s.channels[0] + start, s.channels[1] + start};
        halves.analyse (part, 2, 50, 0.0f, 10.0f);
    }
    EXPECT_EQ (whole.power, halves.power);
    // Each half splits into 32 + 18, so the chunk borders differ from 32 + 32 + 32 + 4. Power is
    // tracked per sample and does not notice; the level is updated per chunk and does.
    EXPECT_NE (whole.level, halves.level);
}

TEST (HeatMeter, RisesAndFallsNinetyPercentInTheirTimes)
{
    HeatMeter m;
    m.driveScale = 1.0;
    m.peakRing[0] = 1.0;
    // The slot never fills in this test, so the planted peak of 1.0 stays held. 30870 samples are
    // 0.7 s at 44100 Hz, and the fall below takes 61740, or 1.4 s.
    m.slotLength = std::numeric_limits<std::int32_t>::max() - 32;
    for (int i = 0; i < 30870 / 10; ++i)
        m.chunkUpdate (10);
    EXPECT_NEAR (m.level, 0.9, 1e-9);

    HeatMeter f;
    f.level = 1.0;
    f.decay (61740);
    EXPECT_NEAR (f.level, 0.1, 1e-9);
}

TEST (HeatMeter, PeakIsHeldUntilItsSlotIsReused)
{
    HeatMeter m;
    m.power = 1.0;
    m.chunkUpdate (32);
    m.power = 0.0;
    int elapsed = 32;
    auto heldPeak = [&m]
    {
        double peak = 0.0;
        for (const double slot : m.peakRing)
            peak = slot > peak ? slot : peak;
        return peak;
    };
    // The second condition ends the loop if the peak is never dropped.
    while (heldPeak() > 0.0 && elapsed < 20 * m.slotLength)
    {
        m.chunkUpdate (32);
        elapsed += 32;
    }
    // The hold depends on where in its slot the peak fell, hence a range: 17640 to 19877 samples
    // at 2205 per slot.
    EXPECT_GE (elapsed, 8 * m.slotLength);
    EXPECT_LE (elapsed, 9 * m.slotLength + 32);
}

TEST (HeatMeter, NonFiniteSamplesAndGainsAreIgnored)
{
    Signal s (64, 0.5);
    s.right[10] = std::numeric_limits<double>::quiet_NaN();
    s.left[20] = std::numeric_limits<double>::infinity();
    HeatMeter m;
    m.analyse (s.channels, 2, 64, std::numeric_limits<float>::infinity(), 10.0f);
    EXPECT_TRUE (std::isfinite (m.power));
    EXPECT_GT (m.power, 0.0);

    HeatMeter clean;
    Signal c (64, 0.5);
    clean.analyse (c.channels, 2, 64, 0.0f, 10.0f);
    // The two bad samples add no power, so the result stays below that of the clean signal. The
    // infinite gain is not applied, or the power could not be finite.
    EXPECT_LT (m.power, clean.power);

    const HeatMeter before = m;
    // The sample type is spelled out because it cannot be deduced from nullptr.
    m.analyse<double> (nullptr, 2, 64, 0.0f, 10.0f);
    m.analyse (c.channels, 0, 64, 0.0f, 10.0f);
    EXPECT_EQ (m.power, before.power);
    EXPECT_EQ (m.level, before.level);
}

TEST (HeatMeter, DecayReachesExactlyZero)
{
    HeatMeter m;
    feedSeconds (m, 1.0, 1.0, 50.0f);
    ASSERT_GT (m.level, 0.5);
    const HeatMeter before = m;
    m.decay (0);
    m.decay (-5);
    EXPECT_EQ (m.level, before.level);
    EXPECT_EQ (m.slotFill, before.slotFill);
    // At a factor of ten per 1.4 s, a minute leaves the level near 1e-43, still not zero in a
    // double, so reaching exactly 0 takes a cutoff.
    for (int i = 0; i < 60; ++i)
        m.decay (44100);
    EXPECT_EQ (m.power, 0.0);
    EXPECT_EQ (m.level, 0.0);

    m.clear();
    EXPECT_EQ (m.ringIndex, 0);
    // clear also puts the drive scale back to 1, which prepare does not.
    EXPECT_EQ (m.driveScale, 1.0);
}

TEST (HeatMeter, SinglePrecisionBlocks)
{
    // Opposite signs would cancel if the channels were summed before squaring, so a positive power
    // shows that they are not.
    std::vector<float> l (256, 0.5f), r (256, -0.5f);
    const float* channels[2] = {l.data(), r.data()};
    HeatMeter m;
    m.analyse (channels, 2, 256, 6.0f, 0.0f);
    EXPECT_GT (m.power, 0.0);
    EXPECT_EQ (m.driveScale, 0.35);
}
} // namespace hvn
