/*
 * Feeds each libFuzzer input to one processor as saved state, then passes what that processor
 * saves to a second one and compares the two. The range checks run after each restore and before
 * the comparisons, so these work on finite numbers. A failed check aborts, so nothing after it
 * runs for that input.
 */
#include "tests/fuzz/FuzzChecks.h"

#include "engine/ParameterLayout.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace
{

juce::MemoryBlock save (hvn::HVNClipperProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void requireFiniteBlock (hvn::HVNClipperProcessor& p)
{
    // Channel 1 runs 31 samples ahead of channel 0, which at 0.05 radians a sample is 1.55
    // radians, so the two channels carry different signals.
    constexpr int samples = 64;
    p.setRateAndBufferSizeDetails (48000.0, samples);
    p.prepareToPlay (48000.0, samples);

    juce::AudioBuffer<float> buffer (2, samples);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < samples; ++k)
            buffer.setSample (c, k, 0.8f * std::sin (0.05f * static_cast<float> (k + 31 * c)));
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < samples; ++k)
            fuzz::require (std::isfinite (buffer.getSample (c, k)), "finite output");
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    return 0;
}

// Any bytes a host might hand back: restoring them must leave every parameter finite and in
// range, and what is saved afterwards must load back to the same values and positions and save
// the same bytes.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The size is passed on as an int, and a larger one would not survive the cast.
    if (size > static_cast<std::size_t> (INT_MAX))
        return 0;

    hvn::HVNClipperProcessor restored;
    restored.setStateInformation (data, static_cast<int> (size));
    fuzz::requireParametersInRange (restored);

    const auto saved = save (restored);
    hvn::HVNClipperProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    fuzz::requireParametersInRange (reloaded);

    for (size_t i = 0; i < restored.rawValues.size(); ++i)
        fuzz::require (restored.rawValues[i]->load() == reloaded.rawValues[i]->load(), "reload restores the value",
                       juce::String (hvn::parameterIds[i]) + " " + juce::String (restored.rawValues[i]->load()) + " " +
                           juce::String (reloaded.rawValues[i]->load()));
    // Positions are compared as well as plain values, because two nearby positions can round to
    // the same plain value.
    for (const auto* id : hvn::parameterIds)
        fuzz::require (restored.parameters.getParameter (id)->getValue() ==
                           reloaded.parameters.getParameter (id)->getValue(),
                       "reload restores the position", id);
    fuzz::require (restored.savedModel.load() == reloaded.savedModel.load(), "reload restores the model number");
    fuzz::require (restored.requestedModel.load() == reloaded.requestedModel.load(), "reload selects the model");
    fuzz::require (save (reloaded) == saved, "reload saves the same bytes");

    // Runs last, so that preparing and processing cannot touch the state that the checks above
    // compare.
    requireFiniteBlock (reloaded);
    return 0;
}
