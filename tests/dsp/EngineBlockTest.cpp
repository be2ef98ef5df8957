/*
 * Checks that processEngineBlock, which works in place on a block of channels, gives the same
 * samples as driving ClipperEngine by hand. The manual chain advances the ramps once per sample,
 * then runs processClipPath and processOutput for each channel. Engines are copied before
 * processing, so both sides start from equal filter states and ramps. Further tests cover float
 * against double, the linked stereo path and recovery from non-finite input.
 */
#include "engine/dsp/EngineBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace hvn::dsp
{
namespace
{
// Test signal with two unlike channels, so swapped or shared channels show up. The pointers refer
// to this object's own vectors, so build each block in place instead of copying it.
template <typename Sample> struct Block
{
    std::vector<Sample> left, right;
    Sample* channels[2];

    explicit Block (int n) : left (static_cast<std::size_t> (n)), right (static_cast<std::size_t> (n))
    {
        channels[0] = left.data();
        channels[1] = right.data();
        for (int k = 0; k < n; ++k)
        {
            left[static_cast<std::size_t> (k)] = static_cast<Sample> (0.8 * std::sin (0.05 * k));
            right[static_cast<std::size_t> (k)] = static_cast<Sample> (0.3 * std::sin (0.11 * k + 1.0));
        }
    }
};

ClipperEngine engineFor (ModelConfig config = {}, ParamSnapshot s = {})
{
    ClipperEngine e;
    e.config = config;
    e.prepare (48000.0, 2);
    e.setTargets (s);
    // Lands the ramps, so tests start from settled values.
    e.snapToTargets();
    return e;
}
} // namespace

TEST (EngineBlock, BlockLoopMatchesThePerSampleChain)
{
    ParamSnapshot s;
    s.drive = 24.0;
    s.shelfGain = 4.0;
    ClipperEngine blockEngine = engineFor ({}, s);
    ClipperEngine sampleEngine = blockEngine;
    // Changing the drive after the copy gives both engines the same ramp of 960 steps at 48 kHz;
    // 2000 samples cover the ramp and the settled part.
    s.drive = 12.0;
    blockEngine.setTargets (s);
    sampleEngine.setTargets (s);

    Block<double> block (2000);
    const Block<double> input (2000);
    processEngineBlock (blockEngine, block.channels, 2, 2000);
    for (int k = 0; k < 2000; ++k)
    {
        // One advance serves both channels. Moving it into the channel loop would run the ramp at
        // double speed.
        if (sampleEngine.rampsMoving())
            sampleEngine.advanceRamps();
        for (int c = 0; c < 2; ++c)
        {
            const double x = input.channels[c][k];
            const double w = sampleEngine.processClipPath<double> (x, c);
            ASSERT_EQ (block.channels[c][k], sampleEngine.processOutput<double> (x, w, c)) << k;
        }
    }
    EXPECT_FALSE (blockEngine.rampsMoving());
}

TEST (EngineBlock, SingleAndDoublePrecisionAgreeWithinFloatRounding)
{
    ParamSnapshot s;
    s.drive = 30.0;
    s.shelfGain = -5.0;
    ClipperEngine ef = engineFor ({}, s);
    ClipperEngine ed = ef;
    Block<float> bf (512);
    Block<double> bd (512);
    // The double block takes the float samples, so a difference can come from the arithmetic alone
    // and not from the input.
    for (int k = 0; k < 512; ++k)
    {
        bd.left[static_cast<std::size_t> (k)] = bf.left[static_cast<std::size_t> (k)];
        bd.right[static_cast<std::size_t> (k)] = bf.right[static_cast<std::size_t> (k)];
    }
    processEngineBlock (ef, bf.channels, 2, 512);
    processEngineBlock (ed, bd.channels, 2, 512);
    bool anyDifferent = false;
    for (std::size_t k = 0; k < 512; ++k)
    {
        EXPECT_NEAR (bf.left[k], bd.left[k], 1e-5);
        anyDifferent |= static_cast<double> (bf.left[k]) != bd.left[k];
    }
    // Identical results would mean that the float block had not been rounded to single precision
    // at all.
    EXPECT_TRUE (anyDifferent);
}

TEST (EngineBlock, LinkedPathSharesTheWetSignal)
{
    ModelConfig linked;
    linked.stereoLinked = true;
    ParamSnapshot wetOnly;
    wetOnly.mix = 100.0;
    ClipperEngine e = engineFor (linked, wetOnly);
    ClipperEngine reference = e;
    Block<float> block (256);
    const Block<float> input (256);
    processEngineBlock (e, block.channels, 2, 256);
    for (std::size_t k = 0; k < 256; ++k)
    {
        ASSERT_EQ (block.left[k], block.right[k]) << k;
        // The linked wet path gets the mean of both inputs, computed in double, and runs through
        // channel 0 alone.
        const double mean = (0.0 + static_cast<double> (input.left[k]) + input.right[k]) / 2;
        const double w = reference.processClipPath<float> (mean, 0);
        ASSERT_EQ (block.left[k], reference.processOutput<float> (input.left[k], w, 0)) << k;
        reference.processOutput<float> (input.right[k], w, 1);
    }
    // Channel 1's wet path is never touched.
    EXPECT_EQ (e.lowCut[1].x1, 0.0);
    EXPECT_EQ (e.clipHighCut[1].y1, 0.0);

    // With dry signal in the mix the channels differ again, and a mono block never links.
    ClipperEngine mixed = engineFor (linked);
    Block<double> stereo (64);
    processEngineBlock (mixed, stereo.channels, 2, 64);
    EXPECT_NE (stereo.left[40], stereo.right[40]);

    // The engine is prepared for two channels, but the block has one. The channel count passed
    // with the block decides, so linking has no effect here.
    ClipperEngine mono = engineFor (linked, wetOnly);
    ClipperEngine separate = engineFor ({}, wetOnly);
    Block<double> a (64), b (64);
    processEngineBlock (mono, a.channels, 1, 64);
    processEngineBlock (separate, b.channels, 1, 64);
    EXPECT_EQ (a.left, b.left);
}

TEST (EngineBlock, NonFiniteInputDoesNotPoisonLaterSamples)
{
    ModelConfig config;
    // The DC blocker and the wet delay add state in which a bad value could linger.
    config.dcMode = 2;
    config.wetDelay = 1;
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        ParamSnapshot s;
        s.shelfGain = 6.0;
        ClipperEngine e = engineFor (config, s);
        Block<double> block (64);
        for (auto& x : block.left)
            x = bad;
        block.right[3] = bad;
        processEngineBlock (e, block.channels, 2, 64);
        Block<double> after (512);
        // No reset in between: the engine has to recover through processing alone.
        processEngineBlock (e, after.channels, 2, 512);
        for (std::size_t k = 0; k < 512; ++k)
        {
            ASSERT_TRUE (std::isfinite (after.left[k])) << k;
            ASSERT_TRUE (std::isfinite (after.right[k])) << k;
        }
        // Finite but stuck at zero would not do, so the signal has to be audible again.
        EXPECT_GT (std::fabs (after.left[300]), 1e-3);
    }
}
} // namespace hvn::dsp
