/*
 * Converts between a parameter's host value of 0 to 1 and its own units through the parameter's
 * normalisable range, snapping to legal values in both directions.
 */
#include "editor/ui/ParameterValues.h"

namespace hvn::ui
{

double plainParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& paramID)
{
    auto* param = state.getParameter (paramID);
    if (param == nullptr)
        return 0.0;
    const auto& range = param->getNormalisableRange();
    return static_cast<double> (
        range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, param->getValue()))));
}

void setPlainParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, double value)
{
    auto* param = state.getParameter (paramID);
    if (param == nullptr)
        return;
    const auto& range = param->getNormalisableRange();
    // Snapping comes first because convertTo0to1 expects a value within the range; one beyond an
    // end lands on that end.
    param->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (value))));
}

} // namespace hvn::ui
