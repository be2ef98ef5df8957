/*
 * Prepares and paints the about page of the overlay. setAboutInfo stores the texts and has
 * buildAboutText turn them into three text layouts, which drawAbout then paints without laying
 * anything out again. The left column sits at fixed coordinates, while the right column is stacked
 * from the heights of those layouts. The layouts therefore have to be built before drawAbout can
 * show or place the right column.
 */
#include "editor/ui/InfoOverlay.h"

#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"

#include <cmath>

// The about page of InfoOverlay: its text blocks and its drawing, in panel coordinates.
namespace hvn::ui
{

namespace
{

constexpr float columnX = 470.0f;
constexpr float columnWidth = 370.0f;
constexpr float labelToBlock = 14.0f;
// labelToBlock runs from a label's baseline to the top of its text, blockToLabel from the bottom
// of that text to the next label's baseline. The first label at 112 puts its text at 112 + 14 =
// 126, which is creditsTop.
constexpr float blockToLabel = 34.0f;

const char* const creditsText = "Built with JUCE.\nFonts: Saira, and IBM Plex Mono embedded as \"Zelto Mono\", both "
                                "under the SIL Open Font License 1.1.";
// The closing line break starts the path at the column's left edge, so wrapByCharacter can measure
// it against the full column width.
const char* const noticesSentence = "Installed with Zelto, together with the font licences, at\n";
const char* const noticesFileName = "THIRD-PARTY-NOTICES.md";
const char* const trademarkText = "VST is a registered trademark of Steinberg Media Technologies GmbH.";

juce::String descriptionText()
{
    // The two escaped bytes are one middle dot in UTF-8, so the text has to go through fromUTF8.
    return juce::String::fromUTF8 ("Clipper and distortion effect  \xc2\xb7  VST3 and Standalone");
}

juce::Font pathFont()
{
    return Type::mono (10.5f);
}

// JUCE's own layout breaks lines only at whitespace, so a long path without spaces would run
// past the column: break it ourselves wherever the next character would pass the width.
juce::String wrapByCharacter (const juce::String& text, const juce::Font& font, float width)
{
    juce::String wrapped, line;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '\n' || c == '\r')
        {
            wrapped << line << "\n";
            line.clear();
            continue;
        }

        const auto longer = line + juce::String::charToString (c);

        // A character wider than the whole column still gets a line of its own: without the
        // isNotEmpty test an empty line would be emitted before it.
        if (line.isNotEmpty() && font.getStringWidthFloat (longer) > width)
        {
            wrapped << line << "\n";
            line = juce::String::charToString (c);
        }
        else
        {
            line = longer;
        }
    }

    return wrapped + line;
}

juce::Path productName()
{
    auto font = Type::bold (46.0f);
    // JUCE takes extra kerning as a fraction of the font height, so dividing by the height gives 4
    // units between letters at any size.
    font.setExtraKerningFactor (4.0f / font.getHeight());

    juce::GlyphArrangement glyphs;
    // The huge width limit keeps the line from being curtailed.
    glyphs.addCurtailedLineOfText (font, "ZELTO", 0.0f, 0.0f, 1.0e10f, false);
    juce::Path path;
    glyphs.createPath (path);

    // Glyphs sit above the baseline (y < 0), so their tops lean 7 degrees to the right.
    const auto slant = std::tan (-0.122173049f);
    // Shears and places the name in one step: x becomes x + slant * y + 60 and y becomes y + 150.
    // A point 30 above the baseline moves about 3.7 to the right.
    path.applyTransform (juce::AffineTransform (1.0f, slant, 60.0f, 0.0f, 1.0f, 150.0f));
    return path;
}

void drawWebsiteButton (juce::Graphics& g, bool hovered)
{
    const auto buttonPath = Type::chamferedPanel (InfoOverlay::websiteButtonArea(), 8.0f);

    g.setColour (hovered ? Palette::accent.withAlpha (0.16f) : Palette::entryBackground);
    g.fillPath (buttonPath);
    g.setColour (hovered ? Palette::accent : Palette::accent.withAlpha (0.55f));
    g.strokePath (buttonPath, juce::PathStrokeType (1.0f));

    const TrackedStyle style{Type::semiBold (10.5f), hovered ? Palette::amber : Palette::textPrimary, 2.0f};
    const auto w = Type::trackedWidth (InfoOverlay::websiteLabel, style);
    // The label is centred on 172, not on the button's middle at 178, as the arrow takes up 267 to
    // 274 on the right.
    Type::drawTracked (g, InfoOverlay::websiteLabel, 172.0f - w / 2.0f, 398.0f, style);

    juce::Path arrow;
    arrow.startNewSubPath (267.0f, 397.0f);
    arrow.lineTo (274.0f, 390.0f);
    arrow.startNewSubPath (269.0f, 390.0f);
    arrow.lineTo (274.0f, 390.0f);
    arrow.lineTo (274.0f, 395.0f);
    g.setColour (style.colour);
    g.strokePath (arrow, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace

juce::Rectangle<float> InfoOverlay::websiteButtonArea()
{
    return {60.0f, 378.0f, 236.0f, 32.0f};
}

void InfoOverlay::setAboutInfo (const AboutInfo& info)
{
    // Stored first, because buildAboutText reads the notices path from it.
    aboutInfo = info;
    buildAboutText();
    repaint();
}

void InfoOverlay::buildAboutText()
{
    creditsLayout = makeLayout (creditsText, columnWidth, Palette::textSecondary, bodyFont());

    const auto path = aboutInfo.noticesPath.isNotEmpty() ? aboutInfo.noticesPath : juce::String (noticesFileName);
    const auto font = pathFont();

    juce::AttributedString notices;
    notices.setJustification (juce::Justification::left);
    notices.setLineSpacing (0.0f);
    notices.setWordWrap (juce::AttributedString::byChar);
    notices.append (noticesSentence, bodyFont(), Palette::textSecondary);
    // The path is wrapped with the same font and width that it is laid out with; a different font
    // here would make the breaks fall in the wrong places.
    notices.append (wrapByCharacter (path, font, columnWidth), font, Palette::textPrimary);
    noticesLayout.createLayout (notices, columnWidth);

    trademarkLayout = makeLayout (trademarkText, columnWidth, Palette::textSecondary, bodyFont());
}

void InfoOverlay::drawAbout (juce::Graphics& g) const
{
    g.setColour (Palette::textPrimary);
    g.fillPath (productName());

    Type::drawTracked (g, "HALVORIN", 62.0f, 178.0f, {Type::semiBold (11.0f), Palette::textSecondary, 3.6f});
    Type::drawTracked (g, descriptionText(), 60.0f, 204.0f,
                       {Type::font (11.5f, Type::Weight::regular), Palette::textSecondary, 0.2f});

    const auto label = labelStyle();
    Type::drawTracked (g, "VERSION", 60.0f, 250.0f, label);
    Type::drawTracked (g, aboutInfo.version, 60.0f, 272.0f, {Type::mono (14.0f, true), Palette::textPrimary, 0.2f});

    if (aboutInfo.displayVersion.isNotEmpty() && aboutInfo.displayVersion != "v" + aboutInfo.version)
        Type::drawTracked (g, aboutInfo.displayVersion, 130.0f, 272.0f,
                           {Type::mono (10.0f), Palette::textSecondary, 0.1f});

    drawWebsiteButton (g, hover == Item::websiteButton);

    g.setColour (Palette::overlayRule);
    g.drawLine (446.0f, 98.0f, 446.0f, 482.0f, 1.0f);

    Type::drawTracked (g, "CREDITS", columnX, 112.0f, label);
    const auto creditsTop = 126.0f;
    creditsLayout.draw (g, {columnX, creditsTop, columnWidth, creditsLayout.getHeight()});

    // b1 and b2 are the bottoms of the credits and notices texts, so a path that wraps onto more
    // lines pushes the trademarks down. With credits 40 high, b1 is 166, the next label's baseline
    // 200 and its text starts at 214.
    const auto b1 = creditsTop + creditsLayout.getHeight();
    Type::drawTracked (g, "THIRD-PARTY NOTICES", columnX, b1 + blockToLabel, label);
    noticesLayout.draw (g, {columnX, b1 + blockToLabel + labelToBlock, columnWidth, noticesLayout.getHeight()});

    const auto b2 = b1 + blockToLabel + labelToBlock + noticesLayout.getHeight();
    Type::drawTracked (g, "TRADEMARKS", columnX, b2 + blockToLabel, label);
    trademarkLayout.draw (g, {columnX, b2 + blockToLabel + labelToBlock, columnWidth, trademarkLayout.getHeight()});
}

} // namespace hvn::ui
