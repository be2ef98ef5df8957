/*
 * Turns input gain, drive and symmetry into a clip curve and lets the user set symmetry from a
 * handle on it. A timer tick, or an outside call to the same callback, compares the three
 * parameters with the values last plotted; only a change rebuilds the path and repaints. Mouse and
 * text input go the other way: they write the symmetry parameter and leave the curve alone, so the
 * handle follows at the next tick. Painting works in canvas coordinates, while mouse positions and
 * the entry box are local to the component. Each write to the parameter sits inside one begin/end
 * change gesture.
 */
#include "editor/ui/TransferCurvePanel.h"

#include "editor/ui/CurveDrawing.h"
#include "editor/ui/EntryBox.h"
#include "editor/ui/Palette.h"
#include "editor/ui/ParameterValues.h"
#include "editor/ui/Type.h"
#include "editor/ui/TypedNumber.h"

#include <cmath>

namespace hvn::ui
{

namespace
{

const juce::String inputGainID{"inputGain"};
const juce::String driveID{"drive"};
const juce::String symmetryID{"symmetry"};

const juce::Colour handleFill{0xff0a0908};

constexpr float panelWidth = 268.0f, panelHeight = 308.0f, panelLeft = 36.0f, panelTop = 96.0f;
constexpr float gridTop = 102.0f, gridBottom = 398.0f, gridLeft = 42.0f, gridRight = 298.0f;
const juce::Rectangle<float> curveClip{38.0f, 98.0f, 264.0f, 304.0f};

// Units of symmetry per unit of vertical drag: 128 units up add 100 %.
constexpr double dragPercentPerUnit = 0.78125;
constexpr float labelGap = 10.0f;

} // namespace

// outsidePress holds a reference to entry, so it relies on entry being declared, and therefore
// built, before it.
TransferCurvePanel::TransferCurvePanel (juce::AudioProcessorValueTreeState& state,
                                        const hvn::dsp::ModelConfig& modelConfig)
    : apvts (state), config (modelConfig), entry (juce::String(), 0), outsidePress (entry, [this] { commitEntry(); })
{
    stage.configure (config);

    entry.setFont (Type::mono (14.0f));
    EntryBox::setJustification (entry, juce::Justification::centred);
    EntryBox::centreTextVertically (entry);
    EntryBox::setColours (entry, Palette::amber, 89);
    entry.setSelectAllWhenFocused (true);

    entry.onReturnKey = [this] { commitEntry(); };
    entry.onFocusLost = [this] { commitEntry(); };
    // Escape hides the box without writing the parameter. The focus loss that hiding causes still
    // calls commitEntry, which finds the box hidden and returns.
    entry.onEscapeKey = [this]
    {
        entry.setVisible (false);
        outsidePress.stop();
    };
    addChildComponent (entry);

    // Forced, because the stored last values start at 0: parameters that are all 0 would otherwise
    // look unchanged and leave the path empty.
    refreshCurve (true);
    startTimer (pollMs);
}

TransferCurvePanel::~TransferCurvePanel()
{
    // Timer is a base class, so its own destructor runs only after the members timerCallback uses
    // are gone; the timer is stopped while they still exist.
    stopTimer();
}

void TransferCurvePanel::setModel (const hvn::dsp::ModelConfig& modelConfig)
{
    config = modelConfig;
    stage.configure (config);
    // A new model changes the curve even when no parameter moved, hence the force. The refresh
    // also stores the current values, so the next poll sees no change and the repaint has to be
    // asked for here.
    refreshCurve (true);
    repaint();
}

bool TransferCurvePanel::refreshCurve (bool force)
{
    const double a = parameterValue (inputGainID);
    const double b = parameterValue (driveID);
    const double c = parameterValue (symmetryID);

    if (!force && a == lastInputGain && b == lastDrive && c == lastSymmetry)
        return false;

    lastInputGain = a;
    lastDrive = b;
    lastSymmetry = c;

    // Percent to the stage's -1..1, so 50 becomes 0.5. update() comes before the loop, which reads
    // process() and dcOffset.
    stage.symmetry = juce::jlimit (-100.0, 100.0, c) * 0.01;
    stage.update();

    // The plotted input range is half either side of 0, about 1.103, before gain. The gain scales
    // the input and not the axis: at 0 dB the sweep is about -1.103 to 1.103, at 20 dB about
    // -11.03 to 11.03 over the same width.
    const double half = 2.2 / std::pow (10.0, 0.3);
    const double g = totalGain();

    curvePath.clear();
    // A JUCE path keeps a marker, an x and a y for each point, hence three values per point.
    curvePath.preallocateSpace (3 * pointCount + 4);
    for (int i = 0; i < pointCount; ++i)
    {
        // One point per canvas unit: i = 0 gives the left end at 46, i = 124 gives exactly 0 at
        // zeroX (170), and i = 248 gives the right end at 294.
        const double x = (static_cast<double> (i) / 124.0 - 1.0) * half * g;
        double y = stage.process (x);
        if (config.dcMode == 1)
            y -= stage.dcOffset;
        y = juce::jlimit (-outputLimit, outputLimit, y);
        const float px = plotLeft + static_cast<float> (i);
        // Canvas y grows downwards, so output is subtracted: 0.5 lands at 250 - 64 = 186. The
        // limit of 0.88 keeps the line between about 137.4 and 362.6.
        const float py = zeroY - unitsPerOutput * static_cast<float> (y);
        if (i == 0)
            curvePath.startNewSubPath (px, py);
        else
            curvePath.lineTo (px, py);
    }
    return true;
}

void TransferCurvePanel::setOwnPolling (bool own)
{
    // A timer that already runs is left alone, since startTimer would restart its countdown.
    if (!own)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (pollMs);
}

void TransferCurvePanel::timerCallback()
{
    if (refreshCurve (false))
        repaint();
}

double TransferCurvePanel::totalGain() const
{
    // Drive and input gain are decibels and add up before conversion: 14 dB and 6 dB give 20 dB, a
    // factor of 10.
    return std::pow (10.0, (parameterValue (driveID) + parameterValue (inputGainID)) / 20.0);
}

double TransferCurvePanel::curveValue (double x) const
{
    return curveValue (x, totalGain());
}

// Not clamped to outputLimit, unlike the plotted points; callers that draw the result must clamp
// it.
double TransferCurvePanel::curveValue (double x, double gain) const
{
    const double y = stage.process (x * gain);
    return config.dcMode == 1 ? y - stage.dcOffset : y;
}

// The curve's point at zero input, clamped as in refreshCurve so the handle sits on the line. Gain
// has no effect at 0, so the position depends on the stage as last refreshed and not on the live
// parameters.
juce::Point<float> TransferCurvePanel::handleCentre() const
{
    const auto y = static_cast<float> (juce::jlimit (-outputLimit, outputLimit, curveValue (0.0)));
    return {zeroX, zeroY - unitsPerOutput * y};
}

bool TransferCurvePanel::hitHandle (juce::Point<float> p) const
{
    // The centre is moved from canvas to local coordinates to match p. The radius of 20 reaches
    // past the chevron tips, which lie 17 units from the centre.
    const auto centre = handleCentre();
    const float dx = centre.x - static_cast<float> (getX()) - p.x;
    const float dy = centre.y - static_cast<float> (getY()) - p.y;
    return std::hypot (dx, dy) <= handleHitRadius;
}

double TransferCurvePanel::parameterValue (const juce::String& paramID) const
{
    return plainParameterValue (apvts, paramID);
}

// Opens no change gesture itself; callers here bracket it with one, which for a drag runs from
// mouseDown to mouseUp.
void TransferCurvePanel::setParameterValue (const juce::String& paramID, double value)
{
    setPlainParameterValue (apvts, paramID, value);
}

juce::RangedAudioParameter* TransferCurvePanel::symmetryParameter() const
{
    return apvts.getParameter (symmetryID);
}

TrackedStyle TransferCurvePanel::labelStyle()
{
    return {Type::mono (13.0f), Palette::textSecondary, 1.0f};
}

TrackedStyle TransferCurvePanel::valueStyle()
{
    return {Type::mono (13.0f), Palette::textPrimary, 0.6f};
}

void TransferCurvePanel::paint (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation (static_cast<float> (-getX()), static_cast<float> (-getY())));
    drawGrid (g);
    drawCurve (g);
    drawHandle (g);
    drawLabel (g);
}

void TransferCurvePanel::drawGrid (juce::Graphics& g) const
{
    g.setColour (Palette::textPrimary.withAlpha (static_cast<juce::uint8> (31)));
    for (int k = 1; k <= 3; ++k)
    {
        const float quarter = static_cast<float> (k) * 0.25f;
        // The half unit centres a one-unit line on a pixel column at scale 1: for k = 1, 0.25 *
        // 268 + 36 = 103 gives 103.5.
        const float xk = std::round (quarter * panelWidth + panelLeft) + 0.5f;
        const float yk = std::round (quarter * panelHeight + panelTop) + 0.5f;
        g.drawLine (xk, gridTop, xk, gridBottom, 1.0f);
        g.drawLine (gridLeft, yk, gridRight, yk, 1.0f);
    }
}

void TransferCurvePanel::drawCurve (juce::Graphics& g) const
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (curveClip.getSmallestIntegerContainer());
    // Widest and faintest first, so the strokes build a glow and the narrow accent line ends up on
    // top.
    strokeLayer (g, curvePath, Palette::hotRed.withAlpha (static_cast<juce::uint8> (18)), 11.0f);
    strokeLayer (g, curvePath, Palette::hotRed.withAlpha (static_cast<juce::uint8> (36)), 6.5f);
    strokeLayer (g, curvePath, Palette::hotRed.withAlpha (static_cast<juce::uint8> (82)), 3.4f);
    strokeLayer (g, curvePath, Palette::accent, 1.6f);
}

void TransferCurvePanel::drawHandle (juce::Graphics& g) const
{
    const auto centre = handleCentre();
    const float cx = centre.x, yh = centre.y;

    juce::Path chevrons;
    chevrons.startNewSubPath (cx - 4.0f, yh - 13.0f);
    chevrons.lineTo (cx, yh - 17.0f);
    chevrons.lineTo (cx + 4.0f, yh - 13.0f);
    chevrons.startNewSubPath (cx - 4.0f, yh + 13.0f);
    chevrons.lineTo (cx, yh + 17.0f);
    chevrons.lineTo (cx + 4.0f, yh + 13.0f);
    g.setColour (Palette::hotRed.withAlpha (static_cast<juce::uint8> (76)));
    g.strokePath (chevrons, juce::PathStrokeType (3.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    strokeLayer (g, chevrons, Palette::accent, 1.4f);

    const auto diamond = diamondPath (cx, yh, 8.0f);
    g.setColour (handleFill.withAlpha (static_cast<juce::uint8> (230)));
    g.fillPath (diamond);
    // dragging is tested as well, so the diamond stays bright when the pointer leaves the handle
    // during a drag.
    g.setColour (dragging || hovered ? Palette::textPrimary
                                     : Palette::textPrimary.withAlpha (static_cast<juce::uint8> (209)));
    g.strokePath (diamond, juce::PathStrokeType (1.4f));
}

void TransferCurvePanel::drawLabel (juce::Graphics& g) const
{
    const auto value = valueStyle();
    const auto label = labelStyle();
    const juce::String text = juce::String (juce::roundToInt (parameterValue (symmetryID))) + " %";
    // The measured width includes the spacing after the last character. Adding it back puts the
    // visible end of the text on valueRight: a width of 40 with 0.6 tracking starts at 252.6 and
    // its last glyph ends at 292.
    const float valueX = valueRight - Type::trackedWidth (text, value) + value.tracking;
    Type::drawTracked (g, text, valueX, textBaseline, value);

    const juce::String name{"SYMMETRY"};
    Type::drawTracked (g, name, valueX - labelGap + label.tracking - Type::trackedWidth (name, label), textBaseline,
                       label);
}

void TransferCurvePanel::mouseMove (const juce::MouseEvent& e)
{
    const bool h = hitHandle (e.position);
    if (h == hovered)
        return;
    hovered = h;
    setMouseCursor (h ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void TransferCurvePanel::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    setMouseCursor (juce::MouseCursor());
    repaint();
}

void TransferCurvePanel::mouseDown (const juce::MouseEvent& e)
{
    const bool onHandle = hitHandle (e.position);

    // A press beside the open box commits it before the press starts anything of its own, so
    // that the commit's gesture never nests inside a drag's.
    commitEntry();

    auto* param = symmetryParameter();
    if (param == nullptr || !onHandle)
        return;

    // A reset is a complete gesture of its own. dragging stays false, so the following mouseUp
    // does not end a gesture a second time.
    if (e.mods.isCtrlDown())
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->getDefaultValue());
        param->endChangeGesture();
        return;
    }

    dragging = true;
    dragStartValue = parameterValue (symmetryID);
    param->beginChangeGesture();
    repaint();
}

void TransferCurvePanel::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const int dy = e.getDistanceFromDragStartY();
    // Measured from the value at the press, so rounding and clamping do not build up between
    // events. Upward movement is negative: from 20 %, 64 units up gives 20 + 50 = 70 %.
    const double v = juce::jlimit (-100.0, 100.0, dragStartValue - static_cast<double> (dy) * dragPercentPerUnit);
    setParameterValue (symmetryID, v);
}

void TransferCurvePanel::mouseUp (const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    if (auto* param = symmetryParameter())
        param->endChangeGesture();
    repaint();
}

void TransferCurvePanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (hitHandle (e.position))
        showEntry();
}

void TransferCurvePanel::showEntry()
{
    const auto centre = handleCentre();
    // Centres the 64 by 20 box on the handle, in local coordinates.
    entry.setBounds (juce::roundToInt (centre.x - static_cast<float> (getX())) - 32,
                     juce::roundToInt (centre.y - static_cast<float> (getY())) - 10, 64, 20);
    entry.setText (juce::String (juce::roundToInt (parameterValue (symmetryID))), false);
    // Shown before it asks for focus, because JUCE gives keyboard focus only to a component that
    // is showing.
    entry.setVisible (true);
    entry.grabKeyboardFocus();
    EntryBox::selectAllForTyping (entry);
    outsidePress.start();
}

void TransferCurvePanel::commitEntry()
{
    // Return and the focus loss it causes both arrive here; only the first finds the entry open.
    if (!entry.isVisible())
        return;

    const auto text = entry.getText().trim();
    // Hidden before the parameter is written, so a focus loss arriving meanwhile returns at the
    // visibility check. An empty box closes and leaves symmetry as it was.
    entry.setVisible (false);
    outsidePress.stop();
    if (text.isEmpty())
        return;

    auto* param = symmetryParameter();
    if (param == nullptr)
        return;

    // Text that names no number, "nan" and "inf" among it, sets 0 %.
    param->beginChangeGesture();
    setParameterValue (symmetryID, readTypedNumber (text, -100.0, 100.0));
    param->endChangeGesture();
}

} // namespace hvn::ui
