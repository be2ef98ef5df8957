#pragma once

#include "editor/ui/OutsidePress.h"
#include "editor/ui/TrackedStyle.h"
#include "engine/dsp/ModelTable.h"
#include "engine/dsp/OnePole.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace hvn::ui
{

// Draws the band the clip stage works on: the response of the tone low-cut before it and the
// clip-filter high-cut after it, 20 Hz to 20 kHz, with a handle on each cut-off. The response
// comes from the panel's own OnePole records, designed as the engine designs its filters.
// Everything is drawn in canvas coordinates; the frame and decade lines are on the plate.
class BandCurvePanel : public juce::Component, public juce::Timer
{
public:
    enum class Band : int
    {
        none = 0,
        tone = 1,
        clipFilter = 2
    };

    BandCurvePanel (juce::AudioProcessorValueTreeState& state, const hvn::dsp::ModelConfig& modelConfig, double rate);
    ~BandCurvePanel() override;

    void mouseMove (const juce::MouseEvent& e) override;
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
    // A rate not above 0, or within 1 Hz of the present one, changes nothing.
    void setSampleRate (double rate);

    double getSampleRate() const noexcept { return sampleRate; }
    const hvn::dsp::OnePole& getLowCut() const noexcept { return lowCut; }
    const hvn::dsp::OnePole& getHighCut() const noexcept { return highCut; }
    const juce::Path& getResponsePath() const noexcept { return responsePath; }
    double getLastTone() const noexcept { return lastTone; }
    double getLastClipFilter() const noexcept { return lastClipFilter; }
    Band getDragBand() const noexcept { return dragBand; }
    Band getHoverBand() const noexcept { return hoverBand; }
    Band getEntryBand() const noexcept { return entryBand; }
    juce::TextEditor& getEntry() noexcept { return entry; }
    bool isWatchingOutsidePresses() const noexcept { return outsidePress.isWatching(); }

    static juce::String paramId (Band band);

private:
    bool refreshResponse (bool force);
    void rebuildPath();
    double responseDb (double hz) const;
    static float xForFreq (double hz);
    static double freqForX (float x);
    static float yForDb (double db);
    juce::Point<float> handlePosition (Band band) const;
    Band handleAt (juce::Point<float> p) const;
    double parameterValue (const juce::String& paramID) const;
    void setParameterValue (const juce::String& paramID, double hz);
    void showEntry (Band band);
    void commitEntry();
    void cancelEntry();
    void setUpFilters();
    void drawHandle (juce::Graphics& g, juce::Point<float> centre, bool active) const;
    static float toneValueX();
    static float clipValueX (const juce::String& text);
    static juce::String hzText (double hz);
    static TrackedStyle labelStyle();
    static TrackedStyle valueStyle();
    juce::Point<float> canvasPoint (const juce::MouseEvent& e) const;

    juce::AudioProcessorValueTreeState& apvts;
    hvn::dsp::ModelConfig config;
    double sampleRate = 44100.0;
    hvn::dsp::OnePole lowCut;
    hvn::dsp::OnePole highCut;
    double lastTone = 0.0;
    double lastClipFilter = 0.0;
    juce::Path responsePath;
    Band dragBand = Band::none;
    Band hoverBand = Band::none;
    Band entryBand = Band::none;
    juce::TextEditor entry;
    // Commits the open entry on a press anywhere outside it.
    OutsidePress outsidePress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandCurvePanel)
};

} // namespace hvn::ui
