#include "engine/DecimalText.h"

#include <limits>
#include <string>

namespace hvn
{
namespace
{

// JUCE keeps this many significant digits and counts the rest of the integer part in the exponent.
constexpr int maximumSignificantDigits = 18;

// Beyond this any exponent gives 0 or infinity, whatever the digits before it.
constexpr juce::int64 exponentCeiling = 1'000'000'000'000'000;

// Matches ASCII letters in either case, as JUCE compares them.
template <typename CharPointer> bool startsWithWord (CharPointer p, const char* lowerCaseWord)
{
    for (int i = 0; lowerCaseWord[i] != 0; ++i)
    {
        const auto lower = static_cast<juce::juce_wchar> (lowerCaseWord[i]);
        if (p[i] != lower && p[i] != lower - ('a' - 'A'))
            return false;
    }
    return true;
}

} // namespace

double readDecimal (const juce::String& text)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    constexpr juce::int64 smallestExponent = std::numeric_limits<double>::min_exponent10 - 1;
    constexpr juce::int64 largestExponent = std::numeric_limits<double>::max_exponent10 + 1;

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    if (*p == 'n' || *p == 'N')
        return startsWithWord (p, "nan") ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    if (*p == 'i' || *p == 'I')
        return startsWithWord (p, "inf") ? (negative ? -infinity : infinity) : 0.0;

    // The same short text JUCE hands to its converter: at most 18 significant digits, the
    // integer digits beyond them moved into the exponent.
    std::string canonical = negative ? "-" : "";
    int significant = 0;
    juce::int64 extraExponent = 0;
    bool pointFound = false, leadingZeros = false;
    for (;;)
    {
        if (p.isDigit())
        {
            const auto digit = static_cast<char> (p.getAndAdvance());
            if (significant >= maximumSignificantDigits)
            {
                extraExponent += pointFound ? 0 : 1;
                continue;
            }
            if (!pointFound && significant == 0 && digit == '0')
            {
                leadingZeros = true;
                continue;
            }
            canonical += digit;
            ++significant;
        }
        else if (!pointFound && *p == '.')
        {
            ++p;
            canonical += '.';
            pointFound = true;
        }
        else
        {
            break;
        }
    }

    if (!leadingZeros && significant == 0)
        return 0.0;

    juce::int64 exponent = extraExponent;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        const bool positive = *p != '-';
        if (*p == '-' || *p == '+')
            ++p;

        juce::int64 written = 0;
        while (p.isDigit())
            written = std::min (written * 10 + (static_cast<juce::int64> (p.getAndAdvance()) - '0'), exponentCeiling);

        exponent += positive ? written : -written;
        if (exponent < smallestExponent)
            return negative ? -0.0 : 0.0;
    }

    // Also where JUCE's three-digit exponent writer would garble four digits.
    if (exponent > largestExponent)
        return negative ? -infinity : infinity;

    if (exponent != 0 || extraExponent != 0)
        canonical += "e" + std::to_string (exponent);

    return juce::String (canonical).getDoubleValue();
}

float clampToFloat (double value)
{
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    return static_cast<float> (juce::jlimit (-largest, largest, value));
}

} // namespace hvn
