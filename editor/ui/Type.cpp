/*
 * Loads the embedded fonts, shares one set of them through library(), and offers helpers for
 * letter-spaced text, gradients and a panel outline. A font request takes the shared set, picks a
 * face and sizes it in makeFont, which also copes with a face that did not load. The set is held
 * only weakly here, so something such as a FontHandle has to keep it alive; otherwise each request
 * loads all the files again. Tracked text is measured and drawn with the same character advances,
 * so that alignment and drawing agree.
 */
#include "editor/ui/Type.h"

#include "BinaryData.h"

#include <array>

namespace hvn::ui::Type
{

class FontLibrary
{
public:
    // Indexes the array below. count has to stay last because it sizes the array; a face added
    // without a load in the constructor stays null and comes out of makeFont as the default
    // typeface.
    enum Index
    {
        sairaRegular,
        sairaMedium,
        sairaSemiBold,
        sairaBold,
        monoRegular,
        monoMedium,
        count
    };

    // Loaded in index order; the array releases them in reverse, also when a load throws.
    FontLibrary()
    {
        typefaces[sairaRegular] = loadTypeface (BinaryData::SairaRegular_ttf, BinaryData::SairaRegular_ttfSize);
        typefaces[sairaMedium] = loadTypeface (BinaryData::SairaMedium_ttf, BinaryData::SairaMedium_ttfSize);
        typefaces[sairaSemiBold] = loadTypeface (BinaryData::SairaSemiBold_ttf, BinaryData::SairaSemiBold_ttfSize);
        typefaces[sairaBold] = loadTypeface (BinaryData::SairaBold_ttf, BinaryData::SairaBold_ttfSize);
        typefaces[monoRegular] = loadTypeface (BinaryData::ZeltoMonoRegular_ttf, BinaryData::ZeltoMonoRegular_ttfSize);
        typefaces[monoMedium] = loadTypeface (BinaryData::ZeltoMonoMedium_ttf, BinaryData::ZeltoMonoMedium_ttfSize);
    }

    juce::Typeface::Ptr operator[] (Index i) const { return typefaces[(size_t)i]; }

private:
    std::array<juce::Typeface::Ptr, count> typefaces;
};

namespace
{

struct LibraryHolder
{
    juce::SpinLock lock;
    // Weak, so the holder does not keep the fonts loaded: they go with their last owner, and the
    // next library() call builds a new set.
    std::weak_ptr<FontLibrary> library;
};

juce::Font fontAt (FontLibrary::Index index, float height)
{
    // The pointer returned by library() lasts to the end of this statement; the font then holds
    // its own reference to the typeface.
    return makeFont ((*library())[index], height);
}

// Width of one code point laid out alone: its advance, whitespace included.
float characterWidth (const juce::Font& f, const juce::String& character)
{
    juce::GlyphArrangement alone;
    alone.addCurtailedLineOfText (f, character, 0.0f, 0.0f, 1.0e10f, false);
    // Without the whitespace flag a space would measure 0 and words would be parted by the
    // tracking alone.
    return alone.getBoundingBox (0, -1, true).getWidth();
}

} // namespace

std::shared_ptr<FontLibrary> library()
{
    static LibraryHolder holder;

    // Held while building too, so a second thread arriving meanwhile waits and then finds the
    // finished set instead of loading its own.
    const juce::SpinLock::ScopedLockType scoped (holder.lock);

    if (auto living = holder.library.lock())
        return living;

    // If the constructor throws, holder.library is still unset and the next call tries again.
    std::shared_ptr<FontLibrary> built (new FontLibrary());
    holder.library = built;
    return built;
}

FontHandle::FontHandle() : fonts (library()) {}

juce::Typeface::Ptr loadTypeface (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    return juce::Typeface::createSystemTypefaceFor (data, (size_t)size);
}

juce::Font makeFont (juce::Typeface::Ptr typeface, float height)
{
    // Font (Typeface::Ptr) dereferences the pointer.
    if (typeface == nullptr)
        return juce::Font (height);

    return juce::Font (typeface).withHeight (height);
}

juce::Font font (float height, Weight weight)
{
    switch (weight)
    {
    case Weight::regular:
        return fontAt (FontLibrary::sairaRegular, height);
    case Weight::semiBold:
        return fontAt (FontLibrary::sairaSemiBold, height);
    case Weight::bold:
        return fontAt (FontLibrary::sairaBold, height);
    case Weight::medium:
    default:
        return fontAt (FontLibrary::sairaMedium, height);
    }
}

juce::Font semiBold (float height)
{
    return font (height, Weight::semiBold);
}

juce::Font bold (float height)
{
    return font (height, Weight::bold);
}

juce::Font mono (float height, bool medium)
{
    return fontAt (medium ? FontLibrary::monoMedium : FontLibrary::monoRegular, height);
}

juce::Typeface::Ptr uiTypeface()
{
    return (*library())[FontLibrary::sairaMedium];
}

void drawTracked (juce::Graphics& g, const juce::String& text, float x, float baseline, const TrackedStyle& style)
{
    juce::GlyphArrangement glyphs;
    auto pen = x;

    // Each code point is placed by its own advance: no kerning or shaping between neighbours.
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto character = juce::String::charToString (p.getAndAdvance());
        // The huge line width keeps JUCE from cutting the character off.
        glyphs.addCurtailedLineOfText (style.font, character, pen, baseline, 1.0e10f, false);
        // With advances 7 and 6, tracking 1 and x = 10, the characters start at 10 and 18 and the
        // pen ends at 25.
        pen += characterWidth (style.font, character) + style.tracking;
    }

    g.setColour (style.colour);
    glyphs.draw (g, juce::AffineTransform());
}

float trackedWidth (const juce::String& text, const TrackedStyle& style)
{
    // Counts the tracking after the last character as well, matching the pen's travel in
    // drawTracked: advances 7 and 6 with tracking 1 give 15.
    auto width = 0.0f;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
        width += characterWidth (style.font, juce::String::charToString (p.getAndAdvance())) + style.tracking;

    return width;
}

void drawTrackedCentred (juce::Graphics& g, const juce::String& text, float centreX, float baseline,
                         const TrackedStyle& style)
{
    drawTracked (g, text, centreX - 0.5f * trackedWidth (text, style), baseline, style);
}

void drawTrackedRight (juce::Graphics& g, const juce::String& text, float rightX, float baseline,
                       const TrackedStyle& style)
{
    drawTracked (g, text, rightX - trackedWidth (text, style), baseline, style);
}

juce::ColourGradient verticalGradient (juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom)
{
    const auto x = r.getX() + r.getWidth() / 2.0f;
    return juce::ColourGradient (top, x, r.getY(), bottom, x, r.getY() + r.getHeight(), false);
}

juce::ColourGradient radialGradient (juce::Rectangle<float> r, const std::vector<GradientStop>& stops)
{
    jassert (!stops.empty());

    if (stops.empty())
        return {};

    const juce::Point<float> centre{r.getX() + r.getWidth() / 2.0f, r.getY() + r.getHeight() / 2.0f};
    // The radius is half the longer side. A 100 by 40 rectangle gets radius 50, so the middle of
    // its top edge, 20 from the centre, shows the colour at 0.4.
    const juce::Point<float> edge{centre.x + juce::jmax (r.getWidth(), r.getHeight()) / 2.0f, centre.y};

    // The first and last stops also colour the two ends, so stops should come in ascending order.
    // A first stop at 0.2 leaves its colour flat from 0 to 0.2.
    juce::ColourGradient gradient (stops.front().colour, centre, stops.back().colour, edge, true);

    for (const auto& stop : stops)
        gradient.addColour (juce::jlimit (0.0, 1.0, stop.position), stop.colour);

    return gradient;
}

juce::Path chamferedPanel (juce::Rectangle<float> r, float c)
{
    // Runs clockwise from the top left. For a 100 by 50 rectangle at the origin and c = 10, the
    // cut goes from (90, 0) to (100, 10). c should not exceed either side.
    juce::Path p;
    p.startNewSubPath (r.getX(), r.getY());
    p.lineTo (r.getX() + r.getWidth() - c, r.getY());
    p.lineTo (r.getX() + r.getWidth(), r.getY() + c);
    p.lineTo (r.getX() + r.getWidth(), r.getY() + r.getHeight());
    p.lineTo (r.getX(), r.getY() + r.getHeight());
    p.closeSubPath();
    return p;
}

} // namespace hvn::ui::Type
