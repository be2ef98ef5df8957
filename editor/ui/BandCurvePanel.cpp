/*
 * Plots the combined response of two filters and lets the user move each cut-off by dragging,
 * Ctrl-click reset or typed entry. The parameters hold the truth: edits write to them, then
 * refreshResponse reads them back into lastTone and lastClipFilter, redesigns both filters and
 * rebuilds the path that paint strokes. The timer takes the same route for changes made elsewhere,
 * but skips the work when neither value moved. dragBand and entryBand record which edit is open,
 * with Band::none for no edit. Plot numbers are canvas units, so mouse points are shifted into
 * canvas space before use.
 */
#include "editor/ui/BandCurvePanel.h"

#include "editor/ui/CurveDrawing.h"
#include "editor/ui/EntryBox.h"
#include "editor/ui/Palette.h"
#include "editor/ui/ParameterValues.h"
#include "editor/ui/Type.h"
#include "editor/ui/TypedNumber.h"

#include <cmath>
#include <complex>
#include <limits>

namespace hvn::ui
{

namespace
{

constexpr double fallbackRate = 44100.0;
constexpr double twoPi = 6.283185307179586;
constexpr double minHz = 20.0, maxHz = 20000.0;

// plotSpan must stay plotRight - plotLeft. It covers three decades, so each takes 133 units: 200
// Hz lies at x = 471 and 2 kHz at x = 604.
constexpr float plotLeft = 338.0f, plotRight = 737.0f, plotSpan = 399.0f;
constexpr float zeroDbY = 580.0f, unitsPerDb = 1.75f;
constexpr float pathTop = 572.0f, pathBottom = 630.0f, handleBottom = 620.0f;
// Matches the loop in rebuildPath, whose counter runs 0, 2, ... 398; change them together.
constexpr int pathPoints = 200;

constexpr float stripHalfWidth = 13.2f, handleReach = 14.7f, stripBottom = 626.0f;

constexpr float textBaseline = 570.5f, toneLabelX = 342.0f, clipValueRight = 733.0f, labelGap = 10.0f;
constexpr float entryTop = 559.0f, clipEntryX = 675.0f, entryWidth = 62.0f, entryHeight = 16.0f;

// The bottom edge is y = 624, above pathBottom. A response clamped to 630 therefore stays hidden,
// since even the 9-unit stroke reaches up only to 625.5.
const juce::Rectangle<int> curveClip{332, 558, 411, 66};
const juce::Colour handleFill{0xff0a0908};

bool isUsableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0;
}

} // namespace

BandCurvePanel::BandCurvePanel (juce::AudioProcessorValueTreeState& state, const hvn::dsp::ModelConfig& modelConfig,
                                double rate)
    : apvts (state), config (modelConfig), sampleRate (isUsableRate (rate) ? rate : fallbackRate),
      lowCut (hvn::dsp::initLowCut()), highCut (hvn::dsp::initHighCut()), entry (juce::String(), 0),
      outsidePress (entry, [this] { commitEntry(); })
{
    setUpFilters();

    entry.setMultiLine (false);
    EntryBox::setJustification (entry, juce::Justification::centredRight);
    EntryBox::centreTextVertically (entry);
    EntryBox::setColours (entry, Palette::accent, 76);

    entry.onReturnKey = [this] { commitEntry(); };
    entry.onEscapeKey = [this] { cancelEntry(); };
    entry.onFocusLost = [this] { commitEntry(); };
    addChildComponent (entry);

    // Forced because the path is still empty and the remembered values are placeholders until the
    // first read.
    refreshResponse (true);
    startTimer (pollMs);
}

BandCurvePanel::~BandCurvePanel()
{
    stopTimer();
}

// Band::none also yields "clipFilter", so callers rule it out first.
juce::String BandCurvePanel::paramId (Band band)
{
    return band == Band::tone ? "tone" : "clipFilter";
}

// Leaves cutoffHz as it was, so callers follow with refreshResponse (true) to bring in the current
// parameters and rebuild the path.
void BandCurvePanel::setUpFilters()
{
    const double rate = sampleRate > 0.0 ? sampleRate : fallbackRate;
    lowCut.sampleRate = rate;
    lowCut.x1 = lowCut.y1 = 0.0;
    lowCut.updateLowCut();
    highCut.sampleRate = rate;
    highCut.x1 = highCut.y1 = 0.0;
    highCut.updateHighCut();

    lowCut.config = config;
    lowCut.updateLowCut();
    highCut.config = config;
    highCut.updateHighCut();
}

void BandCurvePanel::setModel (const hvn::dsp::ModelConfig& modelConfig)
{
    config = modelConfig;
    lowCut.config = config;
    lowCut.updateLowCut();
    highCut.config = config;
    highCut.updateHighCut();
    // Forced because the coefficients changed while the parameters may not have; an unforced call
    // would keep the old curve.
    refreshResponse (true);
    repaint();
}

void BandCurvePanel::setSampleRate (double rate)
{
    // A NaN or infinite rate would poison every coefficient, so it is ignored like 0.
    if (!isUsableRate (rate) || std::abs (rate - sampleRate) < 1.0)
        return;
    sampleRate = rate;
    setUpFilters();
    refreshResponse (true);
    repaint();
}

void BandCurvePanel::setOwnPolling (bool own)
{
    // A running timer is left alone, since starting it again would restart its countdown.
    if (!own)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (pollMs);
}

void BandCurvePanel::timerCallback()
{
    if (refreshResponse (false))
        repaint();
}

// Returns whether the curve was rebuilt and leaves the repaint to the caller. The exact comparison
// is intended: it asks whether the stored value changed at all.
bool BandCurvePanel::refreshResponse (bool force)
{
    const double t = parameterValue (paramId (Band::tone));
    const double c = parameterValue (paramId (Band::clipFilter));
    if (!force && t == lastTone && c == lastClipFilter)
        return false;

    lastTone = t;
    lastClipFilter = c;
    lowCut.cutoffHz = t;
    lowCut.updateLowCut();
    highCut.cutoffHz = c;
    highCut.updateHighCut();
    rebuildPath();
    return true;
}

void BandCurvePanel::rebuildPath()
{
    responsePath.clear();
    // A juce::Path stores three floats per point here, a marker and two coordinates.
    responsePath.preallocateSpace (3 * pathPoints + 5);
    bool first = true;
    for (float counter = 0.0f; counter <= 399.001f; counter += 2.0f)
    {
        const float x = plotLeft + std::min (counter, plotSpan);
        const float y = juce::jlimit (pathTop, pathBottom, yForDb (responseDb (freqForX (x))));
        if (first)
            responsePath.startNewSubPath (x, y);
        else
            responsePath.lineTo (x, y);
        first = false;
    }
}

// Evaluates each one-pole section on the unit circle and multiplies the two, as they run in
// series. z stands for one sample of delay, so a section is (b0 + b1 z) / (1 + a1 z); at 0 Hz z is
// 1 and the gain is (b0 + b1) / (1 + a1).
double BandCurvePanel::responseDb (double hz) const
{
    const auto factor = [hz] (const hvn::dsp::OnePole& f) -> std::complex<double>
    {
        if (f.bypassed)
            return 1.0;
        const double w = hz * twoPi / f.sampleRate;
        const std::complex<double> z (std::cos (w), -std::sin (w));
        return (f.b0 + f.b1 * z) / (1.0 + f.a1 * z);
    };
    const auto h = factor (highCut) * factor (lowCut);
    const double m = std::hypot (h.real(), h.imag());
    // The floor of 1e-9 limits the result to -180 dB, where a gain of zero would give minus
    // infinity.
    return 20.0 * std::log10 (std::max (1e-9, m));
}

// Needs hz above 0 because of the logarithm; handlePosition clamps before calling.
float BandCurvePanel::xForFreq (double hz)
{
    const auto q = static_cast<float> (std::log10 (hz / minHz) / 3.0);
    return plotLeft + plotSpan * q;
}

// Inverse of xForFreq and not clamped: x = 471 gives 200 Hz, and an x left of the plot gives less
// than 20 Hz.
double BandCurvePanel::freqForX (float x)
{
    const float q = (x - plotLeft) / plotSpan;
    return minHz * std::pow (10.0, 3.0 * static_cast<double> (q));
}

// Canvas y grows downwards, so a cut lies below the zero line: -6 dB gives 580 + 10.5 = 590.5.
float BandCurvePanel::yForDb (double db)
{
    return zeroDbY - unitsPerDb * static_cast<float> (db);
}

juce::Point<float> BandCurvePanel::handlePosition (Band band) const
{
    const double f = band == Band::tone ? lastTone : lastClipFilter;
    const float x = juce::jlimit (plotLeft, plotRight, xForFreq (juce::jlimit (minHz, maxHz, f)));
    const float y = juce::jlimit (pathTop, handleBottom, yForDb (responseDb (f)));
    return {x, y};
}

BandCurvePanel::Band BandCurvePanel::handleAt (juce::Point<float> p) const
{
    Band result = Band::none;
    float best = std::numeric_limits<float>::max();
    for (const auto band : {Band::tone, Band::clipFilter})
    {
        const auto h = handlePosition (band);
        const float dx = std::abs (p.x - h.x);
        const float dy = std::abs (p.y - h.y);
        const bool inStrip = dx <= stripHalfWidth && h.y - handleReach <= p.y && p.y <= stripBottom;
        const bool inDiamond = dx + dy <= handleReach;
        if ((inStrip || inDiamond) && dx < best)
        {
            result = band;
            best = dx;
        }
    }
    return result;
}

double BandCurvePanel::parameterValue (const juce::String& paramID) const
{
    return plainParameterValue (apvts, paramID);
}

void BandCurvePanel::setParameterValue (const juce::String& paramID, double value)
{
    setPlainParameterValue (apvts, paramID, value);
}

juce::Point<float> BandCurvePanel::canvasPoint (const juce::MouseEvent& e) const
{
    return {static_cast<float> (getX()) + e.position.x, static_cast<float> (getY()) + e.position.y};
}

void BandCurvePanel::mouseMove (const juce::MouseEvent& e)
{
    const Band b = handleAt (canvasPoint (e));
    if (b == hoverBand)
        return;
    hoverBand = b;
    setMouseCursor (b != Band::none ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void BandCurvePanel::mouseDown (const juce::MouseEvent& e)
{
    // The handle aimed at is the one drawn; the open box commits before the press acts.
    const Band b = handleAt (canvasPoint (e));
    commitEntry();
    if (b == Band::none)
        return;
    auto* param = apvts.getParameter (paramId (b));
    if (param == nullptr)
        return;

    // The reset is a complete gesture of its own. dragBand stays none, so the drag and release
    // that follow do nothing.
    if (e.mods.isCtrlDown())
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->getDefaultValue());
        param->endChangeGesture();
        refreshResponse (true);
        repaint();
        return;
    }

    dragBand = b;
    // Paired with endChangeGesture in mouseUp, which finds the parameter through dragBand.
    param->beginChangeGesture();
    repaint();
}

void BandCurvePanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragBand == Band::none)
        return;
    // The cut-off follows the pointer's absolute x, so x = 604 sets 2 kHz and anything left of the
    // plot sets 20 Hz.
    const double f = juce::jlimit (minHz, maxHz, freqForX (canvasPoint (e).x));
    setParameterValue (paramId (dragBand), f);
    refreshResponse (true);
    repaint();
}

void BandCurvePanel::mouseUp (const juce::MouseEvent&)
{
    if (dragBand == Band::none)
        return;
    if (auto* param = apvts.getParameter (paramId (dragBand)))
        param->endChangeGesture();
    dragBand = Band::none;
    repaint();
}

void BandCurvePanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    const Band b = handleAt (canvasPoint (e));
    if (b != Band::none)
        showEntry (b);
}

void BandCurvePanel::showEntry (Band band)
{
    // Child bounds are relative to the panel, so its own position is taken off the canvas
    // coordinates.
    const float x = (band == Band::tone ? toneValueX() - 3.0f : clipEntryX) - static_cast<float> (getX());
    const float y = entryTop - static_cast<float> (getY());
    entryBand = band;
    entry.setFont (Type::mono (14.0f));
    EntryBox::setJustification (entry, band == Band::tone ? juce::Justification::centredLeft
                                                          : juce::Justification::centredRight);
    entry.setText (juce::String (juce::roundToInt (band == Band::tone ? lastTone : lastClipFilter)), false);
    entry.setBounds (juce::Rectangle<float> (x, y, entryWidth, entryHeight).getSmallestIntegerContainer());
    // The box must be visible before it can take the keyboard focus.
    entry.setVisible (true);
    EntryBox::selectAllForTyping (entry);
    entry.grabKeyboardFocus();
    outsidePress.start();
    repaint();
}

void BandCurvePanel::commitEntry()
{
    // Return and the focus loss it causes both arrive here; only the first finds an edit open.
    const Band b = entryBand;
    if (b == Band::none)
        return;

    // Cleared before hiding, because hiding a focused box can raise onFocusLost and re-enter this
    // method.
    entryBand = Band::none;
    entry.setVisible (false);
    outsidePress.stop();
    // "nan" and "inf" name no number and read as 0, so they change nothing either.
    const double v = readTypedNumber (entry.getText().trim());
    if (v > 0.0)
    {
        // Typed values are held to the plot's range: 5 becomes 20 Hz and 30000 becomes 20000 Hz.
        setParameterValue (paramId (b), juce::jlimit (minHz, maxHz, v));
        refreshResponse (true);
    }
    repaint();
}

void BandCurvePanel::cancelEntry()
{
    // Clearing the band first is what discards the text: a focus loss caused by hiding then
    // reaches commitEntry with no edit open.
    entryBand = Band::none;
    entry.setVisible (false);
    outsidePress.stop();
    repaint();
}

juce::String BandCurvePanel::hzText (double hz)
{
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

TrackedStyle BandCurvePanel::labelStyle()
{
    return {Type::mono (13.0f), Palette::textSecondary, 1.0f};
}

TrackedStyle BandCurvePanel::valueStyle()
{
    return {Type::mono (13.0f), Palette::textPrimary, 0.6f};
}

float BandCurvePanel::toneValueX()
{
    return toneLabelX + Type::trackedWidth ("TONE", labelStyle()) + labelGap;
}

float BandCurvePanel::clipValueX (const juce::String& text)
{
    const auto style = valueStyle();
    // Right-aligns the text, giving one tracking step back to the measured width: a width of 50.6
    // starts at 733 - 50.6 + 0.6 = 683.
    return clipValueRight - Type::trackedWidth (text, style) + style.tracking;
}

void BandCurvePanel::drawHandle (juce::Graphics& g, juce::Point<float> centre, bool active) const
{
    const auto diamond = diamondPath (centre.x, centre.y, 6.0f);
    g.setColour (handleFill.withAlpha (static_cast<juce::uint8> (230)));
    g.fillPath (diamond);
    g.setColour (active ? Palette::textPrimary : Palette::textPrimary.withAlpha (static_cast<juce::uint8> (209)));
    g.strokePath (diamond, juce::PathStrokeType (1.3f));
}

void BandCurvePanel::paint (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation (static_cast<float> (-getX()), static_cast<float> (-getY())));

    {
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (curveClip);
        // Wide faint strokes go down first and the narrow solid line last, so the glow stays
        // beneath the line.
        strokeLayer (g, responsePath, Palette::hotRed.withAlpha (static_cast<juce::uint8> (18)), 9.0f);
        strokeLayer (g, responsePath, Palette::hotRed.withAlpha (static_cast<juce::uint8> (41)), 5.0f);
        strokeLayer (g, responsePath, Palette::hotRed.withAlpha (static_cast<juce::uint8> (82)), 2.8f);
        strokeLayer (g, responsePath, Palette::accent, 1.2f);
    }

    // Drawn after the curve's clip is released: a handle at y = 620 reaches 626, past the clip's
    // edge at 624.
    drawHandle (g, handlePosition (Band::tone), dragBand == Band::tone || hoverBand == Band::tone);
    drawHandle (g, handlePosition (Band::clipFilter), dragBand == Band::clipFilter || hoverBand == Band::clipFilter);

    const auto label = labelStyle();
    const auto value = valueStyle();
    Type::drawTracked (g, "TONE", toneLabelX, textBaseline, label);
    if (entryBand != Band::tone)
        Type::drawTracked (g, hzText (lastTone), toneValueX(), textBaseline, value);

    const auto text = hzText (lastClipFilter);
    // Computed even while the entry box hides the value, because the label to its left is placed
    // from it.
    const float cx = clipValueX (text);
    const juce::String clipLabel{"CLIP FILTER"};
    Type::drawTracked (g, clipLabel, cx - labelGap + label.tracking - Type::trackedWidth (clipLabel, label),
                       textBaseline, label);
    if (entryBand != Band::clipFilter)
        Type::drawTracked (g, text, cx, textBaseline, value);
}

} // namespace hvn::ui
