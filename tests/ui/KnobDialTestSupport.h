#pragma once

// Shared by the tests that drive widgets as a user does: a desktop window that takes synthetic
// mouse input through its real peer (so hit tests, double-click detection, drags and the
// desktop's global mouse listeners all run as they do for a user), wheel details, and a bare
// processor for trees that lack parameters.

#include "UiTestSupport.h"

#include "engine/HVNClipperProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace hvn::test
{

// A processor whose tree holds only the parameters given; for the missing-parameter cases.
class BareProcessor : public juce::AudioProcessor
{
public:
    explicit BareProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout = {})
        : state (*this, nullptr, "Bare", std::move (layout))
    {
    }

    const juce::String getName() const override { return "Bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};

// A borderless window at the top-left of the screen, away from the real pointer in the
// middle of the Xvfb screen. Events go through its peer like the window system's own.
class TestWindow : public juce::Component
{
public:
    TestWindow (int width, int height)
    {
        setBounds (0, 0, width, height);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
        pumpMessages (100);
        juce::ModifierKeys::currentModifiers = {};
    }

    ~TestWindow() override
    {
        juce::ModifierKeys::currentModifiers = {};
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    bool hasPeer() const { return getPeer() != nullptr; }

    // Keyboard modifiers that the following events carry (Ctrl, Alt, Shift).
    void setKeys (juce::ModifierKeys keys) { keyMods = keys.withoutMouseButtons(); }

    void move (juce::Point<float> p) { send (p, keyMods); }
    void press (juce::Point<float> p, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        send (p, keyMods.withFlags (button.getRawFlags()));
    }
    void drag (juce::Point<float> p) { send (p, keyMods.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void release (juce::Point<float> p) { send (p, keyMods); }

    // A press and release at one point; clicks within JUCE's double-click time make a
    // double-click, so a fresh click first lets the clock run on by a second.
    void click (juce::Point<float> p, bool partOfMultiClick = false,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        if (!partOfMultiClick)
            timeMs += 1000;
        move (p);
        press (p, button);
        release (p);
    }

    void doubleClick (juce::Point<float> p)
    {
        click (p);
        click (p, true);
    }

    // Keys go to the focused component, as the window system's key events do.
    bool key (const juce::KeyPress& k) { return getPeer()->handleKeyPress (k); }
    bool pressReturn() { return key (juce::KeyPress (juce::KeyPress::returnKey)); }
    bool pressEscape() { return key (juce::KeyPress (juce::KeyPress::escapeKey)); }

    void type (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            key (juce::KeyPress ((int)c, {}, c));
        }
    }

    // A wheel event at p; sameTime repeats the previous event's time stamp.
    void wheel (juce::Point<float> p, juce::MouseWheelDetails details, bool sameTime = false,
                juce::ModifierKeys buttons = {})
    {
        if (buttons.isAnyMouseButtonDown())
            press (p, buttons);
        else if (!sameTime)
            move (p);

        if (!sameTime)
            lastWheelMs = (timeMs += 50);

        getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, lastWheelMs, details);

        if (buttons.isAnyMouseButtonDown())
            release (p);
    }

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        timeMs += 10;
        juce::ModifierKeys::currentModifiers = mods;
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, timeMs);
    }

    juce::ModifierKeys keyMods;
    juce::int64 lastWheelMs = 0;
    static inline juce::int64 timeMs = juce::Time::currentTimeMillis();
};

inline juce::MouseWheelDetails wheelOf (float deltaX, float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails d{};
    d.deltaX = deltaX;
    d.deltaY = deltaY;
    d.isReversed = reversed;
    d.isSmooth = false;
    d.isInertial = false;
    return d;
}

} // namespace hvn::test
