#include "engine/RoundTripRange.h"

#include <cstdint>
#include <cstring>

namespace hvn
{
namespace
{

// Non-negative floats order as their bit patterns do, so the positions 0..1 are the integers
// from 0 to the pattern of 1.
constexpr std::uint32_t positionOfOne = 0x3f800000u;

float positionFromBits (std::uint32_t bits)
{
    float p;
    std::memcpy (&p, &bits, sizeof p);
    return p;
}

std::uint32_t bitsOfPosition (float p)
{
    if (p <= 0.0f)
        return 0;
    std::uint32_t bits;
    std::memcpy (&bits, &p, sizeof bits);
    return bits;
}

} // namespace

float roundTripPosition (float start, float end, float value, RangeMapping fromPosition, RangeMapping toPosition,
                         RangeMapping snapToLegalValue)
{
    const float formula = toPosition (start, end, value);
    if (!(formula == formula))
        return formula;

    // The mapping from a position as a parameter applies it: clamped, mapped, snapped.
    auto valueAt = [&] (std::uint32_t bits)
    { return snapToLegalValue (start, end, fromPosition (start, end, positionFromBits (bits))); };

    const auto first = bitsOfPosition (juce::jlimit (0.0f, 1.0f, formula));
    const float there = valueAt (first);
    if (there == value)
        return formula;

    // The mapping rises with the position: gallop away from the formula's position until the
    // value is passed, then halve the bracket down to neighbouring positions.
    std::uint32_t low, high;
    if (there < value)
    {
        low = first;
        for (std::uint32_t step = 1;; step *= 2)
        {
            high = positionOfOne - low > step ? low + step : positionOfOne;
            if (valueAt (high) >= value)
                break;
            if (high == positionOfOne)
                return formula;
            low = high;
        }
        while (high - low > 1)
        {
            const auto middle = low + (high - low) / 2;
            (valueAt (middle) >= value ? high : low) = middle;
        }
        return valueAt (high) == value ? positionFromBits (high) : formula;
    }

    high = first;
    for (std::uint32_t step = 1;; step *= 2)
    {
        low = high > step ? high - step : 0;
        if (valueAt (low) <= value)
            break;
        if (low == 0)
            return formula;
        high = low;
    }
    while (high - low > 1)
    {
        const auto middle = low + (high - low) / 2;
        (valueAt (middle) <= value ? low : high) = middle;
    }
    return valueAt (low) == value ? positionFromBits (low) : formula;
}

juce::NormalisableRange<float> roundTripRange (float start, float end, RangeMapping fromPosition,
                                               RangeMapping toPosition, RangeMapping snapToLegalValue)
{
    return juce::NormalisableRange<float> (
        start, end, fromPosition,
        [=] (float rangeStart, float rangeEnd, float value)
        { return roundTripPosition (rangeStart, rangeEnd, value, fromPosition, toPosition, snapToLegalValue); },
        snapToLegalValue);
}

} // namespace hvn
