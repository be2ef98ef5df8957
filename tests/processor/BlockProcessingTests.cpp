/*
 * Pins down what the processor does to audio blocks and when requested changes reach its engines.
 * The comparison tests run a rig::DirectEngine beside the processor on the same input and
 * parameter snapshot and demand bit-identical output. The others process blocks and then read the
 * processor's own members, such as engineFloat, engineDouble, resetPending, blockCounter and
 * heatLevel. Model changes and resets are requests that a later prepare or processed block serves,
 * so the order of set-up, prepare and block decides what each test proves.
 */
#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

namespace
{

using hvn::dsp::ClipperEngine;

struct Setting
{
    const char* id;
    float value;
};

// The ten parameters all sit away from their defaults. Symmetry and the three decibel gains that
// default to 0 would otherwise add little to a comparison.
const Setting busySetting[] = {
    {"inputGain", 4.5f}, {"drive", 27.0f},       {"tone", 180.0f},       {"symmetry", 35.0f},  {"clipFilter", 7000.0f},
    {"mix", 70.0f},      {"lpFilter", 11000.0f}, {"shelfFreq", 2500.0f}, {"shelfGain", -4.0f}, {"outputGain", -2.0f}};

void applySetting (hvn::HVNClipperProcessor& p)
{
    for (const auto& s : busySetting)
        rig::setPlain (p, s.id, s.value);
}

// Runs the processor and the engine side by side over blocks of varying size, with a
// parameter change half-way so a ramp moves across block boundaries.
template <typename Sample> void expectProcessorMatchesEngine (int model, double fs, const rig::Set& layout)
{
    // Values and model are set before the prepare, so the processor starts settled on them.
    // DirectEngine snaps to the same snapshot, and without that common start the first ramps would
    // differ.
    hvn::HVNClipperProcessor p;
    applySetting (p);
    p.setModelVersion (model);
    rig::prepare (p, fs, 512, layout);

    const int channels = layout.size();
    rig::DirectEngine direct (hvn::dsp::findModel (model).config, fs, channels, p.snapshotParameters());

    const auto input = rig::testSignal<Sample> (channels, 6000, fs);
    // The sizes add up to 1940 samples per cycle and include a single sample and a block of 1024,
    // twice the prepared 512. Three cycles reach 5820, then 1 and 64 reach 5885, so the last block
    // is cut from 511 to 115.
    const int sizes[] = {1, 64, 511, 7, 1024, 333};
    juce::MidiBuffer midi;
    int pos = 0;
    for (int round = 0; pos < input.getNumSamples(); ++round)
    {
        // Round 3 starts at sample 576, after 1 + 64 + 511. Drive then heads from 27 dB to 12 dB,
        // and the next block is just 7 samples long.
        if (round == 3)
            rig::setPlain (p, "drive", 12.0f);
        const int n = std::min (sizes[round % 6], input.getNumSamples() - pos);
        auto viaProcessor = rig::slice (input, pos, n);
        auto viaEngine = rig::slice (input, pos, n);
        p.processBlock (viaProcessor, midi);
        // No parameter moves between the two calls, so this snapshot holds the values the
        // processor has just used. The target must be set at the same block boundary on both sides
        // for the ramps to agree.
        direct.process (viaEngine, p.snapshotParameters());
        ASSERT_TRUE (rig::identical (viaProcessor, viaEngine)) << "model " << model << " at sample " << pos;
        pos += n;
    }
}

TEST (BlockProcessing, ProcessorOutputIsTheEngineOutputInBothPrecisions)
{
    for (int model = 1; model <= 4; ++model)
    {
        expectProcessorMatchesEngine<float> (model, 48000.0, rig::Set::stereo());
        expectProcessorMatchesEngine<double> (model, 44100.0, rig::Set::stereo());
    }
    expectProcessorMatchesEngine<float> (2, 96000.0, rig::Set::mono());
    expectProcessorMatchesEngine<double> (3, 22050.0, rig::Set::mono());
}

// Covers a host that sends audio without preparing. The reset pending since construction makes the
// first block snap to the current values instead of ramping up from the defaults.
TEST (BlockProcessing, FirstBlockWithoutPrepareStartsAtTheCurrentValuesAndFollowsChangesAtOnce)
{
    hvn::HVNClipperProcessor p;
    rig::setPlain (p, "drive", 30.0f);
    rig::setPlain (p, "outputGain", -6.0f);

    auto buffer = rig::testSignal<float> (2, 256, 44100.0);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    const auto& e = p.engineFloat;
    EXPECT_FALSE (e.rampsMoving());
    const auto s = p.snapshotParameters();
    EXPECT_NEAR (s.drive, 30.0, 1e-4);
    EXPECT_EQ (e.ramps[ClipperEngine::rampDrive].current, s.drive);
    // The linear gain comes from the snapped drive value: 30 dB gives 10^(30/20), about 31.6.
    // Exact equality works because the test evaluates the same expression on the same double.
    EXPECT_EQ (e.driveLin, std::pow (10.0, s.drive / 20.0));
    EXPECT_EQ (e.outputGainLin, std::pow (10.0, s.outputGain / 20.0));
    EXPECT_FALSE (p.resetPending.load());

    // Never prepared, the ramps have one step: a later change lands at the next block.
    rig::setPlain (p, "drive", 40.0f);
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.engineFloat.driveLin, std::pow (10.0, p.snapshotParameters().drive / 20.0));
    EXPECT_EQ (p.engineFloat.shelf[0].sampleRate, 0.0) << "shelves stay at unity until prepared";
}

TEST (BlockProcessing, ModelChangeTakesEffectAtTheNextProcessedBlockOnly)
{
    hvn::HVNClipperProcessor p;
    rig::prepare (p, 48000.0, 128);
    auto buffer = rig::testSignal<double> (2, 128, 48000.0);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    p.setModelVersion (3);
    p.processBlock (buffer, midi);
    // The block was double precision, yet both engines must have taken the model. A host that
    // switches precision later would otherwise hear the old one.
    for (const auto* e : {&p.engineFloat, &p.engineDouble})
    {
        EXPECT_EQ (e->config.clipVariant, 3);
        EXPECT_EQ (e->clipper.variant, 3);
        EXPECT_DOUBLE_EQ (e->config.symmetryScale, 0.736);
        EXPECT_FALSE (e->rampsMoving());
    }
    EXPECT_FALSE (p.resetPending.load()) << "the same block serves the snap it requested";

    p.setModelVersion (4);
    p.processBlockBypassed (buffer, midi);
    // Curve 0 still belongs to model 3. The request for model 4 stays waiting through the bypassed
    // block and lands in the next processed one, where the curve becomes 1.
    EXPECT_EQ (p.engineDouble.config.curve, 0) << "a bypassed block applies no model";
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.engineDouble.config.curve, 1);
    EXPECT_EQ (p.engineFloat.config.curve, 1);
}

TEST (BlockProcessing, ModelRequestedBeforePrepareIsInPlaceForTheFirstBlock)
{
    hvn::HVNClipperProcessor p;
    p.setModelVersion (2);
    rig::prepare (p, 44100.0, 64);
    // The variant is not the model number: model 2 uses clip variant 1, while model 3 uses variant
    // 3.
    EXPECT_EQ (p.engineFloat.config.clipVariant, 1);
    EXPECT_EQ (p.engineDouble.config.clipVariant, 1);
    // No block has run yet, so it is the prepare that applied the model and served the reset.
    EXPECT_FALSE (p.resetPending.load());
}

TEST (BlockProcessing, BypassPassesAudioFreezesTheEnginesAndDecaysTheMeter)
{
    hvn::HVNClipperProcessor p;
    rig::prepare (p, 48000.0, 480);
    juce::MidiBuffer midi;
    // 100 blocks of 480 samples at 48 kHz make one second of signal. The block index seeds the
    // noise, so the blocks differ.
    for (int i = 0; i < 100; ++i)
    {
        auto loud = rig::testSignal<float> (2, 480, 48000.0, (unsigned)i);
        p.processBlock (loud, midi);
    }
    const float heatBefore = p.heatLevel.load();
    EXPECT_GT (heatBefore, 0.3f);

    // A copy of the whole engine, taken before bypass, to compare its states with afterwards.
    const auto frozen = p.engineFloat;
    const int countBefore = p.blockCounter.load();
    auto input = rig::testSignal<float> (2, 480, 48000.0, 99);
    auto bypassed = input;
    for (int i = 0; i < 100; ++i)
        p.processBlockBypassed (bypassed, midi);

    EXPECT_TRUE (rig::identical (bypassed, input));
    EXPECT_EQ (p.blockCounter.load(), countBefore + 100);
    // The bypassed blocks also last one second, and the meter must lose more than half its level
    // in that time.
    EXPECT_LT (p.heatLevel.load(), heatBefore * 0.5f);
    // Comparing raw bytes shows even a change in the last bit of a filter state, which a tolerance
    // would hide.
    EXPECT_EQ (std::memcmp (&frozen.lowCut, &p.engineFloat.lowCut, sizeof (frozen.lowCut)), 0);
    EXPECT_EQ (std::memcmp (&frozen.shelf, &p.engineFloat.shelf, sizeof (frozen.shelf)), 0);
    EXPECT_EQ (std::memcmp (&frozen.ramps, &p.engineFloat.ramps, sizeof (frozen.ramps)), 0);
}

TEST (BlockProcessing, EmptyBlocksCountApplyTheModelAndConsumeAResetButTouchNothingElse)
{
    struct Case
    {
        int channels, samples;
    };
    for (const auto c : {Case{2, 0}, Case{0, 64}, Case{0, 0}})
    {
        hvn::HVNClipperProcessor p;
        rig::prepare (p, 48000.0, 64);
        // Written straight into the processor after the prepare. The exact comparison at the end
        // then shows that an empty block does not run the meter, since a decay would have moved
        // 0.25.
        p.heatLevel = 0.25f;
        p.setModelVersion (4);
        p.resetPending = true;

        juce::AudioBuffer<float> empty (c.channels, c.samples);
        juce::MidiBuffer midi;
        p.processBlock (empty, midi);

        EXPECT_EQ (p.blockCounter.load(), 1);
        EXPECT_EQ (p.engineFloat.config.curve, 1);
        EXPECT_FALSE (p.resetPending.load());
        EXPECT_EQ (p.heatLevel.load(), 0.25f);
    }
}

TEST (BlockProcessing, CounterRisesForEveryBlockOfEitherPrecision)
{
    hvn::HVNClipperProcessor p;
    rig::prepare (p, 44100.0, 32);
    juce::AudioBuffer<float> f (2, 32);
    juce::AudioBuffer<double> d (2, 32);
    f.clear();
    d.clear();
    juce::MidiBuffer midi;
    p.processBlock (f, midi);
    p.processBlock (d, midi);
    p.processBlockBypassed (f, midi);
    p.processBlockBypassed (d, midi);
    EXPECT_EQ (p.blockCounter.load(), 4);
}

TEST (BlockProcessing, StereoLinkedPathFeedsOneWetSignalFromTheMean)
{
    hvn::HVNClipperProcessor p;
    applySetting (p);
    rig::prepare (p, 48000.0, 256);
    // Takes model 1 and turns on linking alone, so the linked path is the one difference from the
    // table entry.
    auto linked = hvn::dsp::findModel (1).config;
    linked.stereoLinked = true;
    // Set on the engine after the prepare, because preparing installs the requested model's own
    // configuration and would overwrite it.
    p.engineDouble.config = linked;

    rig::DirectEngine direct (linked, 48000.0, 2, p.snapshotParameters());
    auto viaProcessor = rig::testSignal<double> (2, 256, 48000.0);
    auto viaEngine = viaProcessor;
    juce::MidiBuffer midi;
    p.processBlock (viaProcessor, midi);
    direct.process (viaEngine, p.snapshotParameters());
    EXPECT_TRUE (rig::identical (viaProcessor, viaEngine));

    // Channel 1's wet-path states stay untouched on the linked path.
    EXPECT_EQ (p.engineDouble.lowCut[1].x1, 0.0);
    EXPECT_EQ (p.engineDouble.clipHighCut[1].y1, 0.0);
    EXPECT_NE (p.engineDouble.lowCut[0].x1, 0.0);

    // With the same input on both channels from the start, both carry the same output.
    hvn::HVNClipperProcessor fresh;
    applySetting (fresh);
    rig::prepare (fresh, 48000.0, 256);
    fresh.engineDouble.config = linked;
    // One mono signal is copied to both channels, so their dry parts match too. With the wet
    // signal shared, the outputs must be equal at every sample.
    auto same = rig::testSignal<double> (1, 256, 48000.0);
    juce::AudioBuffer<double> twin (2, 256);
    twin.copyFrom (0, 0, same, 0, 0, 256);
    twin.copyFrom (1, 0, same, 0, 0, 256);
    fresh.processBlock (twin, midi);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ (twin.getSample (0, k), twin.getSample (1, k)) << k;
}

TEST (BlockProcessing, MonoNeverTakesTheLinkedPath)
{
    hvn::HVNClipperProcessor p;
    applySetting (p);
    rig::prepare (p, 48000.0, 256, rig::Set::mono());
    auto linked = hvn::dsp::findModel (1).config;
    linked.stereoLinked = true;
    p.engineFloat.config = linked;

    // The reference engine gets the unlinked configuration. Equal output therefore means that the
    // flag on the processor's engine changes nothing when there is one channel.
    rig::DirectEngine direct (hvn::dsp::findModel (1).config, 48000.0, 1, p.snapshotParameters());
    auto viaProcessor = rig::testSignal<float> (1, 256, 48000.0);
    auto viaEngine = viaProcessor;
    juce::MidiBuffer midi;
    p.processBlock (viaProcessor, midi);
    direct.process (viaEngine, p.snapshotParameters());
    EXPECT_TRUE (rig::identical (viaProcessor, viaEngine));
}

TEST (BlockProcessing, ResetClearsStatesAndMeterButKeepsRampsAndModel)
{
    hvn::HVNClipperProcessor p;
    p.setModelVersion (2);
    rig::prepare (p, 48000.0, 480);
    auto buffer = rig::testSignal<float> (2, 480, 48000.0);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // Mix moves from its default of 50 to 90, so the next block leaves a ramp part of the way. The
    // test needs this, as a finished ramp could not show that reset leaves ramps alone.
    rig::setPlain (p, "mix", 90.0f);
    p.processBlock (buffer, midi);
    ASSERT_TRUE (p.engineFloat.rampsMoving());
    // Copied by value before the reset, so the countdown can be compared with the one left
    // afterwards.
    const auto ramps = p.engineFloat.ramps[ClipperEngine::rampMix];

    p.reset();
    const auto& e = p.engineFloat;
    EXPECT_EQ (e.lowCut[0].x1, 0.0);
    EXPECT_EQ (e.outHighCut[1].y1, 0.0);
    EXPECT_EQ (e.shelf[0].s1, 0.0);
    EXPECT_EQ (e.ramps[ClipperEngine::rampMix].countdown, ramps.countdown);
    EXPECT_EQ (e.config.clipVariant, 1);
    EXPECT_EQ (p.meter.level, 0.0);
    EXPECT_EQ (p.heatLevel.load(), 0.0f);
}

TEST (BlockProcessing, PrepareAtAnUnusableRateFallsBackTo44100)
{
    struct Case
    {
        double requested, engineRate, meterRate;
    };
    // Engine and meter judge the rate separately. Zero and negative rates send both to 44100,
    // while 500 Hz is accepted by the engine and still replaced for the meter.
    for (const auto c : {Case{0.0, 44100.0, 44100.0}, Case{-48000.0, 44100.0, 44100.0}, Case{500.0, 500.0, 44100.0}})
    {
        hvn::HVNClipperProcessor p;
        p.prepareToPlay (c.requested, 64);
        EXPECT_EQ (p.engineFloat.sampleRate, c.engineRate) << c.requested;
        EXPECT_EQ (p.engineDouble.lowCut[1].sampleRate, c.engineRate) << c.requested;
        EXPECT_EQ (p.engineDouble.dc[0].sampleRate, c.engineRate) << c.requested;
        EXPECT_EQ (p.meter.sampleRate, c.meterRate) << c.requested;
    }
}

TEST (BlockProcessing, RecoversFromNonFiniteInputAndNeverOutputsSubnormals)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const float value : bad)
    {
        hvn::HVNClipperProcessor p;
        applySetting (p);
        rig::prepare (p, 48000.0, 256);
        juce::MidiBuffer midi;

        // A whole block of one bad value on both channels, so the filter states and the meter are
        // exposed to it for 256 samples.
        juce::AudioBuffer<float> poison (2, 256);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (poison.getWritePointer (c), value, 256);
        p.processBlock (poison, midi);

        for (int i = 0; i < 40; ++i)
        {
            auto normal = rig::testSignal<float> (2, 256, 48000.0, (unsigned)i);
            p.processBlock (normal, midi);
            // The first two blocks after the bad one may still carry its effects. From the third
            // on, 512 samples or about 11 ms later, each sample must be finite.
            if (i < 2)
                continue;
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 256; ++k)
                    ASSERT_TRUE (std::isfinite (normal.getSample (c, k))) << value << " block " << i << " sample " << k;
        }
        // The meter keeps a running level, where a NaN could stay for good even after the audio
        // has recovered.
        EXPECT_TRUE (std::isfinite (p.heatLevel.load()));
    }

    // A decaying tail must end in exact zeros, never in subnormal numbers.
    hvn::HVNClipperProcessor p;
    rig::prepare (p, 44100.0, 512);
    juce::MidiBuffer midi;
    auto burst = rig::testSignal<float> (2, 512, 44100.0);
    p.processBlock (burst, midi);
    // 400 blocks of 512 samples are about 4.6 seconds of silence, which gives the filter tails
    // time to fall through the subnormal range.
    for (int i = 0; i < 400; ++i)
    {
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        p.processBlock (silence, midi);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 512; ++k)
                ASSERT_NE (std::fpclassify (silence.getSample (c, k)), FP_SUBNORMAL);
    }
}

TEST (BlockProcessing, ClearsOutputChannelsBeyondTheInputs)
{
    hvn::HVNClipperProcessor p;
    rig::prepare (p, 48000.0, 64, rig::Set::mono());
    // The layout has one channel but the buffer has three, all filled with signal. Zeros in
    // channels 1 and 2 can then come only from the processor clearing them.
    auto buffer = rig::testSignal<float> (3, 64, 48000.0);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (int c = 1; c < 3; ++c)
        for (int k = 0; k < 64; ++k)
            ASSERT_EQ (buffer.getSample (c, k), 0.0f) << c;
}

} // namespace
