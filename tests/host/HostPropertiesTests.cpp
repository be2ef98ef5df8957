/*
 * Loads the built VST3 through JUCE's hosting classes and checks what a host can observe:
 * description, identity, parameters, text parsing, channel layouts and saved state. Tests load
 * their own instances, so settings made in one don't reach another. Values are mostly compared as
 * the text the plug-in displays, which covers the conversion and the formatting together. The last
 * test edits the model number inside the saved state and checks that the plug-in saves it back.
 */
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using Set = juce::AudioChannelSet;

struct Expected
{
    const char* name;
    float defaultPlain;
    const char* defaultText;
};

// Kept in the plug-in's own order, because the parameter test pairs entry i with parameter i. A
// reordered or inserted parameter therefore shows up as a name mismatch.
const Expected expectedParameters[] = {
    {"Input Gain", 0.0f, "0.0 dB"},
    {"Drive", 10.0f, "10.0 dB"},
    {"Tone", 112.0f, "112 Hz"},
    {"Symmetry", 0.0f, "0 %"},
    {"Clip Filter", 12549.0f, "12549 Hz"},
    {"Mix", 50.0f, "50 %"},
    {"LP Filter", 15000.0f, "15000 Hz"},
    {"High Shelf Freq", 4000.0f, "4000 Hz"},
    {"High Shelf Gain", 0.0f, "0.0 dB"},
    {"Output Gain", 0.0f, "0.0 dB"},
};

TEST (HostedPlugin, DescribesItselfAsTheHostSeesIt)
{
    const auto d = hosttest::describeBuiltPlugin();
    EXPECT_EQ (d.name, "Zelto");
    EXPECT_EQ (d.manufacturerName, "Halvorin");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Fx|Distortion");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

// JUCE's hosting identifies a VST3 class by a hash of its class ID's four words; hosts keep it in
// their sessions. Ours is formed from the manufacturer code Hvna and the plug-in code Zltc.
TEST (HostedPlugin, IsIdentifiedByItsManufacturerAndPluginCodes)
{
    // The last two words are the ASCII letters of the codes, 0x48 0x76 0x6E 0x61 for Hvna, so
    // changing either code changes the identity that sessions rely on.
    const std::uint32_t componentClassId[] = {0xABCDEF01u, 0x9182FAEBu, 0x48766E61u /* Hvna */, 0x5A6C7463u /* Zltc */};
    std::uint32_t hash = 0;
    // Unsigned arithmetic wraps modulo 2^32 by definition. The host's signed id is cast to the
    // same type below, so a negative id compares correctly.
    for (auto word : componentClassId)
        hash = hash * 31u + word;
    EXPECT_EQ (static_cast<std::uint32_t> (hosttest::describeBuiltPlugin().uniqueId), hash);
}

TEST (HostedPlugin, ReportsItsProcessingProperties)
{
    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Zelto");
    EXPECT_TRUE (plugin->supportsDoublePrecisionProcessing());
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 0.25, 1e-9);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    plugin->prepareToPlay (48000.0, 512);
    // Read after prepareToPlay, so a latency set during preparation would be noticed.
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    plugin->releaseResources();

    // JUCE's VST3 client publishes a program list only for more than one program, so a host
    // sees none; the single "Default" program is checked on the processor itself.
    EXPECT_EQ (plugin->getNumPrograms(), 0);
}

TEST (HostedPlugin, ExposesTenParametersInOrderPlusTheHostBypass)
{
    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    // Fatal, because the loop below indexes ten entries. The exact total of 11 is checked last,
    // once the bypass is known to exist.
    ASSERT_GE (params.size(), 10);

    for (int i = 0; i < 10; ++i)
    {
        const auto& e = expectedParameters[i];
        auto* p = params[i];
        EXPECT_EQ (p->getName (100), e.name) << i;
        // Formats the declared default, while the next check formats the current value. Both
        // matching the same text shows that a new instance starts at its defaults.
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), e.defaultText) << e.name;
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText) << e.name;
        EXPECT_TRUE (p->isAutomatable()) << e.name;
    }

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (params.size(), 11);
}

TEST (HostedPlugin, ParsesTypedTextIntoTheRange)
{
    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    struct Case
    {
        const char* name;
        const char* text;
        const char* shownAfter;
    };
    // Each text is converted to a normalised value and shown again. "12,5 %" does not mean 12.5
    // here and ends at the top of the range, and the k in "1.2k" is no multiplier, so the result
    // is held at 20 Hz. The same "-3.5 dB" gives 0.0 dB for Drive but stays as typed for Input
    // Gain, whose range reaches below zero. Text without a number lands on the lowest value.
    const Case cases[] = {
        {"Mix", "12,5 %", "100 %"},
        {"Tone", "1.2k", "20 Hz"},
        {"Tone", "440", "440 Hz"},
        {"Drive", "-3.5 dB", "0.0 dB"},
        {"Input Gain", "-3.5 dB", "-3.5 dB"},
        {"Clip Filter", "abc", "20 Hz"},
        {"LP Filter", "99999", "20000 Hz"},
    };
    for (const auto& c : cases)
    {
        auto* p = hosttest::findParameter (*plugin, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        const float normalised = p->getValueForText (c.text);
        EXPECT_EQ (p->getText (normalised, 100), c.shownAfter) << c.name << " <- " << c.text;
    }
}

TEST (HostedPlugin, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    struct Case
    {
        Set in, out;
        bool supported;
        const char* why;
    };
    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true, "stereo"},
        {Set::mono(), Set::mono(), true, "mono"},
        {Set::mono(), Set::stereo(), false, "mono to stereo"},
        {Set::stereo(), Set::mono(), false, "stereo to mono"},
        {Set::create5point1(), Set::create5point1(), false, "5.1"},
    };
    // The query only asks about a layout and does not apply it, so one instance can answer for all
    // the cases.
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.supported) << c.why;
    }
}

TEST (HostedPlugin, StateSurvivesAHostRoundTrip)
{
    auto first = hosttest::loadPlugin();
    auto second = hosttest::loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    auto* drive = hosttest::findParameter (*first, "Drive");
    auto* mix = hosttest::findParameter (*first, "Mix");
    // The setter takes a normalised value from 0 to 1, so the plain number goes through the
    // parameter's own text conversion first.
    drive->setValueNotifyingHost (drive->getValueForText ("37"));
    mix->setValueNotifyingHost (mix->getValueForText ("81"));

    juce::MemoryBlock state;
    first->getStateInformation (state);
    // The second instance has not been touched, so anything other than its defaults must have come
    // from the state.
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (hosttest::findParameter (*second, "Drive")->getCurrentValueAsText(), "37.0 dB");
    EXPECT_EQ (hosttest::findParameter (*second, "Mix")->getCurrentValueAsText(), "81 %");

    // A block from a new instance restores the defaults.
    auto fresh = hosttest::loadPlugin();
    juce::MemoryBlock defaults;
    fresh->getStateInformation (defaults);
    // Loaded over the changed values on purpose: restoring must replace 37 and 81, not just fill
    // in what is absent.
    second->setStateInformation (defaults.getData(), static_cast<int> (defaults.getSize()));
    EXPECT_EQ (hosttest::findParameter (*second, "Drive")->getCurrentValueAsText(), "10.0 dB");
    EXPECT_EQ (hosttest::findParameter (*second, "Mix")->getCurrentValueAsText(), "50 %");
}

} // namespace

namespace
{

// Reads the model number from the plug-in's own part of the host state. The fallback of -999
// differs from the numbers tested here, so an absent attribute cannot pass for a saved one.
int savedModelVersion (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto component = hosttest::componentState (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int)component.getSize());
    EXPECT_NE (xml, nullptr);
    const auto* bytes = static_cast<const char*> (component.getData());
    // Built from a pointer range because the block holds binary data; a plain C string would end
    // at the first zero byte.
    const std::string raw (bytes, bytes + component.getSize());
    EXPECT_NE (raw.find ("JUCEPrivateData"), std::string::npos);
    return xml == nullptr ? -999 : xml->getIntAttribute ("modelVersion", -999);
}

TEST (HostedPlugin, ModelNumberSurvivesTheHostRoundTrip)
{
    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (savedModelVersion (*plugin), 1);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    // A new plug-in saves 1, so none of these can match by default. They must come back as they
    // were, including the negative one.
    for (const auto* version : {"3", "7", "-1"})
    {
        const auto edited = hosttest::withComponentState (
            state, hosttest::withModelVersion (hosttest::componentState (state), version));
        // A new instance for each number keeps an earlier one from carrying over.
        auto other = hosttest::loadPlugin();
        other->setStateInformation (edited.getData(), (int)edited.getSize());
        EXPECT_EQ (savedModelVersion (*other), juce::String (version).getIntValue()) << version;
    }
}

} // namespace
