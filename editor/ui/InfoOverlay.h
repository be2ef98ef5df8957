#pragma once

#include "editor/ui/AboutInfo.h"
#include "editor/ui/TrackedStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace hvn::ui
{

// The help and about pages: a component over the whole design that veils everything beneath
// and draws a panel scaled by 1.12 about the design's centre. It takes every mouse event while
// shown and hides itself on Escape, on its close button and on a click outside the panel.
// Everything after the veil is drawn, and every mouse position tested, in panel coordinates.
class InfoOverlay : public juce::Component
{
public:
    enum class Page : int
    {
        help = 0,
        about = 1
    };

    enum class Item : int
    {
        none = 0,
        closeButton = 1,
        helpTab = 2,
        aboutTab = 3,
        websiteButton = 4
    };

    struct Section
    {
        juce::String number;
        juce::String title;
        juce::TextLayout body;
        float x = 0.0f;
        float y = 0.0f;
        float height = 0.0f;
    };

    InfoOverlay();
    ~InfoOverlay() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Called with the new visibility whenever it changes.
    std::function<void (bool)> onVisibilityChange;

    // Opens a URL for the website button; the default hands it to the desktop's browser.
    // Tests replace it so that nothing is launched.
    std::function<void (const juce::URL&)> openUrl;

    // Opens on the help page with nothing hovered, in front, with the keyboard focus when showing.
    void showHelp();
    // Hides without changing the page.
    void hide();
    // Copies the record and rebuilds the about page's text blocks.
    void setAboutInfo (const AboutInfo& info);

    Page getPage() const noexcept { return page; }
    Item getHover() const noexcept { return hover; }
    const std::vector<Section>& getSections() const noexcept { return sections; }
    const AboutInfo& getAboutInfo() const noexcept { return aboutInfo; }
    const juce::TextLayout& getCreditsLayout() const noexcept { return creditsLayout; }
    const juce::TextLayout& getNoticesLayout() const noexcept { return noticesLayout; }
    const juce::TextLayout& getTrademarkLayout() const noexcept { return trademarkLayout; }

    // p in overlay coordinates.
    Item itemAt (juce::Point<float> p) const;
    static juce::Point<float> toPanel (juce::Point<float> p);

    static juce::Rectangle<float> tabArea (int tab);
    static float tabLabelWidth (const juce::String& label);
    static juce::Rectangle<float> closeButtonArea();
    static juce::Rectangle<float> websiteButtonArea();
    static juce::Path crossPath (juce::Point<float> centre, float halfSize);

    // One attribute over the whole text, line spacing -2, left-justified, wrapped by word.
    static juce::TextLayout makeLayout (const juce::String& text, float width, juce::Colour colour,
                                        const juce::Font& font);

    float columnHeight (int first, int last) const;
    static float columnHeight (const std::vector<Section>& list, int first, int last);
    // Index of the first section of the right column: the split whose taller column is the
    // shortest, the smaller index on a tie.
    static int columnSplit (const std::vector<Section>& list);

    static juce::Font tabFont();
    static juce::Font bodyFont();
    static TrackedStyle sectionTitleStyle();
    static TrackedStyle labelStyle();
    static float titleAscent();

    inline static const juce::Rectangle<float> panelArea{36.0f, 22.0f, 828.0f, 516.0f};

    // Scale 1.12, then the panel's centre (450, 280) onto the design's centre (537.5, 319.5),
    // worked out in single precision.
    inline static const juce::AffineTransform panelTransform{1.12f, 0.0f,  537.5f - 1.12f * 450.0f,
                                                             0.0f,  1.12f, 319.5f - 1.12f * 280.0f};

    static constexpr const char* websiteUrl = "https://halvorin.example";
    static constexpr const char* websiteLabel = "HALVORIN.EXAMPLE";

private:
    void buildHelp();
    void buildAboutText();
    void drawPanel (juce::Graphics& g) const;
    void drawTabs (juce::Graphics& g) const;
    void drawHelp (juce::Graphics& g) const;
    void drawAbout (juce::Graphics& g) const;

    Page page = Page::help;
    Item hover = Item::none;
    std::vector<Section> sections;
    AboutInfo aboutInfo;
    juce::TextLayout creditsLayout;
    juce::TextLayout noticesLayout;
    juce::TextLayout trademarkLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoOverlay)
};

} // namespace hvn::ui
