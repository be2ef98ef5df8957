#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rig
{

// The mappings as they were before the normalised form was chosen to round trip: the
// logarithmic lambdas and JUCE's plain linear range.
struct FormulaRange
{
    float start, end;
    bool logarithmic;

    float fromPosition (float p) const
    {
        p = juce::jlimit (0.0f, 1.0f, p);
        if (logarithmic)
        {
            const auto v = start * std::pow (end / start, p);
            return v < start ? start : std::min (v, end);
        }
        const juce::NormalisableRange<float> linear (start, end, 0.0f, 1.0f);
        return linear.snapToLegalValue (linear.convertFrom0to1 (p));
    }

    float toPosition (float v) const
    {
        if (logarithmic)
            return juce::jlimit (0.0f, 1.0f, std::log (v / start) / std::log (end / start));
        return juce::NormalisableRange<float> (start, end, 0.0f, 1.0f).convertTo0to1 (v);
    }
};

// The position whose float bit pattern this is; the positions 0..1 are the patterns 0 to
// 0x3f800000, in order.
inline float positionFromBits (std::uint32_t bits)
{
    float p;
    std::memcpy (&p, &bits, sizeof p);
    return p;
}

// The ten ranges in host order.
inline constexpr FormulaRange formulaRanges[10] = {
    {-30.0f, 30.0f, false},  {0.0f, 50.0f, false},  {20.0f, 20000.0f, true}, {-100.0f, 100.0f, false},
    {20.0f, 20000.0f, true}, {0.0f, 100.0f, false}, {20.0f, 20000.0f, true}, {20.0f, 20000.0f, true},
    {-30.0f, 30.0f, false},  {-30.0f, 30.0f, false}};

// The frequency ranges are the ones that start at 20 Hz.
inline FormulaRange formulaRangeOf (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return {range.start, range.end, range.start == 20.0f};
}

} // namespace rig
