/*
 * Restores damaged state files through the hosted plug-in and checks that it still works. Each
 * seed file replaces the plug-in's part of a valid host state, keeping the trailer that normally
 * follows it. The instance must then show parameters in range, render finite audio and save a
 * state that a further instance loads with equal values.
 */
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void expectParametersInRange (juce::AudioPluginInstance& plugin, const juce::String& why)
{
    for (auto* p : plugin.getParameters())
    {
        const auto value = p->getValue();
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << why << ": " << p->getName (100);
        const auto text = p->getCurrentValueAsText();
        // The displayed text is checked as well, because formatting could produce "nan" or "inf"
        // even from a normalised value in range.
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

    // Gathered into one flag, so a bad block reports one failure for its seed instead of up to
    // 512.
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
    // Without a minimum, an empty or wrongly set seed folder would let the test pass without
    // trying anything.
    ASSERT_GE (seeds.size(), 10) << ZELTO_FAULT_SEEDS;

    auto reference = hosttest::loadPlugin();
    ASSERT_NE (reference, nullptr);
    juce::MemoryBlock hostState;
    reference->getStateInformation (hostState);
    const auto component = hosttest::componentState (hostState);
    // JUCE's binary XML is an 8-byte header, with the text length in its second four bytes, then
    // the text and a closing zero. A length of 500 gives 509 bytes, and what lies beyond is the
    // trailer.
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
        // The valid host state is only read here, so each seed starts from the same wrapper.
        const auto edited = hosttest::withComponentState (hostState, hostile);
        plugin->setStateInformation (edited.getData(), static_cast<int> (edited.getSize()));
        expectParametersInRange (*plugin, why);
        expectFiniteBlock (*plugin, why);

        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        const auto savedComponent = hosttest::componentState (saved);
        EXPECT_NE (juce::AudioProcessor::getXmlFromBinary (savedComponent.getData(), (int)savedComponent.getSize()),
                   nullptr)
            << why;

        auto reloaded = hosttest::loadPlugin();
        ASSERT_NE (reloaded, nullptr);
        reloaded->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        // Compares the plug-in's own ten parameters and leaves out the host bypass that follows
        // them.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (reloaded->getParameters()[i]->getValue(), plugin->getParameters()[i]->getValue())
                << why << ": " << plugin->getParameters()[i]->getName (100);
    }
}

} // namespace
