/*
 * Draws three header controls at fixed design coordinates, tests the pointer against three
 * rectangles and reports clicks through callbacks. The mouse handlers update the hover flags and
 * labOn and then repaint; paint derives the look from that state alone. Text is measured and drawn
 * through the same kernedFont, so a width accepted by fitText is the width drawKerned produces.
 * Drawing coordinates and hit areas are separate constants and have to be moved together.
 */
#include "editor/ui/HeaderBar.h"

#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"

namespace hvn::ui
{

namespace
{

const juce::Colour helpDiscFill{0xff0a0908};

constexpr float labelTracking = 1.8f;
constexpr float labelBaseline = 44.0f;
// Text starts at 765, so 135 ends it by 900, 4 units before the chevron.
constexpr float modelTextMaxWidth = 135.0f;
constexpr float modelTextTracking = 0.2f;

juce::Font labelFont()
{
    return Type::semiBold (12.0f);
}

void drawHelpButton (juce::Graphics& g)
{
    const juce::Rectangle<float> disc{1015.0f, 25.0f, 30.0f, 30.0f};
    g.setColour (helpDiscFill);
    g.fillEllipse (disc);
    g.setColour (Palette::hotRed.withAlpha ((juce::uint8)31));
    g.fillEllipse (disc);
    g.setColour (Palette::accent.withAlpha ((juce::uint8)204));
    // Inset by half a unit so that the 1-unit outline stays within the 30-unit disc.
    g.drawEllipse (1015.5f, 25.5f, 29.0f, 29.0f, 1.0f);

    const auto font = labelFont();
    const auto w = HeaderBar::kernedWidth (font, "?", 0.0f);
    HeaderBar::drawKerned (g, font, "?", 1030.0f - w / 2.0f, 44.3f, 0.0f, Palette::amber);
}

void drawLabSwitch (juce::Graphics& g, bool on, bool hovered)
{
    HeaderBar::drawKerned (g, labelFont(), "LAB", 928.0f, labelBaseline, labelTracking, Palette::textSecondary);

    // labSwitchArea extends 4 units past this track on all sides; the LAB label to its left is not
    // clickable.
    const juce::Rectangle<float> track{968.0f, 33.0f, 28.0f, 14.0f};
    constexpr float corner = 7.0f;
    g.setColour (Palette::switchFill);
    g.fillRoundedRectangle (track, corner);
    g.setColour (hovered ? Palette::switchOutline.brighter (0.35f) : Palette::switchOutline);
    g.drawRoundedRectangle (track, corner, 1.0f);

    if (on)
    {
        g.setColour (Palette::hotRed.withAlpha ((juce::uint8)36));
        g.fillRoundedRectangle (track, corner);
    }

    constexpr float knobDiameter = 9.2f;
    // The two knob positions leave equal margins of 2.9: 975.5 - 4.6 - 968 on the left and 996 -
    // 988.5 - 4.6 on the right.
    const auto cx = on ? 988.5f : 975.5f;
    g.setColour (on ? Palette::accent : Palette::switchKnobOff);
    g.fillEllipse (cx - knobDiameter / 2.0f, 35.4f, knobDiameter, knobDiameter);
}

void drawModelSelector (juce::Graphics& g, const juce::String& modelText, bool hovered)
{
    // The outline cuts 7 units off the top right corner, but modelSelectorArea is the full
    // rectangle, so a click in the cut still counts.
    juce::Path box;
    box.startNewSubPath (690.0f, 29.0f);
    box.lineTo (915.0f, 29.0f);
    box.lineTo (922.0f, 36.0f);
    box.lineTo (922.0f, 51.0f);
    box.lineTo (690.0f, 51.0f);
    box.closeSubPath();

    g.setColour (Palette::modelBoxFill);
    g.fillPath (box);
    g.setColour (hovered ? Palette::modelBoxOutline.brighter (0.4f) : Palette::modelBoxOutline);
    g.strokePath (box, juce::PathStrokeType (1.0f));

    HeaderBar::drawKerned (g, labelFont(), "MODEL", 701.0f, labelBaseline, labelTracking, Palette::textSecondary);

    g.setColour (Palette::modelBoxOutline);
    g.drawLine (756.0f, 33.0f, 756.0f, 47.0f, 1.0f);

    const auto mono = Type::mono (12.0f);
    const auto shown = HeaderBar::fitText (mono, modelText, modelTextTracking, modelTextMaxWidth);
    HeaderBar::drawKerned (g, mono, shown, 765.0f, labelBaseline, modelTextTracking, Palette::textPrimary);

    juce::Path chevron;
    chevron.startNewSubPath (904.0f, 38.5f);
    chevron.lineTo (908.0f, 42.5f);
    chevron.lineTo (912.0f, 38.5f);
    g.setColour (Palette::textSecondary);
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace

HeaderBar::HeaderBar() = default;

HeaderBar::~HeaderBar() = default;

juce::Font HeaderBar::kernedFont (const juce::Font& font, float tracking)
{
    // JUCE takes extra kerning as a proportion of the font's size, so the tracking in units is
    // divided by it: 1.8 at height 12 and horizontal scale 1 gives 0.15. A zero size gets no
    // kerning instead of a division by zero.
    const auto scale = font.getHeight() * font.getHorizontalScale();
    return font.withExtraKerningFactor (scale > 0.0f ? tracking / scale : 0.0f);
}

float HeaderBar::kernedWidth (const juce::Font& font, const juce::String& text, float tracking)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (kernedFont (font, tracking), text, 0.0f, 0.0f);
    // The -1 takes in all glyphs from index 0, and true counts whitespace, so trailing spaces add
    // to the width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void HeaderBar::drawKerned (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x,
                            float baseline, float tracking, juce::Colour colour)
{
    juce::GlyphArrangement glyphs;
    // The huge width limit means nothing is cut off here; callers with limited room shorten the
    // text with fitText first.
    glyphs.addCurtailedLineOfText (kernedFont (font, tracking), text, x, baseline, 1.0e10f, false);
    g.setColour (colour);
    glyphs.draw (g);
}

juce::String HeaderBar::fitText (const juce::Font& font, const juce::String& text, float tracking, float maxWidth)
{
    if (kernedWidth (font, text, tracking) <= maxWidth)
        return text;

    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar)0x2026);

    // Goes from the longest prefix down, so the first candidate that fits is the longest. Cutting
    // "bias + tanh" to 5 characters gives "bias…", the space being trimmed. If even one character
    // with the ellipsis is too wide, the result is empty.
    for (auto n = text.length() - 1; n >= 1; --n)
    {
        const auto candidate = text.substring (0, n).trimEnd() + ellipsis;

        if (kernedWidth (font, candidate, tracking) <= maxWidth)
            return candidate;
    }

    return {};
}

void HeaderBar::setModelText (juce::String text)
{
    modelText.swapWith (text);
    repaint();
}

void HeaderBar::setModelSelectorShown (bool shown)
{
    if (shown == modelSelectorShown)
        return;

    modelSelectorShown = shown;
    // Cleared both ways, so a selector that is shown again doesn't start out highlighted; the next
    // mouse move sets the flag anew.
    hoverModel = false;
    repaint();
}

void HeaderBar::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto lab = labSwitchArea.contains (p);
    const auto model = modelSelectorShown && modelSelectorArea.contains (p);
    const auto info = infoButtonArea.contains (p);

    // Moves within the same area end here, which spares a repaint for each pointer event.
    if (lab == hoverLab && model == hoverModel && info == hoverInfo)
        return;

    hoverLab = lab;
    hoverModel = model;
    hoverInfo = info;
    setMouseCursor ((lab || model || info) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void HeaderBar::mouseExit (const juce::MouseEvent&)
{
    if (!(hoverLab || hoverModel || hoverInfo))
        return;

    hoverLab = hoverModel = hoverInfo = false;
    setMouseCursor (juce::MouseCursor());
    repaint();
}

void HeaderBar::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // The three areas don't overlap, so the order of the tests doesn't affect which one a click
    // hits. Callbacks are tested before use because calling an empty std::function throws.
    if (infoButtonArea.contains (p))
    {
        if (onInfo)
            onInfo();
    }
    else if (labSwitchArea.contains (p))
    {
        // Flipped before the callback runs, so the owner reads the new state in onLabToggle.
        labOn = !labOn;
        repaint();

        if (onLabToggle)
            onLabToggle();
    }
    else if (modelSelectorShown && modelSelectorArea.contains (p))
    {
        if (onModelMenu)
            onModelMenu();
    }
}

void HeaderBar::paint (juce::Graphics& g)
{
    if (hoverInfo)
        drawHelpButton (g);

    drawLabSwitch (g, labOn, hoverLab);

    if (modelSelectorShown)
        drawModelSelector (g, modelText, hoverModel);
}

} // namespace hvn::ui
