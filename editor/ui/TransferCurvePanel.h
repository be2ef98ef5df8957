#pragma once

#include "editor/ui/OutsidePress.h"
#include "editor/ui/TrackedStyle.h"
#include "engine/dsp/ClipperStage.h"
#include "engine/dsp/ModelTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace hvn::ui
{

// Plots the current model's static clip curve for the present input gain, drive and symmetry,
// with a handle that sets symmetry by dragging, Ctrl-click (default) or typing. The curve comes
// from the panel's own ClipperStage, so it is the engine's formula without the engine's state.
// Everything is drawn in canvas coordinates; the frame and title are on the plate.
class TransferCurvePanel : public juce::Component, public juce::Timer
{
public:
    TransferCurvePanel (juce::AudioProcessorValueTreeState& state, const hvn::dsp::ModelConfig& modelConfig);
    ~TransferCurvePanel() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    // Polls the parameters and repaints when one moved.
    void timerCallback() override;
    // Whether the panel polls on its own timer; off while something else calls timerCallback
    // as often.
    void setOwnPolling (bool own);
    static constexpr int pollMs = 33;

    void setModel (const hvn::dsp::ModelConfig& modelConfig);
    // Rebuilds the curve when a parameter moved or when forced; says whether it did.
    bool refreshCurve (bool force);
    void commitEntry();
    void showEntry();

    double totalGain() const;
    double curveValue (double x) const;
    double curveValue (double x, double gain) const;
    // In canvas coordinates.
    juce::Point<float> handleCentre() const;
    // p in panel-local coordinates.
    bool hitHandle (juce::Point<float> p) const;

    double parameterValue (const juce::String& paramID) const;
    void setParameterValue (const juce::String& paramID, double value);

    static TrackedStyle labelStyle();
    static TrackedStyle valueStyle();

    const juce::Path& getCurvePath() const noexcept { return curvePath; }
    const hvn::dsp::ClipperStage& getStage() const noexcept { return stage; }
    juce::TextEditor& getEntry() noexcept { return entry; }
    bool isDragging() const noexcept { return dragging; }
    bool isHovered() const noexcept { return hovered; }
    bool isWatchingOutsidePresses() const noexcept { return outsidePress.isWatching(); }

    static constexpr int pointCount = 249;
    static constexpr float plotLeft = 46.0f;
    static constexpr float zeroX = 170.0f;
    static constexpr float zeroY = 250.0f;
    static constexpr float unitsPerOutput = 128.0f;
    static constexpr double outputLimit = 0.88;
    static constexpr float handleHitRadius = 20.0f;
    static constexpr float valueRight = 292.0f;
    static constexpr float textBaseline = 115.5f;

private:
    void drawGrid (juce::Graphics& g) const;
    void drawCurve (juce::Graphics& g) const;
    void drawHandle (juce::Graphics& g) const;
    void drawLabel (juce::Graphics& g) const;
    juce::RangedAudioParameter* symmetryParameter() const;

    juce::AudioProcessorValueTreeState& apvts;
    hvn::dsp::ModelConfig config;
    hvn::dsp::ClipperStage stage;
    double lastInputGain = 0.0;
    double lastDrive = 0.0;
    double lastSymmetry = 0.0;
    juce::Path curvePath;
    bool dragging = false;
    bool hovered = false;
    double dragStartValue = 0.0;
    juce::TextEditor entry;
    // Commits the open entry on a press anywhere outside it.
    OutsidePress outsidePress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferCurvePanel)
};

} // namespace hvn::ui
