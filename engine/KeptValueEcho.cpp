#include "engine/KeptValueEcho.h"

#include <cmath>

namespace hvn
{

KeptValueEcho::KeptValueEcho (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
{
    processor.addListener (this);
}

KeptValueEcho::~KeptValueEcho()
{
    cancelPendingUpdate();
    processor.removeListener (this);
}

void KeptValueEcho::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    if (std::isfinite (newValue) || parameterIndex < 0 || parameterIndex >= 32)
        return;

    announceKeptValue (parameterIndex);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        repeatOnMessageThread.fetch_or (1u << parameterIndex);
        triggerAsyncUpdate();
    }
}

void KeptValueEcho::handleAsyncUpdate()
{
    const auto pending = repeatOnMessageThread.exchange (0);
    for (int i = 0; i < 32; ++i)
        if ((pending & (1u << i)) != 0)
            announceKeptValue (i);
}

void KeptValueEcho::announceKeptValue (int parameterIndex)
{
    if (auto* parameter = processor.getParameters()[parameterIndex])
    {
        const auto kept = parameter->getValue();
        if (std::isfinite (kept))
            parameter->sendValueChangedMessageToListeners (kept);
    }
}

} // namespace hvn
