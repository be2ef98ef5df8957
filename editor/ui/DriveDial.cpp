/*
 * Turns mouse input into changes of one parameter and paints the lit part of a tick ring from that
 * parameter's value. Drags, wheel steps and resets are written through the ParameterAttachment,
 * whose callback only asks for a repaint; painting then reads the value back, so host automation
 * reaches the ring by the same route. A drag keeps one gesture open from press to release, tracked
 * by dragging, while a wheel step is a complete gesture of its own. The tick paths are cached and
 * rebuilt when the lit count changes.
 */
#include "editor/ui/DriveDial.h"

#include "editor/ui/LavaStone.h"
#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"

#include <cmath>

namespace hvn::ui
{
namespace
{

const juce::Point<float> dialCentre{260.0f, 260.0f};
constexpr float hitRadius = 212.0f;
constexpr float tickOuter = 200.0f;
constexpr float majorInner = 178.0f;
constexpr float minorInner = 184.0f;
constexpr float majorWidth = 3.0f;
constexpr float minorWidth = 2.2f;
// A drag of 190 pixels crosses the whole normalised range, so 19 pixels up add 0.1.
constexpr float dragPixels = 190.0f;
constexpr float wheelStep = 0.15f;
constexpr float degreesToRadians = 0.0174532924f;

// Text baseline of the value: the box's centre, 5.933 below, halved in integers.
juce::Point<float> valueFieldAnchor()
{
    const auto& b = DriveDial::valueFieldBounds;
    return {static_cast<float> (b.getX() + b.getWidth() / 2),
            static_cast<float> (b.getY() + b.getHeight() / 2) + 5.933f};
}

} // namespace

const juce::Rectangle<int> DriveDial::valueFieldBounds{214, 430, 92, 30};

TrackedStyle DriveDial::driveValueStyle()
{
    return {Type::mono (17.0f), Palette::accent, 0.2f};
}

DriveDial::DriveDial (juce::AudioProcessorValueTreeState& state, LavaStone& lavaStone)
    : driveParameter (state.getParameter ("drive")), stone (lavaStone),
      valueField (state, "drive", driveValueStyle(), ValueField::centred, valueFieldAnchor())
{
    if (driveParameter != nullptr)
    {
        // The callback ignores its value because paintOverChildren reads the parameter itself. The
        // null argument means that changes are made without an UndoManager.
        attachment = std::make_unique<juce::ParameterAttachment> (
            *driveParameter, [this] (float) { repaint(); }, nullptr);
        attachment->sendInitialUpdate();
    }

    setOpaque (false);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    // The field lies above the stone.
    addAndMakeVisible (stone);
    addAndMakeVisible (valueField);
}

DriveDial::~DriveDial() = default;

void DriveDial::resized()
{
    stone.setBounds (0, 0, getWidth(), getHeight());
    valueField.setBounds (valueFieldBounds);
}

bool DriveDial::hitTest (int x, int y)
{
    // JUCE asks a parent's hitTest before its children's, so this circle also limits the stone and
    // the value field. The field's lower corners lie about 205 from the centre, just inside the
    // 212; moved further down, they would stop taking clicks.
    return std::hypot (dialCentre.x - static_cast<float> (x), dialCentre.y - static_cast<float> (y)) <= hitRadius;
}

float DriveDial::dbOf (float normalised) const
{
    // Callers make sure that driveParameter is not null. The result is in dB because the
    // attachment takes values in the parameter's own units, not 0 to 1.
    const auto& range = driveParameter->getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

float DriveDial::currentDb() const
{
    return driveParameter != nullptr ? dbOf (driveParameter->getValue()) : 0.0f;
}

void DriveDial::mouseDown (const juce::MouseEvent& e)
{
    // The open value box commits before a drag of the same parameter begins, so that its
    // gesture does not nest inside the drag's.
    valueField.endEdit (true);

    if (driveParameter == nullptr || attachment == nullptr)
        return;

    if (e.mods.isCtrlDown())
    {
        resetToDefault();
        return;
    }

    // Read after the box has closed, so that the drag starts from a value just typed.
    dragStartValue = driveParameter->getValue();
    attachment->beginGesture();
    dragging = true;
}

void DriveDial::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    // The distance from the press, whole pixels; down is positive.
    const auto dy = juce::roundToInt (e.getDistanceFromDragStartY());
    // Measured from the value at the press, not from the last event, so snapping errors don't add
    // up during a drag.
    const auto v = juce::jlimit (0.0f, 1.0f, dragStartValue - static_cast<float> (dy) / dragPixels);
    attachment->setValueAsPartOfGesture (dbOf (v));
}

void DriveDial::mouseUp (const juce::MouseEvent&)
{
    if (!dragging)
        return;

    dragging = false;
    attachment->endGesture();
}

void DriveDial::mouseDoubleClick (const juce::MouseEvent&)
{
    resetToDefault();
}

void DriveDial::resetToDefault()
{
    if (driveParameter == nullptr || attachment == nullptr)
        return;

    const auto x = driveParameter->convertFrom0to1 (driveParameter->getDefaultValue());

    // A double-click's second press has opened a gesture already: join it.
    if (dragging)
        attachment->setValueAsPartOfGesture (x);
    else
        attachment->setValueAsCompleteGesture (x);
}

void DriveDial::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Never passed on to the parent.
    if (driveParameter == nullptr || attachment == nullptr)
        return;

    if (e.mods.isAnyMouseButtonDown())
        return;

    // Two events with the same time stamp count as one step.
    if (e.eventTime == lastWheelTime)
        return;

    lastWheelTime = e.eventTime;

    // The stronger axis wins, with horizontal movement negated. A delta of 0.2 moves the value by
    // 0.03 of the range.
    auto d = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        d = -d;

    if (d == 0.0f || !std::isfinite (d))
        return;

    const auto v = juce::jlimit (0.0f, 1.0f, driveParameter->getValue() + wheelStep * d);
    attachment->setValueAsCompleteGesture (dbOf (v));
}

int DriveDial::litTicksFor (float dB)
{
    if (!std::isfinite (dB))
        return 0;

    // The 0.001 keeps a value just short of a whole dB from losing its tick: 11.9995 gives floor
    // (12.0005) + 1 = 13. Zero lights one tick, 50 lights all 51 and -0.5 none.
    const auto lit = std::floor (dB + 0.001f) + 1.0f;
    return static_cast<int> (juce::jlimit (0.0f, static_cast<float> (tickCount), lit));
}

float DriveDial::tickAngle (int k)
{
    // Ticks are 5.4 degrees apart and run clockwise, so tick 25 stands at 90 degrees, straight up.
    return (225.0f - static_cast<float> (k * 270) / 50.0f) * degreesToRadians;
}

juce::Point<float> DriveDial::tickPoint (float angle, float radius)
{
    return {dialCentre.x + radius * std::cos (angle), dialCentre.y - radius * std::sin (angle)};
}

void DriveDial::rebuildTicks (int lit)
{
    glowPath.clear();
    tickPath.clear();

    for (int k = 0; k < lit; ++k)
    {
        const auto a = tickAngle (k);
        const auto major = k % 10 == 0;
        const auto rIn = major ? majorInner : minorInner;
        const auto w = major ? majorWidth : minorWidth;

        // addLineSegment adds the outline of a thick line, which is why the paths are filled and
        // not stroked.
        tickPath.addLineSegment ({tickPoint (a, rIn), tickPoint (a, tickOuter)}, w);
        glowPath.addLineSegment ({tickPoint (a, rIn - 2.0f), tickPoint (a, tickOuter + 2.0f)}, w + 5.0f);
    }

    litTickCount = lit;
}

void DriveDial::paintOverChildren (juce::Graphics& g)
{
    const auto lit = litTicksFor (currentDb());

    // litTickCount starts at -1, which litTicksFor can't return, so the first paint builds the
    // paths.
    if (lit != litTickCount)
        rebuildTicks (lit);

    if (tickPath.isEmpty())
        return;

    g.setColour (Palette::hotRed.withAlpha (static_cast<juce::uint8> (46)));
    g.fillPath (glowPath);
    g.setColour (Palette::accent);
    g.fillPath (tickPath);
}

} // namespace hvn::ui
