/*
 * Checks the clipping curve of ClipperStage and the values it derives from its settings. configure
 * takes over a model's settings, symmetry is set by the caller, and update then works out bias,
 * scales, thresholds and dcOffset, which process uses for every sample. After writing variant,
 * level, symmetry or symmetryPositive by hand, update has to run again before process.
 */
#include "engine/dsp/ClipperStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hvn::dsp
{
namespace
{
ClipperStage stageFor (int version, double symmetry)
{
    ClipperStage stage;
    stage.configure (findModel (version).config);
    stage.symmetry = symmetry;
    stage.update();
    return stage;
}
} // namespace

TEST (ClipperStage, DefaultRecordIsConsistent)
{
    ClipperStage stage;
    stage.update();
    // This stage is left without update, so the check ties the fields' initial values to what
    // update computes from the default settings.
    const ClipperStage fresh;
    EXPECT_EQ (stage.bias, fresh.bias);
    EXPECT_EQ (stage.posScale, fresh.posScale);
    EXPECT_EQ (stage.negScale, fresh.negScale);
    EXPECT_EQ (stage.posThreshold, fresh.posThreshold);
    EXPECT_EQ (stage.negThreshold, fresh.negThreshold);
    EXPECT_EQ (stage.dcOffset, fresh.dcOffset);
}

TEST (ClipperStage, ZeroSymmetryMakesAllVariantsAlike)
{
    for (std::uint8_t variant = 0; variant <= 5; ++variant)
    {
        ClipperStage stage;
        stage.variant = variant;
        // A level other than 1 makes the scaling visible: input 3.0 gives 0.7 * tanh(4.286), about
        // 0.6997.
        stage.level = 0.7;
        stage.update();
        EXPECT_EQ (stage.dcOffset, 0.0);
        EXPECT_EQ (stage.posThreshold, 0.7);
        EXPECT_EQ (stage.negThreshold, 0.7);
        for (const double x : {-2.0, -0.3, 0.0, 0.4, 3.0})
            EXPECT_DOUBLE_EQ (stage.process (x), 0.7 * std::tanh (x / 0.7)) << int{variant} << " " << x;
    }
}

TEST (ClipperStage, BiasVariantOffsetsTheOperatingPoint)
{
    const ClipperStage stage = stageFor (1, 1.0);
    EXPECT_EQ (stage.bias, 1.0);
    EXPECT_NEAR (stage.dcOffset, 0.76159416, 5e-9);
    // Silence comes out as tanh(1), so subtracting dcOffset brings it back to zero.
    EXPECT_EQ (stage.process (0.0), stage.dcOffset);

    ClipperStage inverted = stage;
    inverted.symmetryPositive = false;
    inverted.update();
    EXPECT_EQ (inverted.bias, -1.0);
    EXPECT_EQ (inverted.dcOffset, -stage.dcOffset);
}

TEST (ClipperStage, InputScaledHalfWavesFloorAtOneMillionth)
{
    const ClipperStage plus = stageFor (2, 1.0);
    EXPECT_EQ (plus.bias, 1.1227);
    EXPECT_EQ (plus.posScale, 1.0 + 1.1227);
    // 1 - 1.1227 would be -0.1227, which would flip the sign of the negative half-wave; the floor
    // keeps the scale positive.
    EXPECT_EQ (plus.negScale, 1e-6);
    EXPECT_EQ (plus.dcOffset, 0.0);
    EXPECT_DOUBLE_EQ (plus.process (0.5), std::tanh (0.5 * plus.posScale));
    EXPECT_DOUBLE_EQ (plus.process (-0.5), std::tanh (-0.5 * 1e-6));

    const ClipperStage minus = stageFor (2, -1.0);
    EXPECT_EQ (minus.posScale, 1e-6);
    EXPECT_EQ (minus.negScale, 1.0 + 1.1227);
}

TEST (ClipperStage, OutputScaledAndThresholdVariants)
{
    ClipperStage output = stageFor (1, 0.5);
    output.variant = 2;
    output.update();
    // At 100 the tanh has saturated to exactly 1, so the output shows the bare scales 1 + 0.5 and
    // 1 - 0.5.
    EXPECT_EQ (output.process (100.0), 1.5);
    EXPECT_EQ (output.process (-100.0), -0.5);

    const ClipperStage thresholds = stageFor (3, 0.5);
    EXPECT_EQ (thresholds.posThreshold, 1.0 + 0.368);
    EXPECT_EQ (thresholds.negThreshold, 1.0 - 0.368);
    EXPECT_EQ (thresholds.process (100.0), thresholds.posThreshold);
    EXPECT_EQ (thresholds.process (-100.0), -thresholds.negThreshold);
    // Unit small-signal gain on both halves.
    EXPECT_NEAR (thresholds.process (1e-6), 1e-6, 1e-15);
    EXPECT_NEAR (thresholds.process (-1e-6), -1e-6, 1e-15);
}

// NaN fails every ordered comparison, so it ends up on the negative side, seen in the factor 1 -
// 0.5 for variants 2 and 3. The result is a finite, saturated value that carries the sign bit of
// the NaN.
TEST (ClipperStage, NanInputTakesTheNegativeHalfWave)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        std::uint8_t variant;
        double expectedMagnitude;
    };
    ClipperStage stage = stageFor (1, 0.5);
    stage.level = 0.8;
    const Case cases[] = {{0, 0.8}, {1, 0.8}, {2, 0.8 * 0.5}, {3, 0.8 * 0.5}};
    for (const auto& c : cases)
    {
        stage.variant = c.variant;
        stage.update();
        EXPECT_EQ (stage.process (nan), c.expectedMagnitude) << int{c.variant};
        EXPECT_EQ (stage.process (-nan), -c.expectedMagnitude) << int{c.variant};
    }
}

TEST (ClipperStage, ConfigureFloorsLevelAndHighVariantsActAsBias)
{
    // The level divides the input, so zero, negative and NaN settings are replaced by a tiny
    // positive one. configure leaves the caller's symmetry alone.
    for (const double clipLevel : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()})
    {
        ModelConfig config;
        config.clipLevel = clipLevel;
        ClipperStage stage;
        stage.symmetry = 0.25;
        stage.configure (config);
        EXPECT_EQ (stage.level, 1e-12);
        EXPECT_EQ (stage.symmetry, 0.25);
    }

    ClipperStage bias = stageFor (1, 0.4);
    ClipperStage high = bias;
    high.variant = 4;
    high.update();
    EXPECT_EQ (high.dcOffset, bias.dcOffset);
    for (const double x : {-1.5, -0.1, 0.0, 0.2, 2.0})
        EXPECT_EQ (high.process (x), bias.process (x));
}
} // namespace hvn::dsp
