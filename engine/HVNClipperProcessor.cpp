/*
 * Sets up the buses and parameter tree and answers the host's questions about names, programs,
 * MIDI and channel layouts. The constructor looks up the parameters' atomics once, so that
 * snapshotParameters can read them for each block without a search by ID. A model choice is only
 * recorded here; block processing loads it.
 */
#include "engine/HVNClipperProcessor.h"

#include "engine/ParameterLayout.h"

namespace hvn
{

HVNClipperProcessor::HVNClipperProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier (stateType), createParameterLayout())
{
    // The order of parameterIds must match the indices in snapshotParameters. An ID missing from
    // the layout would give a null pointer, which is later dereferenced.
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (parameterIds[i]);
}

const juce::String HVNClipperProcessor::getName() const
{
    return "Zelto";
}

void HVNClipperProcessor::releaseResources() {}

bool HVNClipperProcessor::supportsDoublePrecisionProcessing() const
{
    return true;
}
double HVNClipperProcessor::getTailLengthSeconds() const
{
    return 0.25;
}
bool HVNClipperProcessor::acceptsMidi() const
{
    return false;
}
bool HVNClipperProcessor::producesMidi() const
{
    return false;
}

int HVNClipperProcessor::getNumPrograms()
{
    return 1;
}
int HVNClipperProcessor::getCurrentProgram()
{
    return 0;
}
void HVNClipperProcessor::setCurrentProgram (int) {}
const juce::String HVNClipperProcessor::getProgramName (int)
{
    return "Default";
}
void HVNClipperProcessor::changeProgramName (int, const juce::String&) {}

bool HVNClipperProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Only mono to mono and stereo to stereo pass; mono to stereo is refused, as is a disabled
    // main bus.
    return in == out && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

ParamSnapshot HVNClipperProcessor::snapshotParameters() const
{
    // Each load is atomic by itself, but the set is not, so a change made meanwhile may show in
    // only some of the values.
    ParamSnapshot s;
    s.inputGain = rawValues[0]->load();
    s.drive = rawValues[1]->load();
    s.tone = rawValues[2]->load();
    s.symmetry = rawValues[3]->load();
    s.clipFilter = rawValues[4]->load();
    s.mix = rawValues[5]->load();
    s.lpFilter = rawValues[6]->load();
    s.shelfFreq = rawValues[7]->load();
    s.shelfGain = rawValues[8]->load();
    s.outputGain = rawValues[9]->load();
    return s;
}

void HVNClipperProcessor::setModelVersion (int version)
{
    // applyModelChange compares this with appliedModel, so storing the model already in use
    // reloads nothing.
    requestedModel.store (version);
    savedModel.store (version);
}

} // namespace hvn

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new hvn::HVNClipperProcessor();
}
