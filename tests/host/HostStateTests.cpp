/*
 * Loads the plug-in through a host and checks that its saved state copes with damage, reopening
 * and non-finite values. Each test picks the component's part out of the state the host returns;
 * the plug-in's own block comes first in it and the client's trailer follows. Sound is compared by
 * rendering the same fixed signal through two instances, bit for bit. Each seed, setting or value
 * gets freshly loaded instances, so nothing carries over from one case to the next.
 */
#include "tests/host/PluginHost.h"
#include "tests/processor/FormulaRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Both the position and the shown text are checked, since a finite position does not by itself
// prove that the text is sound. The text test looks for the letters anywhere, so a label
// containing "info" would fail it too.
void expectParametersInRange (juce::AudioPluginInstance& plugin, const juce::String& why)
{
    for (auto* p : plugin.getParameters())
    {
        const auto value = p->getValue();
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << why << ": " << p->getName (100);
        const auto text = p->getCurrentValueAsText();
        EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf"))
            << why << ": " << p->getName (100) << " shows " << text;
    }
}

void expectFiniteBlock (juce::AudioPluginInstance& plugin, const juce::String& why)
{
    constexpr int samples = 256;
    plugin.prepareToPlay (48000.0, samples);
    juce::AudioBuffer<float> buffer (2, samples);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < samples; ++k)
            buffer.setSample (c, k, 0.7f * std::sin (0.03f * static_cast<float> (k) + static_cast<float> (c)));
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    plugin.releaseResources();

    // Folded into one flag, so that a bad block gives one failure instead of up to 512.
    bool finite = true;
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < samples; ++k)
            finite = finite && std::isfinite (buffer.getSample (c, k));
    EXPECT_TRUE (finite) << why;
}

// The hostile examples that the fuzz seeds keep, one per class of fault, restored through the
// host with the client's trailer after them: the plug-in answers, stays in range, and the state
// it saves afterwards loads back to the same values.
TEST (HostedPlugin, HostileStatesLeaveItResponsiveInRangeAndSavingLoadableState)
{
    const auto seeds = juce::File (ZELTO_FAULT_SEEDS).findChildFiles (juce::File::findFiles, false, "fault-*");
    // With an empty or wrong directory the loop below would have nothing to test and the test
    // would pass; this stops it.
    ASSERT_GE (seeds.size(), 10) << ZELTO_FAULT_SEEDS;

    auto reference = hosttest::loadPlugin();
    ASSERT_NE (reference, nullptr);
    juce::MemoryBlock hostState;
    reference->getStateInformation (hostState);
    const auto component = hosttest::componentState (hostState);
    // Eight header bytes, the text length held little-endian at byte 4, and one closing zero: a
    // length of 500 gives 8 + 500 + 1 = 509 bytes. What follows belongs to the client.
    const auto ourSize =
        8 +
        static_cast<size_t> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4)) + 1;
    ASSERT_LT (ourSize, component.getSize());
    const juce::MemoryBlock trailer (static_cast<const char*> (component.getData()) + ourSize,
                                     component.getSize() - ourSize);

    for (const auto& seed : seeds)
    {
        const auto why = seed.getFileName();
        juce::MemoryBlock hostile;
        ASSERT_TRUE (seed.loadFileAsData (hostile)) << why;
        hostile.append (trailer.getData(), trailer.getSize());

        auto plugin = hosttest::loadPlugin();
        ASSERT_NE (plugin, nullptr);
        const auto edited = hosttest::withComponentState (hostState, hostile);
        plugin->setStateInformation (edited.getData(), static_cast<int> (edited.getSize()));
        expectParametersInRange (*plugin, why);
        expectFiniteBlock (*plugin, why);

        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        const auto savedComponent = hosttest::componentState (saved);
        // The trailer is still attached here; the parser reads no more text than the length in the
        // header states.
        EXPECT_NE (juce::AudioProcessor::getXmlFromBinary (savedComponent.getData(), (int)savedComponent.getSize()),
                   nullptr)
            << why;

        auto reloaded = hosttest::loadPlugin();
        ASSERT_NE (reloaded, nullptr);
        reloaded->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (reloaded->getParameters()[i]->getValue(), plugin->getParameters()[i]->getValue())
                << why << ": " << plugin->getParameters()[i]->getName (100);
    }
}

constexpr int blockSize = 512;

juce::AudioBuffer<float> toneAndNoise (int blocks)
{
    juce::AudioBuffer<float> b (2, blocks * blockSize);
    juce::Random random (11);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < b.getNumSamples(); ++k)
            b.setSample (c, k,
                         0.8f * std::sin (0.013f * static_cast<float> (k) + static_cast<float> (c)) +
                             0.2f * (random.nextFloat() - 0.5f));
    return b;
}

// Renders the signal block by block from a fresh preparation.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input)
{
    plugin.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> out (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        // Refers to the samples of out from start on instead of copying them, so processing writes
        // the result straight into place. The length must be a whole number of blocks: three
        // blocks start at 0, 512 and 1024, while a shorter tail would be overrun.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, blockSize);
        plugin.processBlock (block, midi);
    }
    plugin.releaseResources();
    return out;
}

// Compares bits, not values: 0 and -0 count as different, and a NaN matches a NaN with the same
// bits. Both buffers need two channels, and b at least as many samples as a.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < 2; ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}

// Needed beside the bitwise comparison, which would accept two outputs holding the same NaN.
bool finite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int k = 0; k < b.getNumSamples(); ++k)
            if (!std::isfinite (b.getSample (c, k)))
                return false;
    return true;
}

// Our own block inside the host's state, without the client's trailer.
juce::MemoryBlock ourBlock (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto component = hosttest::componentState (state);
    // Nothing shorter than the 8-byte header and the closing zero can hold a block, so the length
    // at byte 4 is not read from it. Further down, a stated length beyond the bytes present is
    // capped to them.
    if (component.getSize() < 9)
        return {};
    const auto size =
        8 +
        static_cast<size_t> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4)) + 1;
    return {component.getData(), std::min<size_t> (size, component.getSize())};
}

// Reads the value stored in the XML for the parameter at this index, so the ids must stay in the
// order of the plug-in's parameters and of rig::formulaRanges. An unreadable block or an absent id
// gives NaN, which equals nothing, so the caller's EXPECT_EQ fails instead of matching by chance.
float savedPlainValue (const juce::MemoryBlock& block, int index)
{
    static const char* const ids[] = {"inputGain", "drive",    "tone",      "symmetry",  "clipFilter",
                                      "mix",       "lpFilter", "shelfFreq", "shelfGain", "outputGain"};
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
    auto* child = xml == nullptr ? nullptr : xml->getChildByAttribute ("id", ids[index]);
    return child == nullptr ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float> (child->getDoubleAttribute ("value"));
}

// Random settings made through the host, saved and reopened in a new instance: the values the
// host's positions land on are saved, the reopened instance saves the same bytes, renders the
// same samples and reads back the very positions the host set, as a second reopening does.
TEST (HostedPlugin, RandomSettingsReopenToTheBit)
{
    std::mt19937 rng (60);
    std::uniform_real_distribution<float> even (0.0f, 1.0f);
    // 0x3f800000 is the bit pattern of 1.0f, so these integers run over the patterns of the floats
    // from 0 to 1. About half of them stand for values below 1e-19, which the even draw
    // practically never yields.
    std::uniform_int_distribution<std::uint32_t> anyFloat (0, 0x3f800000u);
    const auto input = toneAndNoise (3);

    for (int s = 0; s < 60; ++s)
    {
        auto a = hosttest::loadPlugin();
        ASSERT_NE (a, nullptr);
        std::vector<float> positions;
        for (int i = 0; i < 10; ++i)
        {
            positions.push_back (s % 4 == 3 ? rig::positionFromBits (anyFloat (rng)) : even (rng));
            a->getParameters()[i]->setValueNotifyingHost (positions.back());
        }

        const auto before = render (*a, input);
        const auto saved = ourBlock (*a);
        juce::MemoryBlock hostState;
        a->getStateInformation (hostState);

        auto b = hosttest::loadPlugin();
        ASSERT_NE (b, nullptr);
        b->setStateInformation (hostState.getData(), (int)hostState.getSize());
        EXPECT_EQ (ourBlock (*b), saved) << "setting " << s;
        EXPECT_TRUE (identical (render (*b, input), before)) << "setting " << s;

        juce::MemoryBlock reopenedState;
        b->getStateInformation (reopenedState);
        a->setStateInformation (reopenedState.getData(), (int)reopenedState.getSize());
        for (int i = 0; i < 10; ++i)
        {
            const auto& formula = rig::formulaRanges[i];
            const auto label = b->getParameters()[i]->getName (100) + " at " + juce::String (positions[(size_t)i], 9);
            const auto reading = b->getParameters()[i]->getValue();
            // These comparisons are exact: the saved text must bring back the same float, not a
            // near one.
            EXPECT_EQ (savedPlainValue (saved, i), formula.fromPosition (positions[(size_t)i])) << label;
            EXPECT_EQ (reading, positions[(size_t)i]) << label;
            EXPECT_EQ (a->getParameters()[i]->getValue(), reading) << label;
        }
    }
}

// Reports the transport as playing and stays at sample 0 for every block.
struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSamples (0);
        return info;
    }
};

// A host's NaN or infinity, sent as a parameter queue point while playing or as an edit through
// the controller while stopped, changes neither the parameter nor the sound nor the saved state.
// (Stopped, the controller itself clamps an infinity to 0..1 before the parameter sees it.)
TEST (HostedPlugin, NonFiniteValuesFromTheHostChangeNothing)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        bool playing;
        const char* why;
    };
    const Case cases[] = {{nan, true, "NaN queue point"},
                          {inf, true, "+Inf queue point"},
                          {-inf, true, "-Inf queue point"},
                          {nan, false, "NaN edit through the controller"}};
    const auto input = toneAndNoise (2);
    PlayingHead playing;

    for (const auto& c : cases)
        for (const auto* name : {"Input Gain", "Mix", "Output Gain", "Tone"})
        {
            const auto label = juce::String (name) + ", " + c.why;
            auto plugin = hosttest::loadPlugin();
            // Gets the same setup and the same blocks as plugin but not the non-finite value, so a
            // difference between them comes from that value.
            auto reference = hosttest::loadPlugin();
            ASSERT_TRUE (plugin != nullptr && reference != nullptr);

            juce::MidiBuffer midi;
            for (auto* p : {plugin.get(), reference.get()})
            {
                // Starts away from 0 and 1, so that a value clamped to either end would show up as
                // a change.
                hosttest::findParameter (*p, name)->setValueNotifyingHost (0.3f);
                if (c.playing)
                    p->setPlayHead (&playing);
                p->prepareToPlay (48000.0, blockSize);
            }
            auto process = [&] (juce::AudioPluginInstance& p, int block)
            {
                juce::AudioBuffer<float> b (2, blockSize);
                for (int ch = 0; ch < 2; ++ch)
                    b.copyFrom (ch, 0, input, ch, block * blockSize, blockSize);
                p.processBlock (b, midi);
                return b;
            };
            // Shows that the pair agrees before the value is sent; without this a later difference
            // could not be put down to the value.
            EXPECT_TRUE (identical (process (*plugin, 0), process (*reference, 0))) << label;

            hosttest::findParameter (*plugin, name)->setValueNotifyingHost (c.value);
            const auto out = process (*plugin, 1);
            EXPECT_TRUE (finite (out)) << label;
            // The reference processes its second block here, so both instances have run two blocks
            // when their states are compared below.
            EXPECT_TRUE (identical (out, process (*reference, 1))) << label;
            for (auto* p : {plugin.get(), reference.get()})
            {
                p->releaseResources();
                p->setPlayHead (nullptr);
            }
            EXPECT_EQ (ourBlock (*plugin), ourBlock (*reference)) << label;
        }
}

} // namespace
