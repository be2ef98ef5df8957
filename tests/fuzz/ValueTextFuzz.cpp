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

// UTF-8 as a text editor hands it over: shortest forms only, no surrogates, nothing above
// U+10FFFF. JUCE's own check lets overlong forms through, which its copy then overruns on.
bool isStrictUtf8 (const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const auto b = static_cast<unsigned char> (bytes[i]);
        const size_t length = b < 0x80                   ? 1
                              : (b >= 0xc2 && b <= 0xdf) ? 2
                              : (b >= 0xe0 && b <= 0xef) ? 3
                              : (b >= 0xf0 && b <= 0xf4) ? 4
                                                         : 0;
        if (length == 0 || i + length > bytes.size())
            return false;

        std::uint32_t c = length == 1 ? b : b & (0xffu >> (length + 1));
        for (size_t k = 1; k < length; ++k)
        {
            const auto t = static_cast<unsigned char> (bytes[i + k]);
            if ((t & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3fu);
        }

        const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < shortest[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
        i += length;
    }
    return true;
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

    // As typed into an editor: UTF-8, when the bytes are valid UTF-8 without a zero byte.
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    if (bytes.find ('\0') == std::string::npos && isStrictUtf8 (bytes))
        requireTextLandsInRange (juce::String::fromUTF8 (bytes.c_str(), static_cast<int> (bytes.size())));
    return 0;
}
