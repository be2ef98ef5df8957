#pragma once

#include "engine/HVNClipperProcessor.h"
#include "engine/ParameterLayout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fuzz
{

// A failed check is a crash to libFuzzer, which then keeps the input that caused it.
inline void require (bool condition, const char* what, const juce::String& detail = {})
{
    if (condition)
        return;
    std::fprintf (stderr, "check failed: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

// JUCE's timers and message queue, which the parameter tree uses, for the whole run.
inline void initialiseJuce()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void)juce;
}

inline void requirePlainInRange (const juce::RangedAudioParameter& parameter, float plain, const char* what)
{
    const auto& range = parameter.getNormalisableRange();
    require (std::isfinite (plain) && plain >= range.start && plain <= range.end, what,
             parameter.paramID + " " + juce::String (plain));
}

inline void requireParametersInRange (hvn::HVNClipperProcessor& p)
{
    for (size_t i = 0; i < p.rawValues.size(); ++i)
    {
        const auto& parameter = *p.parameters.getParameter (hvn::parameterIds[i]);
        const auto normalised = parameter.getValue();
        require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, "normalised value in 0..1",
                 parameter.paramID + " " + juce::String (normalised));
        requirePlainInRange (parameter, p.rawValues[i]->load(), "plain value in range");
    }
}

} // namespace fuzz
