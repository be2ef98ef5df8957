#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace hvn::ui
{

// Geometry of one knob: the body printed on the plate, around which the value arc
// (bodyRadius + 13) and inside which the pointer (0.35 to 0.72 of bodyRadius) are drawn.
struct KnobStyle
{
    float bodyRadius = 42.0f;
};

// A rotary slider bound to one parameter. The plate carries the body, ring and label; the
// control paints only the glowing value arc and the pointer. Ctrl+click returns to the
// parameter's default; a double-click only calls onDoubleClick. onPress lets the owner act
// before a press starts the knob's gesture.
class KnobControl : public juce::Slider
{
public:
    KnobControl (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, KnobStyle style);
    ~KnobControl() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Called on a double-click; empty until the owner sets it.
    std::function<void()> onDoubleClick;
    // Called first on every press, before the slider or Ctrl+click acts on it.
    std::function<void()> onPress;

    const KnobStyle& getStyle() const noexcept { return style; }
    double getDefaultValue() const noexcept { return defaultValue; }
    bool isBipolar() const noexcept { return bipolar; }

    // The pointer's angle for the current value (0 up, clockwise, radians).
    float valueAngle();

    static constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;

private:
    KnobStyle style;
    double defaultValue = 0.0;
    bool bipolar = false;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobControl)
};

} // namespace hvn::ui
