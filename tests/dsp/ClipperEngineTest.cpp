/*
 * Checks how ClipperEngine turns a ParamSnapshot into ramped values, gains and filter designs, and
 * what its sample path makes of them. The order is config, prepare, setTargets, then either
 * advanceRamps once per sample or snapToTargets to land at once. After that, processClipPath
 * yields the wet sample that processOutput mixes with the dry one. The checks read the engine's
 * public fields as well as its output samples.
 */
#include "engine/dsp/ClipperEngine.h"

#include "engine/dsp/MixLaw.h"
#include "tests/dsp/RunTimeMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hvn::dsp
{
namespace
{
using Engine = ClipperEngine;

ClipperEngine preparedEngine (double fs = 44100.0, ModelConfig config = {}, int channels = 2)
{
    ClipperEngine e;
    e.config = config;
    e.prepare (fs, channels);
    return e;
}
} // namespace

TEST (ParamRamp, LengthsAndSetup)
{
    struct Case
    {
        double fs;
        std::int32_t steps;
    };
    // Steps are rate times 0.02 s with a floor of 1: 44100 gives 882, while 10 Hz gives 0.2 and so
    // 1. The floor also keeps the per-step division away from zero.
    for (const Case c : {Case{44100.0, 882}, Case{48000.0, 960}, Case{88200.0, 1764}, Case{96000.0, 1920},
                         Case{10.0, 1}, Case{0.0, 1}, Case{-5.0, 1}})
    {
        EXPECT_EQ (rampSteps (c.fs, 0.02), c.steps) << c.fs;
        const ClipperEngine e = preparedEngine (c.fs);
        // prepare swaps a rate that is not above 0 for 44100, so the engine gets 882 steps where
        // the bare rampSteps call gives 1.
        for (const auto& ramp : e.ramps)
            EXPECT_EQ (ramp.steps, c.fs > 0.0 ? c.steps : 882) << c.fs;
    }
    EXPECT_EQ (rampSteps (44100.0, 0.0), 1);
    EXPECT_EQ (rampSteps (44100.0, std::numeric_limits<double>::quiet_NaN()), 1);

    ParamRamp ramp;
    // Leftovers of a ramp in motion, which setupRamp has to wipe so that the ramp starts at rest.
    ramp.countdown = 5;
    ramp.step = 1.0;
    setupRamp (ramp, 48000.0, 0.02, 1000.0);
    EXPECT_EQ (ramp.current, std::log (testing::atRunTime (1000.0)));
    EXPECT_EQ (ramp.target, std::log (testing::atRunTime (1000.0)));
    EXPECT_EQ (ramp.step, 0.0);
    EXPECT_EQ (ramp.countdown, 0);
    EXPECT_EQ (ramp.steps, 960);
}

TEST (ParamRamp, AbsurdRatesSaturateTheLength)
{
    // 1e300 * 0.02 is far beyond this limit, and converting such a double to an integer is
    // undefined, so the clamp has to come before the conversion.
    const double most = std::numeric_limits<std::int32_t>::max();
    for (const double fs : {1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ (rampSteps (fs, 0.02), most) << fs;

    ClipperEngine e;
    e.prepare (1e300, 2);
    EXPECT_EQ (e.ramps[Engine::rampDrive].steps, most);
    // A rate that is no finite number is taken as 44100 Hz, like one that is not above 0.
    e.prepare (std::numeric_limits<double>::infinity(), 2);
    EXPECT_EQ (e.sampleRate, 44100.0);
    EXPECT_EQ (e.ramps[Engine::rampDrive].steps, 882);
    e.prepare (std::numeric_limits<double>::quiet_NaN(), 2);
    EXPECT_EQ (e.sampleRate, 44100.0);
}

TEST (ClipperEngine, DriveRampLandsExactlyAfterItsLength)
{
    ClipperEngine e = preparedEngine();
    EXPECT_EQ (e.driveLin, std::pow (10.0, testing::atRunTime (0.5)));
    ParamSnapshot s;
    s.drive = 20.0;
    e.setTargets (s);
    EXPECT_TRUE (e.rampsMoving());
    EXPECT_EQ (e.ramps[Engine::rampDrive].step, 10.0 / 882);
    for (int i = 0; i < 881; ++i)
        e.advanceRamps();
    EXPECT_TRUE (e.rampsMoving());
    EXPECT_LT (e.ramps[Engine::rampDrive].current, 20.0);
    // Step 882 has to assign the target instead of adding once more: 882 rounded additions of 10.0
    // / 882 need not sum to exactly 10, and the checks below are exact.
    e.advanceRamps();
    EXPECT_FALSE (e.rampsMoving());
    EXPECT_EQ (e.ramps[Engine::rampDrive].current, 20.0);
    EXPECT_EQ (e.driveLin, 10.0);
}

TEST (ClipperEngine, RetargetRestartsAndSameTargetChangesNothing)
{
    ClipperEngine e = preparedEngine();
    ParamSnapshot s;
    s.drive = 20.0;
    e.setTargets (s);
    for (int i = 0; i < 100; ++i)
        e.advanceRamps();
    // The same target again must leave the countdown at 882 - 100 = 782. A restart here would keep
    // a ramp from finishing whenever setTargets is called more often than every 882 samples.
    e.setTargets (s);
    EXPECT_EQ (e.ramps[Engine::rampDrive].countdown, 782);

    s.drive = 0.0;
    e.setTargets (s);
    // A new target takes the full length again, starting from where the ramp stands (about 11.13
    // dB), so the value does not jump.
    const ParamRamp& drive = e.ramps[Engine::rampDrive];
    EXPECT_EQ (drive.countdown, 882);
    EXPECT_EQ (drive.step, (0.0 - drive.current) / 882);
}

TEST (ClipperEngine, NeverPreparedEngineFollowsChangesAtOnce)
{
    ClipperEngine e;
    ParamSnapshot s;
    e.setTargets (s);
    e.snapToTargets();
    EXPECT_EQ (e.driveLin, std::pow (10.0, testing::atRunTime (0.5)));

    s.drive = 20.0;
    s.inputGain = -6.0;
    s.mix = 100.0;
    s.symmetry = 50.0;
    s.tone = 300.0;
    s.lpFilter = 2000.0;
    // Without prepare, setTargets jumps to the targets and redoes the dependent gains and filters
    // itself, so no snapToTargets is needed here.
    e.setTargets (s);
    EXPECT_FALSE (e.rampsMoving());
    EXPECT_EQ (e.driveLin, 10.0);
    EXPECT_EQ (e.inputGainLin, std::pow (10.0, testing::atRunTime (-6.0 / 20.0)));
    EXPECT_EQ (e.wetGain, 1.0);
    EXPECT_EQ (e.dryGain, 0.0);
    EXPECT_EQ (e.clipper.symmetry, 0.5);
    EXPECT_EQ (e.dcOffset, e.clipper.dcOffset);
    EXPECT_NE (e.dcOffset, 0.0);
    // Cutoffs are ramped as logs, so 300 comes back through exp(log(300)) and needs a tolerance.
    EXPECT_NEAR (e.lowCut[0].cutoffHz, 300.0, 1e-9);
    EXPECT_NEAR (e.outHighCut[1].cutoffHz, 2000.0, 1e-9);
    // Shelves stay at unity until prepared.
    EXPECT_EQ (e.shelf[0].b0, 1.0);
}

TEST (ClipperEngine, FrequencyTargetsAreClamped)
{
    ClipperEngine e = preparedEngine (32000.0);
    ParamSnapshot s;
    s.lpFilter = 20000.0;
    s.tone = 0.5;
    e.setTargets (s);
    e.snapToTargets();
    // The upper limit is 0.49 of the sample rate, 15680 Hz here, so 20000 is cut down. The lower
    // limit is 1 Hz, whose log is the 0.0 expected for a tone of 0.5.
    EXPECT_EQ (e.ramps[Engine::rampLpFilter].target, std::log (testing::atRunTime (0.49 * 32000.0)));
    EXPECT_EQ (e.ramps[Engine::rampTone].target, 0.0);
}

TEST (ClipperEngine, SymmetryAndMixAreClamped)
{
    ClipperEngine e = preparedEngine();
    ParamSnapshot s;
    s.symmetry = 250.0;
    s.mix = 130.0;
    e.setTargets (s);
    e.snapToTargets();
    EXPECT_EQ (e.clipper.symmetry, 1.0);
    EXPECT_EQ (e.wetGain, 1.0);
    EXPECT_EQ (e.dryGain, 0.0);
    s.symmetry = -250.0;
    s.mix = -5.0;
    e.setTargets (s);
    e.snapToTargets();
    EXPECT_EQ (e.clipper.symmetry, -1.0);
    EXPECT_EQ (e.wetGain, 0.0);
}

TEST (ClipperEngine, DriveCompensation)
{
    struct Case
    {
        std::uint8_t mode;
        double drive;
        double expected;
    };
    // Mode 0 leaves the level alone, mode 1 takes back the whole drive, 10^(-10/20), and mode 2
    // half of it in decibels, 10^(-20/40). Drives of 10 and 20 therefore both give 0.3162.
    for (const Case c : {Case{0, 10.0, 1.0}, Case{1, 10.0, 0.31622776601683794}, Case{2, 20.0, 0.31622776601683794}})
    {
        ModelConfig config;
        config.driveCompMode = c.mode;
        ClipperEngine e = preparedEngine (44100.0, config);
        ParamSnapshot s;
        s.drive = c.drive;
        e.setTargets (s);
        e.snapToTargets();
        EXPECT_NEAR (e.driveComp, c.expected, 1e-16) << int{c.mode};
    }
    ModelConfig unknown;
    unknown.driveCompMode = 9;
    ClipperEngine e = preparedEngine (44100.0, unknown);
    // The planted value shows that an unknown mode leaves driveComp as it was.
    e.driveComp = 0.25;
    e.snapToTargets();
    EXPECT_EQ (e.driveComp, 0.25);
}

TEST (ClipperEngine, MonoEngineRampsOnlyChannelZero)
{
    ClipperEngine e = preparedEngine (48000.0, {}, 1);
    EXPECT_EQ (e.numChannels, 1);
    // Preparation designed both channels for the new rate; only channel 0 follows the ramps.
    OnePole expected = initLowCut();
    expected.sampleRate = 48000.0;
    expected.updateLowCut();
    EXPECT_EQ (e.lowCut[1].a1, expected.a1);
    EXPECT_EQ (e.shelf[1].sampleRate, 48000.0);
    EXPECT_NEAR (e.lowCut[0].cutoffHz, 112.0, 1e-9);
    ParamSnapshot s;
    s.tone = 500.0;
    e.setTargets (s);
    e.snapToTargets();
    EXPECT_NEAR (e.lowCut[0].cutoffHz, 500.0, 1e-9);
    EXPECT_EQ (e.lowCut[1].a1, expected.a1);
    EXPECT_EQ (preparedEngine (48000.0, {}, 7).numChannels, 2);
    EXPECT_EQ (preparedEngine (48000.0, {}, 0).numChannels, 1);
}

TEST (ClipperEngine, PrepareDesignsTheDcStages)
{
    ModelConfig config;
    config.dcMode = 2;
    ClipperEngine e = preparedEngine (48000.0, config);
    EXPECT_EQ (e.dc[0].mode, 2);
    EXPECT_NEAR (e.dc[1].coef, 0.99934572, 5e-9);

    // A negative cutoff is floored at 0 Hz, which makes the coefficient exp(0) = 1.
    config.dcBlockerHz = -3.0;
    e.config = config;
    e.applyModelConfig();
    EXPECT_EQ (e.dc[0].cutoffHz, 0.0);
    EXPECT_EQ (e.dc[0].coef, 1.0);
}

TEST (ClipperEngine, WetDelayHoldsOneSample)
{
    // A delay of 5 behaves like 1: the setting works as a switch for holding a single sample.
    for (const int delay : {1, 5})
    {
        ModelConfig config;
        config.wetDelay = delay;
        ClipperEngine delayed = preparedEngine (44100.0, config);
        ClipperEngine direct = preparedEngine (44100.0);
        double previous = 0.0;
        for (int i = 0; i < 16; ++i)
        {
            const double x = 0.3 * std::sin (0.2 * i);
            EXPECT_EQ (delayed.processClipPath<double> (x, 0), previous);
            previous = direct.processClipPath<double> (x, 0);
        }
        // If the held sample survived reset, the last sine output would come out below instead of
        // 0.
        delayed.reset();
        EXPECT_EQ (delayed.processClipPath<double> (0.5, 0), 0.0);
    }
}

TEST (ClipperEngine, DryModesAndMixLaws)
{
    ModelConfig config;
    config.dryMode = 2;
    ClipperEngine e = preparedEngine (44100.0, config);
    ParamSnapshot s;
    s.mix = 100.0;
    e.setTargets (s);
    e.snapToTargets();
    EXPECT_EQ (e.processOutput<double> (0.5, 0.0, 0), 0.0);

    config.mixLaw = 3;
    e = preparedEngine (44100.0, config);
    e.setTargets (s);
    e.snapToTargets();
    // Law 3 keeps the dry gain at 1 even at full mix, so the dry 0.5 still comes through.
    EXPECT_NE (e.processOutput<double> (0.5, 0.0, 0), 0.0);
    EXPECT_EQ (e.dryGain, 1.0);

    // The three dry taps differ by the input gain and the drive.
    s.mix = 0.0;
    s.inputGain = 6.0;
    for (const std::uint8_t mode : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}})
    {
        ModelConfig tap;
        tap.dryMode = mode;
        ClipperEngine t = preparedEngine (44100.0, tap);
        t.setTargets (s);
        t.snapToTargets();
        // With the output filter bypassed the dry tap arrives unchanged and can be compared
        // exactly; mix 0 keeps the 0.7 wet sample out.
        t.outHighCut[0].bypassed = true;
        // The brackets fix the order of the multiplications, since another grouping can round
        // differently.
        const double expected =
            mode == 0 ? 0.1 : (mode == 1 ? 0.1 * t.inputGainLin : (0.1 * t.inputGainLin) * t.driveLin);
        EXPECT_EQ (t.processOutput<double> (0.1, 0.7, 0), expected) << int{mode};
    }
}

TEST (ClipperEngine, ResetClearsStatesOnly)
{
    ModelConfig config;
    config.dcMode = 2;
    config.wetDelay = 1;
    ClipperEngine e = preparedEngine (44100.0, config);
    ParamSnapshot s;
    s.shelfGain = 6.0;
    e.setTargets (s);
    e.snapToTargets();
    // Running channel 1 fills its filter, shelf, DC and delay states, which gives reset something
    // to clear.
    for (int i = 0; i < 10; ++i)
        e.processOutput<double> (0.2, e.processClipPath<double> (0.2, 1), 1);
    const double a1 = e.lowCut[1].a1;
    e.reset();
    EXPECT_EQ (e.lowCut[1].x1, 0.0);
    EXPECT_EQ (e.clipHighCut[1].y1, 0.0);
    EXPECT_EQ (e.outHighCut[1].y1, 0.0);
    EXPECT_EQ (e.shelf[1].s1, 0.0);
    EXPECT_EQ (e.dc[1].y1, 0.0);
    EXPECT_EQ (e.wetDelayState[1], 0.0);
    EXPECT_EQ (e.lowCut[1].a1, a1);
    EXPECT_EQ (e.ramps[Engine::rampShelfGain].current, 6.0);
}
} // namespace hvn::dsp
