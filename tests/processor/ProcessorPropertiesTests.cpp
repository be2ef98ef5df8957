/*
 * Checks what a host can learn from a freshly built processor before it sends audio: its fixed
 * properties, starting state, accepted channel layouts and editor. Each test builds its own
 * processor and calls no prepare, so the values seen come from construction or from the one setter
 * under test.
 */
#include "engine/HVNClipperProcessor.h"

#include <gtest/gtest.h>

namespace
{

using Set = juce::AudioChannelSet;

TEST (Processor, ReportsItsFixedProperties)
{
    hvn::HVNClipperProcessor p;
    EXPECT_EQ (p.getName(), "Zelto");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // There is one program, but an index beyond it still gets the same name and not an empty one.
    EXPECT_EQ (p.getProgramName (7), "Default");
    // Both calls must have no effect: the program stays 0 and keeps its name.
    p.setCurrentProgram (3);
    p.changeProgramName (0, "Other");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.25);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_TRUE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    // No layout has been set, so stereo in and out is what the processor starts with.
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
}

TEST (Processor, StartsOnModelOneWithAResetPending)
{
    hvn::HVNClipperProcessor p;
    EXPECT_EQ (p.requestedModel.load(), 1);
    EXPECT_EQ (p.savedModel.load(), 1);
    // The pending reset makes the first processed block start at the current parameter values,
    // even when the host has not prepared the processor.
    EXPECT_TRUE (p.resetPending.load());
    EXPECT_EQ (p.blockCounter.load(), 0);
    EXPECT_EQ (p.heatLevel.load(), 0.0f);
    // The pointers must be in place straight after construction, because a snapshot may be taken
    // before any prepare.
    for (auto* raw : p.rawValues)
        EXPECT_NE (raw, nullptr);
}

TEST (Processor, SetModelVersionStoresBothNumbers)
{
    hvn::HVNClipperProcessor p;
    p.setModelVersion (3);
    EXPECT_EQ (p.requestedModel.load(), 3);
    EXPECT_EQ (p.savedModel.load(), 3);
}

TEST (Processor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    struct Case
    {
        Set in, out;
        bool supported;
        const char* why;
    };
    // Both sides must match and be mono or stereo. The surround and LCR rows match on both sides
    // and are still refused, so equality alone is not enough.
    const Case cases[] = {
        {Set::mono(), Set::mono(), true, "mono to mono"},
        {Set::stereo(), Set::stereo(), true, "stereo to stereo"},
        {Set::mono(), Set::stereo(), false, "mono to stereo"},
        {Set::stereo(), Set::mono(), false, "stereo to mono"},
        {Set::disabled(), Set::stereo(), false, "no input"},
        {Set::disabled(), Set::mono(), false, "no input, mono out"},
        {Set::stereo(), Set::disabled(), false, "no output"},
        {Set::disabled(), Set::disabled(), false, "nothing at all"},
        {Set::create5point1(), Set::create5point1(), false, "5.1 both sides"},
        {Set::createLCR(), Set::createLCR(), false, "LCR both sides"},
    };

    hvn::HVNClipperProcessor p;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // This asks about a layout without applying it, so one processor can serve all the cases
        // without them affecting each other.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.why;
    }
}

TEST (Processor, CreatesAnEditor)
{
    hvn::HVNClipperProcessor p;
    // The caller owns the editor that createEditor returns. Declared after the processor, the
    // pointer is destroyed first, so the editor is gone before the processor it refers to.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
}

} // namespace
