#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace hvn::ui
{

// One embedded JPEG: where its bytes start and how many there are.
struct FrameResource
{
    const void* data = nullptr;
    int size = 0;
};

// The glowing stone inside the drive dial: a 75-frame loop at 30 frames a second, a crusted
// base layer with a bright layer blended over it by the level, and an orange halo around it.
// It takes no mouse input, so the dial under it gets every click and wheel event.
class LavaStone : public juce::Component, public juce::Timer
{
public:
    explicit LavaStone (std::function<float()> source);
    ~LavaStone() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Frame index 0..74 to show now, from wall-clock time.
    int currentFrame() const;
    // Frame index for a clock of t frames since the origin; a t a hair below a whole number
    // counts as that number, and a non-finite t gives 0.
    static int frameAt (double t);
    // Level 0..1 to show now; anything non-finite or negative reads as 0.
    float level() const;
    // Decodes the current frame (and the bright layer when the level wants it).
    void updateFrames (float level);
    void setFrozen (bool shouldBeFrozen);
    void timerCallback() override;

    bool isFrozen() const noexcept { return frozen; }
    const juce::Image& getBaseFrame() const noexcept { return baseFrame; }
    const juce::Image& getOverlayFrame() const noexcept { return overlayFrame; }
    int getLoadedFrame() const noexcept { return loadedFrame; }
    // The last paint drew a copy of the composite made at the window's pixel scale.
    bool drawsScaledCopy() const noexcept { return scaledComposite.isValid(); }
    // The last paint copied the halo from its rendering at the window's pixels.
    bool drawsHaloCopy() const noexcept { return halo.image.isValid(); }

    static constexpr int frameCount = 75;
    static constexpr float framesPerSecond = 30.0f;
    static constexpr int fastTimerMs = 33;
    static constexpr int idleTimerMs = 250;
    static constexpr int designSize = 520;

private:
    void updateTimer();
    // The current frame masked to its disc with the bright layer blended in, at the frames'
    // own size: one resampling per paint instead of one per layer and one for the mask.
    void updateComposite (float level);
    static juce::ColourGradient glowGradient (float level, float s);
    void paintGlow (juce::Graphics& g, float level, float s, bool onWindowPixels);
    // True when halo holds the glow rendered at this scale, ready to be copied.
    bool haloReady (const juce::ColourGradient& glow, float s, float pixelScale);
    // True when the frame's corner falls on a whole pixel of the window, so that a copy of
    // the composite made at the window's pixel scale is copied as it is, not filtered again.
    bool frameCornerOnWindowPixel (float s, float pixelScale) const;
    void paintComposite (juce::Graphics& g, float s, bool onWindowPixels);

    std::function<float()> levelSource;
    juce::Image baseFrame;
    juce::Image overlayFrame;
    int loadedFrame = -1;
    juce::Image mask;
    // Per mask row, the first and last column that the mask covers at all.
    std::vector<std::pair<int, int>> maskSpans;
    juce::Image composite;
    int compositeFrame = -1;
    int compositeAlpha = -1;
    int compositeVersion = 0;
    juce::Image scaledComposite;
    // The halo at the window's pixels, its pixel (origin) on the frame's corner.
    struct Halo
    {
        juce::Image image;
        juce::Point<int> origin;
        juce::ColourGradient gradient, pending;
        float scale = 0.0f, pixelScale = 0.0f;
    } halo;
    int scaledVersion = -1;
    int requestedFrame = -1;
    float requestedLevel = -1.0f;
    bool frozen = false;
    int frozenFrame = 0;
    float frozenLevel = 0.0f;
    float lastLevel = -1.0f;
    double startSeconds = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LavaStone)
};

} // namespace hvn::ui
