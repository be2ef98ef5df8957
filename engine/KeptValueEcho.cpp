/*
 * Answers the announcement of a non-finite parameter value with a second one that carries the held
 * value.
 */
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
    processor.removeListener (this);
}

void KeptValueEcho::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    if (std::isfinite (newValue))
        return;

    if (auto* parameter = processor.getParameters()[parameterIndex])
    {
        const auto kept = parameter->getValue();
        // The new announcement comes back to this listener too; being finite, it ends at the first
        // test instead of recurring forever.
        if (std::isfinite (kept))
            parameter->sendValueChangedMessageToListeners (kept);
    }
}

} // namespace hvn
