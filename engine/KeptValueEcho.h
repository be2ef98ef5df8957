#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace hvn
{

// A parameter that refuses a non-finite value is still announced to its listeners with that
// value. Registered before any shell's listener, this one hears the announcement last and
// announces the kept value after it, so the editor's controls and the host's controller end on
// it. A controller that passed the value on itself ignores announcements until it returns, so
// one made on the message thread is repeated from the message loop.
class KeptValueEcho : private juce::AudioProcessorListener, private juce::AsyncUpdater
{
public:
    explicit KeptValueEcho (juce::AudioProcessor& processorToWatch);
    ~KeptValueEcho() override;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void handleAsyncUpdate() override;

    void announceKeptValue (int parameterIndex);

    juce::AudioProcessor& processor;
    std::atomic<std::uint32_t> repeatOnMessageThread{0};

    JUCE_DECLARE_NON_COPYABLE (KeptValueEcho)
};

} // namespace hvn
