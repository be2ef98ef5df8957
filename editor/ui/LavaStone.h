#pragma once

#include "editor/ui/StoneCompositing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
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
    // Called at the start of every tick, so that other polling can share the stone's timer.
    std::function<void()> onTick;

    bool isFrozen() const noexcept { return frozen; }
    const juce::Image& getBaseFrame() const noexcept { return baseFrame; }
    const juce::Image& getOverlayFrame() const noexcept { return overlayFrame; }
    int getLoadedFrame() const noexcept { return loadedFrame; }
    // The last paint drew a copy of the composite made at the window's pixel scale.
    bool drawsScaledCopy() const noexcept { return scaledComposite.isValid(); }
    // The last paint copied the halo from its rendering at the window's pixels.
    bool drawsHaloCopy() const noexcept { return halo.image.isValid(); }
    // The last paint drew one opaque copy of the stone over what lies under it.
    bool drawsOpaqueCopy() const noexcept { return drewOpaqueCopy; }

    // Paints, in the stone's coordinates, what lies under the stone. With it, a stone in a
    // window can keep what lies under it, its halo and its frame as one opaque copy at the
    // window's pixels; without it the stone draws its layers over whatever is there. Returns
    // the backdrop it replaces.
    std::function<void (juce::Graphics&)> setBackdrop (std::function<void (juce::Graphics&)> paintUnder);
    // What the backdrop paints has changed.
    void backdropChanged() noexcept { backdropVersion = -1; }

    // For the paint of the component under the stone, before it paints: readies this paint's
    // frame and level and returns the whole window pixels that the stone's paint will cover
    // with its opaque copy (empty when it will draw its layers), which need not be painted.
    juce::Rectangle<int> prepareCover (float pixelScale);
    // Ends a paint that prepareCover began, whether or not the stone was painted in it.
    void endPaint() noexcept { prepared.valid = false; }

    // A point of a component in the pixels of the window it is shown in.
    static juce::Point<float> windowPixelOf (const juce::Component& c, juce::Point<float> p);

    // The whole window pixel on which a paint at this pixel scale puts the frame's corner when
    // it copies images made at the window's pixels; none where it draws the layers instead.
    std::optional<juce::Point<int>> frameCornerPixel (float pixelScale) const;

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
    // The glow's colours for a level, from the centre out: its gradient is a function of
    // these and the scale alone.
    using GlowStops = std::array<juce::Colour, 12>;
    static GlowStops glowStops (float level);
    static juce::ColourGradient glowGradient (const GlowStops& stops, float s);
    void paintGlow (juce::Graphics& g, float s, bool haloCopy);
    // True when halo holds the glow rendered at this scale, ready to be copied.
    bool haloReady (const GlowStops& stops, float s, float pixelScale);
    // The frame's corner in the window's pixels, and the whole pixel that copies made at the
    // window's pixels put it on: only at the window's own scale, and only where the corner lies
    // within an eighth of a pixel of that pixel, so the frame moves by no more than that.
    struct CornerPlace
    {
        juce::Point<float> corner;
        juce::Point<int> pixel;
    };
    std::optional<CornerPlace> cornerPlace (float s, float pixelScale) const;
    // The transform, in the stone's coordinates, that copies an image made at the window's
    // pixels unfiltered with its pixel imagePixel on the frame corner's whole window pixel.
    juce::AffineTransform onCornerPixel (juce::Point<int> imagePixel) const;
    void paintComposite (juce::Graphics& g, float s, bool onWindowPixels);
    // The composite's size at the window's pixels; (0, 0) when it is not copied at that size.
    static juce::Point<int> scaledSize (float s, float pixelScale);
    // Brings the composite's copy at the window's pixels up to date; false when there is none.
    bool updateScaledComposite (float s, float pixelScale);
    void prepare (float pixelScale);
    // The opaque copy's cover in window pixels when it is up to date; empty otherwise.
    juce::Rectangle<int> updateOpaqueCopy();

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
        GlowStops stops, pending;
        float scale = 0.0f, pixelScale = 0.0f;
    } halo;
    int scaledVersion = -1;
    ResampleWorkspace resampling;
    int haloVersion = 0;

    // This paint's frame, level and geometry, read once.
    struct Prepared
    {
        bool valid = false, onWindowPixels = false, haloCopy = false, opaque = false;
        float level = 0.0f, s = 0.0f, pixelScale = 0.0f;
        CornerPlace place;
        GlowStops stops;
        juce::Rectangle<int> cover; // in window pixels
    } prepared;

    // What lies under the stone with the halo over it, and the same with the frame over that,
    // both at the window's pixels with the halo's layout.
    std::function<void (juce::Graphics&)> paintBackdrop;
    juce::Image backdrop, opaqueCopy, coverCopy;
    juce::Rectangle<int> coverArea;
    // How far the window's pixel grid lies from the one the backdrop was painted on.
    juce::Point<float> backdropPhase;
    int backdropVersion = -1, backdropHalo = -1, opaqueVersion = -1;
    bool drewOpaqueCopy = false;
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
