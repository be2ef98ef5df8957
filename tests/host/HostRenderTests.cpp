/*
 * Compares audio rendered by the hosted plug-in with the same engine run directly, sample by
 * sample and bit by bit. The engine gets its parameters from the plug-in's saved state after each
 * hosted block, so both work from the same values even when a parameter changes part-way. A sweep
 * repeats this over sample rates, block sizes and both precisions. Separate tests bound the output
 * for a very loud input and check that the host bypass leaves audio unchanged.
 */
#include "tests/host/PluginHost.h"

#include "engine/dsp/EngineBlock.h"
#include "engine/dsp/ModelTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

// The plug-in's parameter values in its own units, read back from its saved state: exactly
// the values its processor reads at the next block.
hvn::ParamSnapshot snapshotFromState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto component = hosttest::componentState (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int)component.getSize());
    hvn::ParamSnapshot s;
    if (xml == nullptr)
    {
        ADD_FAILURE() << "no state";
        return s;
    }
    // An absent parameter records a failure and reads as 0.0, so the remaining ones are still
    // checked.
    auto value = [&] (const char* id)
    {
        auto* child = xml->getChildByAttribute ("id", id);
        EXPECT_NE (child, nullptr) << id;
        // Narrowed to float before widening, so the engine gets the rounded value a float
        // parameter holds. The double 0.1 and the widened float 0.1f differ, and such a difference
        // would break the bit comparison.
        return child == nullptr ? 0.0 : static_cast<double> (static_cast<float> (child->getDoubleAttribute ("value")));
    };
    s.inputGain = value ("inputGain");
    s.drive = value ("drive");
    s.tone = value ("tone");
    s.symmetry = value ("symmetry");
    s.clipFilter = value ("clipFilter");
    s.mix = value ("mix");
    s.lpFilter = value ("lpFilter");
    s.shelfFreq = value ("shelfFreq");
    s.shelfGain = value ("shelfGain");
    s.outputGain = value ("outputGain");
    return s;
}

void setByText (juce::AudioPluginInstance& plugin, const char* name, const char* text)
{
    auto* p = hosttest::findParameter (plugin, name);
    // A fatal assertion only leaves this helper; the calling test records the failure but carries
    // on.
    ASSERT_NE (p, nullptr) << name;
    p->setValueNotifyingHost (p->getValueForText (text));
}

// Channel 0 carries 97 Hz and channel 1 148 Hz, so swapped channels would be noticed. The offset
// keeps the sine continuous from block to block. With the noise added, peaks can reach 1.15, above
// full scale.
template <typename Sample> void fillSignal (juce::AudioBuffer<Sample>& b, double fs, int offset, std::mt19937& rng)
{
    std::uniform_real_distribution<double> noise (-0.25, 0.25);
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int k = 0; k < b.getNumSamples(); ++k)
            b.setSample (
                c, k,
                static_cast<Sample> (0.9 * std::sin (2.0 * 3.141592653589793 * (97.0 + 51.0 * c) * (offset + k) / fs) +
                                     noise (rng)));
}

// Stricter than ==, since it tells 0.0 from -0.0.
template <typename Sample> bool bitEqual (Sample a, Sample b)
{
    return std::memcmp (&a, &b, sizeof (Sample)) == 0;
}

struct RenderCase
{
    double sampleRate;
    int blockSize;
};

// Renders through the hosted plug-in and through the engine run directly, block by block,
// with a parameter automated part-way; they must agree to the bit and stay clean.
template <typename Sample> void renderAndCompare (const RenderCase& rc, int totalSamples)
{
    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    setByText (*plugin, "Drive", "24");
    setByText (*plugin, "Symmetry", "30");
    setByText (*plugin, "Mix", "75");
    setByText (*plugin, "High Shelf Gain", "3");
    setByText (*plugin, "Tone", "150");

    // The precision has to be chosen before prepareToPlay, which sets the plug-in up for it.
    plugin->setProcessingPrecision (std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision
                                                                   : juce::AudioProcessor::singlePrecision);
    plugin->prepareToPlay (rc.sampleRate, rc.blockSize);

    // The first block delivers the parameter changes made above; start the reference after it.
    juce::MidiBuffer midi;
    juce::AudioBuffer<Sample> warmUp (2, rc.blockSize);
    warmUp.clear();
    plugin->processBlock (warmUp, midi);

    hvn::dsp::ClipperEngine engine;
    engine.prepare (rc.sampleRate, 2);
    engine.setTargets (snapshotFromState (*plugin));
    // Starts the engine at the target values rather than gliding to them. The silent block that
    // follows matches the plug-in's warm-up, so both have run the same number of samples when the
    // comparison begins.
    engine.snapToTargets();
    {
        juce::AudioBuffer<Sample> silence (2, rc.blockSize);
        silence.clear();
        hvn::dsp::processEngineBlock (engine, silence.getArrayOfWritePointers(), 2, rc.blockSize);
    }

    std::mt19937 rng (11);
    // The change falls on the first block boundary at or after this point: with 12000 samples and
    // blocks of 512, the threshold is 4000 and the change comes at 4096.
    const int automateAt = totalSamples / 3;
    bool automated = false;
    for (int pos = 0; pos < totalSamples; pos += rc.blockSize)
    {
        if (!automated && pos >= automateAt)
        {
            setByText (*plugin, "Drive", "41");
            setByText (*plugin, "LP Filter", "6000");
            automated = true;
        }

        juce::AudioBuffer<Sample> hosted (2, rc.blockSize);
        fillSignal (hosted, rc.sampleRate, pos, rng);
        // Copied before either side runs, because both process in place and must start from
        // identical input, noise included.
        juce::AudioBuffer<Sample> direct (hosted);

        plugin->processBlock (hosted, midi);
        // Must follow the hosted block, because the plug-in takes up pending parameter changes
        // while processing. Read earlier, the state would still hold the old values in the block
        // where Drive and LP Filter change.
        engine.setTargets (snapshotFromState (*plugin));
        hvn::dsp::processEngineBlock (engine, direct.getArrayOfWritePointers(), 2, rc.blockSize);

        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < rc.blockSize; ++k)
            {
                const Sample y = hosted.getSample (c, k);
                ASSERT_TRUE (std::isfinite (y)) << rc.sampleRate << " / " << rc.blockSize << " at " << pos + k;
                // Subnormal values are finite and would pass the check above, yet they can slow
                // processing badly.
                ASSERT_NE (std::fpclassify (y), FP_SUBNORMAL) << rc.sampleRate << " / " << rc.blockSize;
                ASSERT_TRUE (bitEqual (y, direct.getSample (c, k)))
                    << rc.sampleRate << " Hz, block " << rc.blockSize << ", channel " << c << ", sample " << pos + k
                    << ": host " << y << " engine " << direct.getSample (c, k);
            }
    }
    plugin->releaseResources();
}

// Mixes common sizes with awkward ones such as 17 and 441, and goes from single samples up to
// 4096.
const RenderCase sweep[] = {
    {22050.0, 1},    {22050.0, 4096},  {32000.0, 100},  {44100.0, 1},     {44100.0, 64},
    {44100.0, 441},  {48000.0, 512},   {48000.0, 4096}, {88200.0, 256},   {96000.0, 17},
    {96000.0, 1024}, {176400.0, 2048}, {192000.0, 1},   {192000.0, 4096},
};

TEST (HostedRender, SinglePrecisionMatchesTheEngineAtEveryRateAndBlockSize)
{
    // Single-sample blocks get a shorter run because each sample costs a full host call. Others
    // run at least 12000 samples or three blocks: a size of 4096 gives 12288, which puts the
    // parameter change exactly at the second block.
    for (const auto& rc : sweep)
        renderAndCompare<float> (rc, rc.blockSize == 1 ? 3000 : std::max (12000, rc.blockSize * 3));
}

TEST (HostedRender, DoublePrecisionMatchesTheEngineAtEveryRateAndBlockSize)
{
    for (const auto& rc : sweep)
        renderAndCompare<double> (rc, rc.blockSize == 1 ? 3000 : std::max (12000, rc.blockSize * 3));
}

// A sine four times full scale, driven hard and fully wet: what leaves the plug-in is bounded
// near the clip ceiling, finite, and still a loud signal, in either precision.
template <typename Sample> void renderLoudSine (juce::AudioProcessor::ProcessingPrecision precision)
{
    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    setByText (*plugin, "Drive", "30");
    setByText (*plugin, "Mix", "100");
    plugin->setProcessingPrecision (precision);
    plugin->prepareToPlay (48000.0, 480);

    juce::MidiBuffer midi;
    double peak = 0.0, energy = 0.0;
    int counted = 0;
    for (int block = 0; block < 50; ++block)
    {
        juce::AudioBuffer<Sample> b (2, 480);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 480; ++k)
                b.setSample (c, k,
                             static_cast<Sample> (
                                 4.0 * std::sin (2.0 * 3.141592653589793 * 220.0 * (block * 480 + k) / 48000.0)));
        plugin->processBlock (b, midi);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 480; ++k)
            {
                const double y = b.getSample (c, k);
                ASSERT_TRUE (std::isfinite (y)) << "block " << block << " sample " << k;
                // The first ten blocks, 100 ms at 48000 Hz, are checked for finite values only, so
                // start-up does not affect the measurements. The other 40 blocks give 38400
                // samples over both channels.
                if (block >= 10)
                {
                    peak = std::max (peak, std::abs (y));
                    energy += y * y;
                    ++counted;
                }
            }
    }
    plugin->releaseResources();
    EXPECT_LT (peak, 1.25);
    // The RMS floor stops a silent or nearly silent output from passing on the strength of the
    // peak limit alone.
    EXPECT_GT (std::sqrt (energy / counted), 0.5);
}

TEST (HostedRender, LoudSineComesOutClippedAndFiniteInBothPrecisions)
{
    renderLoudSine<float> (juce::AudioProcessor::singlePrecision);
    renderLoudSine<double> (juce::AudioProcessor::doublePrecision);
}

TEST (HostedRender, HostBypassPassesAudioThrough)
{
    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);

    juce::MidiBuffer midi;
    std::mt19937 rng (5);
    juce::AudioBuffer<float> warm (2, 256);
    fillSignal (warm, 48000.0, 0, rng);
    // This block delivers the bypass change to the plug-in, so its output is not compared.
    plugin->processBlock (warm, midi);

    juce::AudioBuffer<float> block (2, 256);
    fillSignal (block, 48000.0, 256, rng);
    // A separate copy of the input is needed because processBlock overwrites the buffer.
    const juce::AudioBuffer<float> input (block);
    plugin->processBlock (block, midi);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ (block.getSample (c, k), input.getSample (c, k));
    plugin->releaseResources();
}

} // namespace
