#include "editor/ui/TypedNumber.h"

#include "engine/DecimalText.h"

#include <algorithm>
#include <cmath>

namespace hvn::ui
{
namespace
{

// The reading gives NaN or infinity both for the words "nan" and "inf" and for a number beyond the
// range of a double; only the latter begins with a digit or a decimal point.
bool beginsWithNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    return juce::CharacterFunctions::isDigit (*p) || *p == '.';
}

} // namespace

double readTypedNumber (const juce::String& text)
{
    const auto v = readDecimal (text);
    if (std::isfinite (v))
        return v;

    return std::isinf (v) && beginsWithNumber (text) ? v : 0.0;
}

double readTypedNumber (const juce::String& text, double lo, double hi)
{
    return std::clamp (readTypedNumber (text), lo, hi);
}

} // namespace hvn::ui
