#pragma once

#include "editor/ui/TrackedStyle.h"
#include "editor/ui/ValueField.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace hvn::ui
{

class LavaStone;

// The large control for "drive" in the middle of the editor. The plate carries the ring, the
// unlit ticks and the scale; the stone glows inside; the dial draws the lit ticks (one per dB)
// over its children and turns drags, the wheel, Ctrl-clicks and double-clicks into changes of
// "drive". Geometry is in fixed units of a 520 x 520 area.
class DriveDial : public juce::Component
{
public:
    // The stone becomes a child of the dial but is not owned: it must outlive the dial.
    DriveDial (juce::AudioProcessorValueTreeState& state, LavaStone& stone);
    ~DriveDial() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // The value field's box, in dial coordinates.
    static const juce::Rectangle<int> valueFieldBounds;
    // Zelto Mono Regular 17, 0xffff7a1a, tracking 0.2.
    static TrackedStyle driveValueStyle();

    static constexpr int tickCount = 51;

    // The dB value of "drive" now; 0 without a parameter.
    float currentDb() const;
    // Number of lit ticks for a dB value: floor (dB + 0.001) + 1, clamped to 0..51.
    static int litTicksFor (float dB);
    // The point at radius r along the tick angle a (radians, counter-clockwise, y down).
    static juce::Point<float> tickPoint (float angle, float radius);
    // The angle of tick k in radians: 225 degrees for tick 0, -45 degrees for tick 50.
    static float tickAngle (int k);

    int getLitTickCount() const noexcept { return litTickCount; }
    const juce::Path& getTickPath() const noexcept { return tickPath; }
    const juce::Path& getGlowPath() const noexcept { return glowPath; }
    bool isDragging() const noexcept { return dragging; }
    ValueField& getValueField() noexcept { return valueField; }
    juce::RangedAudioParameter* getDriveParameter() const noexcept { return driveParameter; }

private:
    void resetToDefault();
    void rebuildTicks (int lit);
    float dbOf (float normalised) const;

    juce::RangedAudioParameter* driveParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    LavaStone& stone;
    ValueField valueField;
    float dragStartValue = 0.0f;
    bool dragging = false;
    juce::Time lastWheelTime;
    int litTickCount = -1;
    juce::Path glowPath;
    juce::Path tickPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveDial)
};

} // namespace hvn::ui
