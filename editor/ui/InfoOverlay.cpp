/*
 * Lays out the help text once, at construction, and shows it as one of two tabs in a chamfered
 * panel over a dimmed background. Painting applies panelTransform and hit testing applies its
 * inverse, so drawing and clicks share panel coordinates. itemAt maps a point to one item for both
 * hover and click, and mouseDown then switches the page, opens the website or hides the overlay.
 * Showing and hiding go through setVisible, and visibilityChanged passes the change on to
 * onVisibilityChange.
 */
#include "editor/ui/InfoOverlay.h"

#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"

#include <algorithm>
#include <limits>

namespace hvn::ui
{

namespace
{

const juce::String helpLabel{"HELP"};
const juce::String aboutLabel{"ABOUT"};

const juce::Colour panelTop{0xff151311};
const juce::Colour panelBottom{0xff0a0908};

constexpr float panelChamfer = 16.0f;
constexpr float tabTracking = 2.4f;
constexpr float tabBaseline = 58.0f;
constexpr float tabGap = 30.0f;
constexpr float tabPadding = 6.0f;
constexpr float columnTop = 94.0f;
constexpr float leftColumnX = 60.0f;
// A left section ends at 60 + 28 + 344 = 432, which leaves 36 units before this column. A right
// section ends at 468 + 28 + 344 = 840, level with the end of the rule under the tabs.
constexpr float rightColumnX = 468.0f;
constexpr float sectionGap = 12.0f;
constexpr float titleIndent = 28.0f;
constexpr float bodyWidth = 344.0f;
constexpr float titleToBody = 6.0f;

struct HelpRow
{
    const char* title;
    const char* body;
};

// Sections are numbered and split into columns from this order, so a row can be added or moved
// without other edits as long as both columns still fit the panel. Keep the text plain ASCII:
// juce::String's const char* constructor expects it, and the minus signs are put in later.
const HelpRow helpRows[] = {
    {"SIGNAL FLOW",
     "Audio runs left to right: Input Gain, Drive, Tone (a high-pass), the clip curve shaped by Symmetry, Clip "
     "Filter (a low-pass), then Mix, LP Filter, High Shelf and Output Gain."},
    {"KNOBS, VALUES AND WINDOW",
     "Drag a knob up or down to turn it; its value shows while you drag. Ctrl+click returns it to its default, "
     "double-click types a value: Enter or a click elsewhere keeps it, Esc cancels. Drag the bottom right corner to "
     "resize the window; it keeps its proportions."},
    {"INPUT AND DRIVE",
     "INPUT (-30 to +30 dB) sets the level going in. DRIVE (0 to +50 dB) is the lava stone: drag it up or down, "
     "double-click it for the default, or click the number under it to type. It pushes the level into the clip "
     "curve: the more drive, the more of the wave is clipped."},
    {"TRANSFER CURVE",
     "Draws what the clip stage does to the level for the current Input Gain, Drive and Symmetry; where it runs "
     "flat, the wave is clipped. Drag the diamond handle up or down to set SYMMETRY (-100 to +100 %), which makes "
     "the two halves of the wave clip unevenly. Ctrl+click resets it, double-click types a value."},
    {"BAND CURVE",
     "Draws the band the clip stage works on: TONE is a high-pass before the clip curve, CLIP FILTER a low-pass "
     "after it, both 20 Hz to 20 kHz. Drag a handle left or right. Ctrl+click resets it, double-click types a "
     "value."},
    {"MIX, FILTERS AND OUTPUT",
     "MIX (0 to 100 %) blends the clipped signal with the signal straight after Input Gain: 0 % is unclipped, "
     "100 % only the clipped path. LP FILTER, HIGH SHELF (its frequency) and SHELF GAIN (-30 to +30 dB) then shape "
     "the mix, and OUTPUT (-30 to +30 dB) sets the final level."},
    {"LAB", "The LAB switch shows the MODEL selector: alternative versions of the clip curve. The choice is saved "
            "with your project; a new instance starts on v1."},
};

// Only the negative ends of the ranges get a typographic minus; every other hyphen stays.
juce::String withMinusSigns (const juce::String& body)
{
    const auto minus = juce::String::charToString ((juce::juce_wchar)0x2212);
    // Matches these two bounds literally. A range with another negative start, such as "-60 to",
    // would keep its hyphen until it gets its own replacement.
    return body.replace ("-30 to", minus + "30 to").replace ("-100 to", minus + "100 to");
}

TrackedStyle tabStyle (juce::Colour colour)
{
    return {InfoOverlay::tabFont(), colour, tabTracking};
}

TrackedStyle sectionNumberStyle()
{
    return {Type::mono (11.0f, true), Palette::accent, 0.4f};
}

} // namespace

InfoOverlay::InfoOverlay()
{
    // Held in a std::function so that the action can be replaced; mouseDown skips it when it is
    // empty.
    openUrl = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    setWantsKeyboardFocus (true);
    // The overlay takes the clicks itself and its children get none, so all hit testing stays in
    // itemAt.
    setInterceptsMouseClicks (true, false);
    buildHelp();
    buildAboutText();
}

InfoOverlay::~InfoOverlay() = default;

juce::Font InfoOverlay::tabFont()
{
    return Type::semiBold (11.0f);
}

juce::Font InfoOverlay::bodyFont()
{
    return Type::font (11.0f, Type::Weight::regular);
}

TrackedStyle InfoOverlay::sectionTitleStyle()
{
    return {Type::semiBold (10.5f), Palette::textPrimary, 1.6f};
}

TrackedStyle InfoOverlay::labelStyle()
{
    return {Type::semiBold (10.0f), Palette::textSecondary, 2.2f};
}

float InfoOverlay::titleAscent()
{
    return sectionTitleStyle().font.getAscent();
}

juce::Point<float> InfoOverlay::toPanel (juce::Point<float> p)
{
    // Undoes the transform that paint adds. Mouse positions must pass through here before they are
    // compared with any of the panel's areas.
    return p.transformedBy (panelTransform.inverted());
}

float InfoOverlay::tabLabelWidth (const juce::String& label)
{
    // One tracking step comes off the measured width. The hit boxes and the active tab's underline
    // both use this result, so they stay in line. The colour passed has no bearing on the width.
    return Type::trackedWidth (label, tabStyle (Palette::textSecondary)) - tabTracking;
}

juce::Rectangle<float> InfoOverlay::tabArea (int tab)
{
    const auto w0 = tabLabelWidth (helpLabel);
    // ABOUT starts where HELP ends plus the gap: with a HELP label 30 wide, x is 30 + 60 + 30 =
    // 120. The padding of 6 on each side leaves 18 units between the two hit boxes.
    const auto x = tab == 0 ? leftColumnX : w0 + leftColumnX + tabGap;
    const auto w = tabLabelWidth (tab == 0 ? helpLabel : aboutLabel);
    return {x - tabPadding, 42.0f, w + 2.0f * tabPadding, 26.0f};
}

juce::Rectangle<float> InfoOverlay::closeButtonArea()
{
    // Follows panelArea, while drawPanel places the visible disc at fixed numbers. With a right
    // edge of 864 the box spans 812 to 840, 4 units beyond the disc on each side; if the panel
    // moves, the disc has to be moved by hand.
    return {panelArea.getRight() - 52.0f, 38.0f, 28.0f, 28.0f};
}

juce::Path InfoOverlay::crossPath (juce::Point<float> centre, float halfSize)
{
    juce::Path cross;
    cross.startNewSubPath (centre.x - halfSize, centre.y - halfSize);
    cross.lineTo (centre.x + halfSize, centre.y + halfSize);
    cross.startNewSubPath (centre.x + halfSize, centre.y - halfSize);
    cross.lineTo (centre.x - halfSize, centre.y + halfSize);
    return cross;
}

juce::TextLayout InfoOverlay::makeLayout (const juce::String& text, float width, juce::Colour colour,
                                          const juce::Font& font)
{
    juce::AttributedString attributed;
    attributed.setLineSpacing (-2.0f);
    attributed.setJustification (juce::Justification::left);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, font, colour);

    juce::TextLayout layout;
    layout.createLayout (attributed, width);
    return layout;
}

float InfoOverlay::columnHeight (int first, int last) const
{
    return columnHeight (sections, first, last);
}

float InfoOverlay::columnHeight (const std::vector<Section>& list, int first, int last)
{
    auto total = 0.0f;

    // Covers first up to but not including last, with gaps only between sections: heights 50 and
    // 40 give 50 + 12 + 40 = 102. An empty range gives 0.
    for (auto i = first; i < last; ++i)
        total += list[(size_t)i].height + (i > first ? sectionGap : 0.0f);

    return total;
}

int InfoOverlay::columnSplit (const std::vector<Section>& list)
{
    const auto n = (int)list.size();

    // With fewer than two sections there is nothing to balance; returning n puts a single one in
    // the left column.
    if (n < 2)
        return n;

    auto split = 1;
    auto best = std::numeric_limits<float>::max();

    // Tries each split that leaves both columns filled and keeps the one whose taller column is
    // shortest. Heights 100, 60, 60 give 132 for a split at 1 and 172 for a split at 2, so 1 wins.
    // On a tie the earlier split stays, because the comparison is strict.
    for (auto k = 1; k < n; ++k)
    {
        const auto taller = std::max (columnHeight (list, 0, k), columnHeight (list, k, n));

        if (taller < best)
        {
            best = taller;
            split = k;
        }
    }

    return split;
}

void InfoOverlay::buildHelp()
{
    sections.clear();
    // The same ascent and gap that drawHelp puts above the body; if the two differ, sections
    // overlap or drift apart.
    const auto a = titleAscent() + titleToBody;
    auto i = 0;

    for (const auto& row : helpRows)
    {
        Section s;
        s.number = juce::String (++i).paddedLeft ('0', 2);
        s.title = row.title;
        s.body = makeLayout (withMinusSigns (row.body), bodyWidth, Palette::textSecondary, bodyFont());
        s.height = a + s.body.getHeight();
        sections.push_back (std::move (s));
    }

    // The split needs all the heights, and the positions need the split, so placing the sections
    // takes a second pass.
    const auto split = columnSplit (sections);
    auto y = columnTop;

    for (auto j = 0; j < (int)sections.size(); ++j)
    {
        // The right column starts at the top again, level with the left one.
        if (j == split)
            y = columnTop;

        auto& s = sections[(size_t)j];
        s.x = j < split ? leftColumnX : rightColumnX;
        s.y = y;
        y += s.height + sectionGap;
    }
}

void InfoOverlay::showHelp()
{
    // Each opening starts on the help page, whichever tab was open before.
    page = Page::help;
    hover = Item::none;
    setVisible (true);
    toFront (false);

    // JUCE asserts when a component that isn't on screen grabs the focus. Without the focus,
    // Escape would not reach keyPressed.
    if (isShowing())
        grabKeyboardFocus();

    repaint();
}

void InfoOverlay::hide()
{
    // visibilityChanged runs inside this call, and hover is written afterwards, so
    // onVisibilityChange must not delete the overlay.
    setVisible (false);
    hover = Item::none;
}

InfoOverlay::Item InfoOverlay::itemAt (juce::Point<float> p) const
{
    const auto q = toPanel (p);

    if (closeButtonArea().contains (q))
        return Item::closeButton;

    if (tabArea (0).contains (q))
        return Item::helpTab;

    if (tabArea (1).contains (q))
        return Item::aboutTab;

    // The website button exists on the about page alone; on the help page the same spot is empty.
    if (page != Page::about)
        return Item::none;

    if (websiteButtonArea().contains (q))
        return Item::websiteButton;

    return Item::none;
}

void InfoOverlay::mouseMove (const juce::MouseEvent& e)
{
    const auto hit = itemAt (e.position);

    if (hit == hover)
        return;

    hover = hit;
    setMouseCursor (hit != Item::none ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void InfoOverlay::mouseExit (const juce::MouseEvent&)
{
    if (hover == Item::none)
        return;

    hover = Item::none;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void InfoOverlay::mouseDown (const juce::MouseEvent& e)
{
    switch (itemAt (e.position))
    {
    case Item::closeButton:
        hide();
        break;
    case Item::helpTab:
        page = Page::help;
        repaint();
        break;
    case Item::aboutTab:
        page = Page::about;
        repaint();
        break;
    case Item::websiteButton:
        // The overlay stays open after the website has been requested.
        if (openUrl)
            openUrl (juce::URL (websiteUrl));
        break;
    case Item::none:
    default:
        // The cut-off corner counts as outside: the test is against the chamfered outline.
        if (!Type::chamferedPanel (panelArea, panelChamfer).contains (toPanel (e.position), 1.0f))
            hide();
        break;
    }
}

bool InfoOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Escape with Shift, Ctrl or Alt is not handled. Returning false lets such keys travel on to
    // the parent components.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        hide();
        return true;
    }

    return false;
}

void InfoOverlay::visibilityChanged()
{
    // Reports from here rather than from showHelp and hide, so a direct setVisible call is noticed
    // too. JUCE calls this when the flag really changes, so showHelp on an open overlay reports
    // nothing.
    if (onVisibilityChange)
        onVisibilityChange (isVisible());
}

void InfoOverlay::drawPanel (juce::Graphics& g) const
{
    const auto panelPath = Type::chamferedPanel (panelArea, panelChamfer);

    g.setGradientFill (Type::verticalGradient (panelArea, panelTop, panelBottom));
    g.fillPath (panelPath);

    {
        // Limits the clip to the glow. Without the restore, the outline drawn next would lose its
        // outer half.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (panelPath);
        // The ellipse starts 220 above the panel and is 520 high, so the glow is centred 40 units
        // below the top edge and fades out from there.
        const juce::Rectangle<float> glow{panelArea.getCentreX() - 420.0f, panelArea.getY() - 220.0f, 840.0f, 520.0f};
        g.setGradientFill (Type::radialGradient (glow, {{0.0, Palette::accent.withAlpha ((juce::uint8)18)},
                                                        {1.0, Palette::accent.withAlpha ((juce::uint8)0)}}));
        g.fillEllipse (glow);
    }

    g.setColour (Palette::overlayOutline);
    g.strokePath (panelPath, juce::PathStrokeType (1.0f));

    g.setColour (Palette::accent.withAlpha ((juce::uint8)153));
    // Accents the cut corner: 16 units across and 16 down, the same as panelChamfer, but in fixed
    // numbers that don't follow that constant.
    g.drawLine (848.0f, 22.0f, 864.0f, 38.0f, 1.5f);

    g.setColour (Palette::overlayRule);
    g.drawLine (60.0f, 74.0f, 840.0f, 74.0f, 1.0f);

    const juce::Rectangle<float> disc{816.0f, 42.0f, 20.0f, 20.0f};
    const auto closeHovered = hover == Item::closeButton;
    g.setColour (Palette::switchFill);
    g.fillEllipse (disc);

    if (closeHovered)
    {
        g.setColour (Palette::accent.withAlpha ((juce::uint8)36));
        g.fillEllipse (disc);
    }

    g.setColour (closeHovered ? Palette::accent.withAlpha ((juce::uint8)204) : Palette::switchOutline);
    g.drawEllipse (disc, 1.0f);

    g.setColour (closeHovered ? Palette::amber : Palette::textSecondary);
    // (826, 52) is the centre of the disc above.
    g.strokePath (crossPath ({826.0f, 52.0f}, 4.2f),
                  juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void InfoOverlay::drawTabs (juce::Graphics& g) const
{
    for (auto t = 0; t < 2; ++t)
    {
        const auto& label = t == 0 ? helpLabel : aboutLabel;
        // Compares the page's numeric value with the tab index, so Page::help has to be 0 and
        // Page::about 1.
        const auto active = (int)page == t;
        const auto x = tabArea (t).getX() + tabPadding;

        // Hovering an inactive tab changes only the cursor.
        Type::drawTracked (g, label, x, tabBaseline, tabStyle (active ? Palette::textPrimary : Palette::textSecondary));

        if (active)
        {
            g.setColour (Palette::accent);
            // Spans 72.5 to 74.5 and so covers the rule at 74 beneath the active label, which
            // works because drawPanel has drawn the rule before.
            g.fillRect (x, 72.5f, tabLabelWidth (label), 2.0f);
        }
    }
}

void InfoOverlay::drawHelp (juce::Graphics& g) const
{
    const auto ascent = titleAscent();
    const auto numberStyle = sectionNumberStyle();
    const auto titleStyle = sectionTitleStyle();

    for (const auto& s : sections)
    {
        // Text is placed by its baseline, so the ascent is added to the section's top; number and
        // title share that baseline.
        Type::drawTracked (g, s.number, s.x, s.y + ascent, numberStyle);
        Type::drawTracked (g, s.title, s.x + titleIndent, s.y + ascent, titleStyle);
        s.body.draw (g, {s.x + titleIndent, s.y + ascent + titleToBody, bodyWidth, s.body.getHeight()});
    }
}

void InfoOverlay::paint (juce::Graphics& g)
{
    // Filled before the transform is added, so the dimming covers the whole component and not just
    // the panel's space. An alpha of 214 lets about 16 % of what lies beneath show through.
    g.fillAll (Palette::page.withAlpha ((juce::uint8)214));
    g.addTransform (panelTransform);

    drawPanel (g);
    drawTabs (g);

    if (page == Page::help)
        drawHelp (g);
    else
        drawAbout (g);
}

} // namespace hvn::ui
