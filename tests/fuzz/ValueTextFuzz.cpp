#include "tests/fuzz/FuzzChecks.h"

#include "engine/ParameterLayout.h"
#include "engine/ValueTexts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

hvn::HVNClipperProcessor& processor()
{
    static auto* p = new hvn::HVNClipperProcessor();
    return *p;
}

// The text as a host hands it to each parameter: its value must come out finite and in range.
void requireTextLandsInRange (const juce::String& text)
{
    fuzz::require (std::isfinite (hvn::valueFromText (text)), "finite valueFromText", text.substring (0, 80));

    for (const auto* id : hvn::parameterIds)
    {
        const auto& parameter = *processor().parameters.getParameter (id);
        const auto normalised = parameter.getValueForText (text);
        fuzz::require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                       "normalised value in 0..1", parameter.paramID + " " + text.substring (0, 80));
        fuzz::requirePlainInRange (parameter, parameter.convertFrom0to1 (normalised), "plain value in range");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // As a VST3 host passes it: UTF-16 code units, ended by zeros.
    std::vector<juce::CharPointer_UTF16::CharType> units (size / 2 + 2, 0);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = static_cast<juce::CharPointer_UTF16::CharType> (data[i] | (data[i + 1] << 8));
    requireTextLandsInRange (juce::String (juce::CharPointer_UTF16 (units.data())));

    // As typed into an editor: UTF-8, when the bytes are valid UTF-8.
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    if (juce::CharPointer_UTF8::isValidString (bytes.c_str(), static_cast<int> (bytes.size())))
        requireTextLandsInRange (juce::String::fromUTF8 (bytes.c_str()));
    return 0;
}
