#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace hvn
{

// A parameter that refuses a non-finite value is still announced to its listeners with that
// value. Registered before any shell's listener, this one hears the announcement last and
// announces the kept value after it, so the editor's controls and a controller that passed the
// edit on end on the value the parameter holds.
class KeptValueEcho : private juce::AudioProcessorListener
{
public:
    explicit KeptValueEcho (juce::AudioProcessor& processorToWatch);
    ~KeptValueEcho() override;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (KeptValueEcho)
};

} // namespace hvn
