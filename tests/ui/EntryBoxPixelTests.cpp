// The open entry boxes as the window shows them at the editor's default width (860, a scale of
// 0.8) and at twice the design (2150): the longest text each box is meant for stays whole inside
// the focused outline, the caret after it is clear of both the text and the outline, and a caret
// that moves leaves nothing behind.

#include "EditorRig.h"
#include "WindowPixels.h"

#include "editor/ui/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{

using hvn::HVNClipperEditor;
using hvn::HVNClipperProcessor;
using hvn::test::pumpMessages;
using hvn::test::TestWindow;
using Canvas = HVNClipperEditor::Canvas;

constexpr int defaultWidth = 860;
constexpr int doubleWidth = 2 * HVNClipperEditor::designWidth;

// The editor in a desktop window of the given width, scaled as a host window of that width scales it.
struct ScaledEditor
{
    explicit ScaledEditor (int width)
        : scale (static_cast<float> (width) / static_cast<float> (HVNClipperEditor::designWidth)),
          window (width, juce::roundToInt (static_cast<float> (HVNClipperEditor::designHeight) * scale))
    {
        ownedEditor.reset (processor.createEditorIfNeeded());
        editor = dynamic_cast<HVNClipperEditor*> (ownedEditor.get());
        window.addAndMakeVisible (*editor);
        editor->setBounds (window.getLocalBounds());
        pumpMessages (50);
    }

    ~ScaledEditor() { window.removeChildComponent (editor); }

    Canvas& canvas() { return editor->getCanvas(); }
    // A design point in the window.
    juce::Point<float> at (juce::Point<float> design) const { return design * scale; }

    // The box in window pixels.
    juce::Rectangle<float> areaOf (juce::Component& box) const
    {
        return editor->getLocalArea (&box, box.getLocalBounds().toFloat());
    }

    HVNClipperProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> ownedEditor;
    HVNClipperEditor* editor = nullptr;
    const float scale;
    TestWindow window;
};

float xForHz (double hz)
{
    return 338.0f + 399.0f * static_cast<float> (std::log10 (hz / 20.0) / 3.0);
}

struct Box
{
    const char* name;
    juce::Point<float> opensAt;
    bool doubleClickOpens;
    std::function<juce::TextEditor&(Canvas&)> editor;
    // The longest text a user would type for the quantity: the box itself takes any length.
    const char* longest;
};

std::vector<Box> boxes()
{
    auto field = [] (size_t index)
    {
        return [index] (Canvas& c) -> juce::TextEditor& { return c.getField (index).getEditor(); };
    };
    auto band = [] (Canvas& c) -> juce::TextEditor& { return c.getBand().getEntry(); };
    return {
        {"INPUT", {170, 505}, true, field (0), "-12.5 dB"},
        {"LP FILTER", {858, 165}, true, field (1), "20000 Hz"},
        {"SHELF FREQ", {990, 165}, true, field (2), "20000 Hz"},
        {"SHELF GAIN", {858, 330}, true, field (3), "-12.5 dB"},
        {"MIX", {990, 330}, true, field (4), "100 %"},
        {"OUTPUT", {924, 500}, true, field (5), "-12.5 dB"},
        {"DRIVE",
         {537, 485},
         false,
         [] (Canvas& c) -> juce::TextEditor& { return c.getDial().getValueField().getEditor(); },
         "-12.5 dB"},
        {"SYMMETRY",
         {170, 250},
         true,
         [] (Canvas& c) -> juce::TextEditor& { return c.getTransfer().getEntry(); },
         "-37.5 %"},
        // The band handles at the defaults, 112 Hz and 12549 Hz, in the panel's grab column.
        {"TONE", {xForHz (112.0), 615}, true, band, "20000 Hz"},
        {"CLIP FILTER", {xForHz (12549.0), 615}, true, band, "20000 Hz"},
    };
}

juce::TextEditor& openAndType (ScaledEditor& rig, const Box& box, const juce::String& text)
{
    if (box.doubleClickOpens)
        rig.window.doubleClick (rig.at (box.opensAt));
    else
        rig.window.click (rig.at (box.opensAt));

    auto& editor = box.editor (rig.canvas());
    EXPECT_TRUE (editor.isVisible() && editor.hasKeyboardFocus (false)) << "the box opens with the keyboard";
    rig.window.key (juce::KeyPress (juce::KeyPress::backspaceKey));
    rig.window.type (text);
    return editor;
}

juce::Component* caretOf (juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (dynamic_cast<juce::CaretComponent*> (child) != nullptr)
            return child;
        if (auto* inside = caretOf (*child))
            return inside;
    }
    return nullptr;
}

bool isText (juce::Colour p)
{
    return p.getRed() > 110 && p.getGreen() > 110 && p.getBlue() > 100;
}

bool isCaret (juce::Colour p)
{
    return p.getRed() > 200 && p.getGreen() > 90 && p.getGreen() < 150 && p.getBlue() < 60;
}

bool isBackground (juce::Colour p)
{
    const auto bg = hvn::ui::Palette::entryBackground;
    return std::abs (p.getRed() - bg.getRed()) + std::abs (p.getGreen() - bg.getGreen()) +
               std::abs (p.getBlue() - bg.getBlue()) <
           24;
}

// Columns and rows of the pixels of one kind inside a rectangle of an image.
struct Extent
{
    int left = std::numeric_limits<int>::max(), right = -1, top = std::numeric_limits<int>::max(), bottom = -1;
    int count = 0;
    bool empty() const { return count == 0; }
};

Extent extentOf (const juce::Image& image, juce::Rectangle<int> area, bool (*kind) (juce::Colour))
{
    Extent e;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (kind (image.getPixelAt (x, y)))
            {
                e.left = std::min (e.left, x);
                e.right = std::max (e.right, x);
                e.top = std::min (e.top, y);
                e.bottom = std::max (e.bottom, y);
                ++e.count;
            }
    return e;
}

// The whole pixels of an image of the box's surroundings (taken at origin) inside its focused
// outline, which is 2 units wide.
juce::Rectangle<int> insideOutline (juce::Rectangle<float> box, float scale, juce::Point<int> origin)
{
    const auto inner = box.reduced (2.0f * scale) - origin.toFloat();
    return juce::Rectangle<int>::leftTopRightBottom (
        static_cast<int> (std::ceil (inner.getX())), static_cast<int> (std::ceil (inner.getY())),
        static_cast<int> (std::floor (inner.getRight())), static_cast<int> (std::floor (inner.getBottom())));
}

bool isNearly (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
           std::abs (a.getBlue() - b.getBlue()) <= 2;
}

// The caret is a bar in the accent: its full colour somewhere in its middle row, and background
// from there to the outline on the right.
void expectCaretClearOfTheRightOutline (const juce::Image& shot, juce::Rectangle<int> inside, const Extent& bar)
{
    const auto middle = (bar.top + bar.bottom) / 2;
    bool fullColour = false;
    for (int x = bar.left; x <= bar.right; ++x)
        fullColour = fullColour || isNearly (shot.getPixelAt (x, middle), hvn::ui::Palette::accent);
    EXPECT_TRUE (fullColour) << "whole pixels in the caret's colour";

    EXPECT_LT (bar.right, inside.getRight() - 1) << "clear of the right outline";
    for (int x = bar.right + 1; x < inside.getRight(); ++x)
        EXPECT_TRUE (isBackground (shot.getPixelAt (x, middle))) << "background up to the outline at " << x;
}

// Stepped back through the text with Left, the caret stays drawn inside the outline.
void expectCaretInsideAtEveryPosition (ScaledEditor& rig, juce::TextEditor& editor, juce::Rectangle<int> around,
                                       juce::Rectangle<int> inside)
{
    for (int i = editor.getTotalNumChars(); --i >= 0;)
    {
        rig.window.key (juce::KeyPress (juce::KeyPress::leftKey));
        ASSERT_EQ (editor.getCaretPosition(), i);
        const auto bar = extentOf (rig.editor->createComponentSnapshot (around, true, 1.0f), inside, isCaret);
        ASSERT_FALSE (bar.empty()) << "the caret is drawn before character " << i;
        EXPECT_GT (bar.left, inside.getX()) << "clear of the left outline before character " << i;
        EXPECT_LT (bar.right, inside.getRight() - 1) << "clear of the right outline before character " << i;
    }
}

// The width in pixels of the ink of text set in a font, drawn on its own.
int inkWidth (const juce::String& text, const juce::Font& font)
{
    juce::Image image (juce::Image::RGB, 400, 100, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (text, 20, 60);
    }
    const auto e = extentOf (image, image.getBounds(), isText);
    return e.right - e.left + 1;
}

TEST (EntryBoxes, HoldTheirLongestTextWholeWithTheCaretClearOfTextAndOutline)
{
    for (const int width : {defaultWidth, doubleWidth})
    {
        SCOPED_TRACE (testing::Message() << "window " << width << " wide");
        ScaledEditor rig (width);

        for (const auto& box : boxes())
        {
            SCOPED_TRACE (box.name);
            auto& editor = openAndType (rig, box, box.longest);
            ASSERT_EQ (editor.getText(), juce::String (box.longest));
            ASSERT_EQ (editor.getCaretPosition(), editor.getTotalNumChars());
            auto* caret = caretOf (editor);
            ASSERT_NE (caret, nullptr);
            ASSERT_TRUE (caret->isVisible()) << "shown after a key";

            const auto boxArea = rig.areaOf (editor);
            const auto around = boxArea.getSmallestIntegerContainer().expanded (4);
            const auto shot = rig.editor->createComponentSnapshot (around, true, 1.0f);
            hvn::test::saveForReview (shot, juce::String ("entry-box-") +
                                                juce::String (box.name).replaceCharacter (' ', '-') + "-" +
                                                juce::String (width) + ".png");
            const auto innerPixels = insideOutline (boxArea, rig.scale, around.getPosition());

            // The text: clear of the outline on every side, and as wide as the same text set on
            // its own, so no digit is cut or covered.
            const auto text = extentOf (shot, innerPixels, isText);
            ASSERT_FALSE (text.empty()) << "the text is drawn";
            EXPECT_GT (text.left, innerPixels.getX()) << "clear of the left outline";
            EXPECT_LT (text.right, innerPixels.getRight() - 1) << "clear of the right outline";
            EXPECT_GT (text.top, innerPixels.getY()) << "clear of the top outline";
            EXPECT_LT (text.bottom, innerPixels.getBottom() - 1) << "clear of the bottom outline";
            const auto expectedInk =
                inkWidth (box.longest, editor.getFont().withHeight (editor.getFont().getHeight() * rig.scale));
            EXPECT_NEAR (text.right - text.left + 1, expectedInk, 1) << "every character whole";

            // The caret: after the text, not over it, and with a gap to the outline on every side.
            const auto bar = extentOf (shot, innerPixels, isCaret);
            ASSERT_FALSE (bar.empty()) << "the caret is drawn";
            EXPECT_GT (bar.left, text.right) << "after the last character, not over it";
            EXPECT_GT (bar.top, innerPixels.getY()) << "clear of the top outline";
            EXPECT_LT (bar.bottom, innerPixels.getBottom() - 1) << "clear of the bottom outline";
            EXPECT_GE (bar.bottom - bar.top + 1, juce::roundToInt (8.0f * rig.scale)) << "as tall as a digit";
            expectCaretClearOfTheRightOutline (shot, innerPixels, bar);

            expectCaretInsideAtEveryPosition (rig, editor, around, innerPixels);

            rig.window.pressEscape();
            pumpMessages();
            EXPECT_FALSE (editor.isVisible());
        }
    }
}

// Text too wide for a band box scrolls; the caret stays inside, after the last character and
// back through the text.
TEST (EntryBoxes, ABandBoxScrollsOverlongTextAndKeepsTheCaretInside)
{
    for (const int width : {defaultWidth, doubleWidth})
    {
        SCOPED_TRACE (testing::Message() << "window " << width << " wide");
        ScaledEditor rig (width);
        for (const auto& box : boxes())
        {
            if (juce::String (box.name) != "TONE" && juce::String (box.name) != "CLIP FILTER")
                continue;
            SCOPED_TRACE (box.name);
            auto& editor = openAndType (rig, box, "1000000000 Hz");

            const auto boxArea = rig.areaOf (editor);
            const auto around = boxArea.getSmallestIntegerContainer();
            const auto shot = rig.editor->createComponentSnapshot (around, true, 1.0f);
            const auto innerPixels = insideOutline (boxArea, rig.scale, around.getPosition());
            const auto bar = extentOf (shot, innerPixels, isCaret);
            ASSERT_FALSE (bar.empty()) << "the caret is drawn";
            expectCaretClearOfTheRightOutline (shot, innerPixels, bar);

            expectCaretInsideAtEveryPosition (rig, editor, around, innerPixels);

            rig.window.pressEscape();
            pumpMessages();
        }
    }
}

// At the default width the boxes sit on fractions of pixels. What the X server shows of each box
// after every key holds no caret colour but the caret's own.
TEST (EntryBoxes, TheCaretLeavesNoMarkWhereItStood)
{
    ScaledEditor rig (defaultWidth);
    pumpMessages (150, true);

    for (const auto& box : boxes())
    {
        SCOPED_TRACE (box.name);
        if (box.doubleClickOpens)
            rig.window.doubleClick (rig.at (box.opensAt));
        else
            rig.window.click (rig.at (box.opensAt));
        auto& editor = box.editor (rig.canvas());
        ASSERT_TRUE (editor.isVisible());
        pumpMessages (100, true);

        juce::String typed;
        for (const auto* key : {"-", "1", "2", ".", "5"})
        {
            typed << key;
            SCOPED_TRACE (typed);
            rig.window.type (key);
            pumpMessages (100, true);

            const auto boxArea = rig.areaOf (editor).getSmallestIntegerContainer();
            const auto shown = hvn::test::grabWindowPixels (rig.window, boxArea);
            ASSERT_TRUE (shown.isValid()) << "the window's pixels can be read";

            // Inside the outline, away from where the caret is now.
            const auto outline = juce::roundToInt (2.0f * rig.scale) + 1;
            auto* caret = caretOf (editor);
            ASSERT_NE (caret, nullptr);
            const auto caretNow = rig.editor->getLocalArea (caret, caret->getLocalBounds().toFloat())
                                      .getSmallestIntegerContainer()
                                      .expanded (1)
                                      .translated (-boxArea.getX(), -boxArea.getY());
            int marks = 0;
            for (int y = outline; y < boxArea.getHeight() - outline; ++y)
                for (int x = outline; x < boxArea.getWidth() - outline; ++x)
                    if (!caretNow.contains (x, y) && isCaret (shown.getPixelAt (x, y)))
                        ++marks;
            EXPECT_EQ (marks, 0) << "caret-coloured pixels left behind";
        }

        rig.window.pressEscape();
        pumpMessages();
    }
}

} // namespace
