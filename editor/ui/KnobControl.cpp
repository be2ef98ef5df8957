/*
 * Binds a rotary slider to one plug-in parameter and paints only the parts that move. The
 * constructor reads the parameter's default and symmetry, then the attachment keeps slider and
 * parameter in step. Painting turns the value into one angle, from which both the arc and the
 * pointer are drawn.
 */
#include "editor/ui/KnobControl.h"

#include "editor/ui/Palette.h"

#include <cmath>

namespace hvn::ui
{
namespace
{

constexpr float arcGap = 13.0f;
constexpr float pointerInner = 0.35f;
constexpr float pointerOuter = 0.72f;
constexpr float noArcTolerance = 0.001f;

} // namespace

KnobControl::KnobControl (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, KnobStyle knobStyle)
    : style (knobStyle)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRotaryParameters (startAngle, endAngle, true);
    setVelocityBasedMode (false);
    setMouseDragSensitivity (190);
    setWantsKeyboardFocus (false);

    if (auto* parameter = state.getParameter (paramID))
    {
        // The parameter holds its default as a 0 to 1 proportion, but setValue takes the
        // parameter's own units.
        defaultValue = static_cast<double> (parameter->convertFrom0to1 (parameter->getDefaultValue()));

        const auto& range = parameter->getNormalisableRange();
        // A range of -12 to 12 counts as bipolar; 0 to 1 and -24 to 12 do not.
        bipolar = range.start < 0.0f && range.end > 0.0f && std::abs (range.start + range.end) < 1.0e-4f;
    }

    // Without such a parameter the attachment binds nothing and the slider keeps JUCE's range.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, paramID, *this);
}

// Declared order already gives attachment, then the callbacks, then the slider.
KnobControl::~KnobControl() = default;

void KnobControl::mouseDown (const juce::MouseEvent& e)
{
    if (onPress)
        onPress();

    if (e.mods.isCtrlDown())
    {
        // Returning before the base call keeps this press from starting a drag.
        setValue (defaultValue, juce::sendNotificationSync);
        return;
    }

    juce::Slider::mouseDown (e);
}

void KnobControl::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

float KnobControl::valueAngle()
{
    const auto proportion = static_cast<float> (valueToProportionOfLength (getValue()));
    return startAngle + 1.5f * juce::MathConstants<float>::pi * proportion;
}

void KnobControl::paint (juce::Graphics& g)
{
    const juce::Point<float> centre{static_cast<float> (getWidth()) * 0.5f, static_cast<float> (getHeight()) * 0.5f};
    const auto angle = valueAngle();
    // Halfway along the sweep is 1.25 pi + 0.75 pi = 2 pi, straight up, so a bipolar knob at
    // proportion 0.5 has no arc.
    const auto origin = bipolar ? juce::MathConstants<float>::twoPi : startAngle;

    if (std::abs (angle - origin) > noArcTolerance)
    {
        const auto radius = style.bodyRadius + arcGap;
        juce::Path arc;
        // A bipolar value below the middle has an angle smaller than the origin, so the two ends
        // are put in order first.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::jmin (angle, origin),
                           juce::jmax (angle, origin), true);

        const struct
        {
            juce::Colour colour;
            float width;
        } layers[] = {
            {Palette::hotRed.withAlpha (static_cast<juce::uint8> (41)), 6.0f},
            {Palette::hotRed.withAlpha (static_cast<juce::uint8> (89)), 3.2f},
            {Palette::accent, 1.6f},
        };

        // Wide and faint first, narrow and solid last, so that the core stays on top of its glow.
        for (const auto& layer : layers)
        {
            g.setColour (layer.colour);
            g.strokePath (
                arc, juce::PathStrokeType (layer.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    // y grows downwards, hence the minus: 2 pi gives (0, -1), up, and 1.25 pi about (-0.71, 0.71),
    // lower left.
    const juce::Point<float> direction{std::sin (angle), -std::cos (angle)};
    const juce::Line<float> pointer (centre + direction * (pointerInner * style.bodyRadius),
                                     centre + direction * (pointerOuter * style.bodyRadius));

    g.setColour (Palette::hotRed.withAlpha (static_cast<juce::uint8> (76)));
    g.drawLine (pointer, 4.5f);
    g.setColour (Palette::accent);
    g.drawLine (pointer, 2.0f);
}

} // namespace hvn::ui
