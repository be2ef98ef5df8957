#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace hvn::layout
{

// One knob of the design: the parameter it drives and the body printed on the plate.
struct KnobPlacement
{
    const char* paramID;
    float centreX;
    float centreY;
    float radius;
};

inline constexpr std::array<KnobPlacement, 6> knobLayout{{
    {"inputGain", 170.0f, 505.0f, 48.0f},
    {"lpFilter", 858.0f, 165.0f, 42.0f},
    {"shelfFreq", 990.0f, 165.0f, 42.0f},
    {"shelfGain", 858.0f, 330.0f, 42.0f},
    {"mix", 990.0f, 330.0f, 42.0f},
    {"outputGain", 924.0f, 500.0f, 56.0f},
}};

// The y of the label row printed under a knob with this centre y.
inline float valueTextY (float centreY)
{
    if (centreY == 165.0f)
        return 237.0f;
    if (centreY == 500.0f)
        return 586.0f;
    if (centreY == 505.0f)
        return 583.0f;
    return 402.0f;
}

// Room for the value arc (radius + 13) and its glow around the body.
inline juce::Rectangle<int> knobBounds (const KnobPlacement& k)
{
    const auto side = 2.0f * (k.radius + 20.0f);
    return juce::Rectangle<float> (side, side).withCentre ({k.centreX, k.centreY}).toNearestInt();
}

// The typed entry sits on the label row, so it covers the label while it is open.
inline juce::Point<float> valueFieldAnchor (const KnobPlacement& k)
{
    return {k.centreX, valueTextY (k.centreY) + 4.5f};
}

inline juce::Rectangle<int> valueFieldBounds (const KnobPlacement& k)
{
    return {juce::roundToInt (k.centreX) - 56, juce::roundToInt (valueTextY (k.centreY)) - 12, 112, 24};
}

} // namespace hvn::layout
