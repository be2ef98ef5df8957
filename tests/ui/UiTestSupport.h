#pragma once

// Helpers every UI test file may want: the message pump, synthetic mouse events, repaint
// counting, off-screen rendering, PNG output for a look by eye, the embedded plate, and a
// parameter's gesture log and plain values.

#include "BinaryData.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace juce
{
// JUCE's Linux message loop step (juce_linux_Messaging.cpp); not in any public header.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace hvn::test
{

// Runs every message that is pending now, and those they post, for up to maxMs; unless
// wholeTime, it stops once the queue has stayed empty for three rounds.
inline void pumpMessages (int maxMs = 200, bool wholeTime = false)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + maxMs;
    int idleRounds = 0;

    while (juce::Time::getMillisecondCounterHiRes() < until && (wholeTime || idleRounds < 3))
    {
        if (juce::dispatchNextMessageOnSystemQueue (true))
            idleRounds = 0;
        else
        {
            ++idleRounds;
            juce::Thread::sleep (2);
        }
    }
}

// Runs the message loop for the whole time given, so that the widgets' 33 ms timers fire.
inline void settle (int milliseconds)
{
    pumpMessages (milliseconds, true);
}

// A mouse event for calling a component's handlers directly; p and downAt in its own
// coordinates.
inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::Point<float> downAt,
                                 juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now,
                             1, false);
}

inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {})
{
    return eventAt (c, p, p, mods);
}

// Counts repaint requests as they are made, before JUCE coalesces them.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& countIn) : count (countIn) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++count, true; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count, true; }
    void releaseResources() override {}
    int& count;
};

// A component painted on its own into a transparent image of its size.
inline juce::Image render (juce::Component& c, bool ignoreAlphaLevel = false)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    {
        juce::Graphics g (image);
        c.paintEntireComponent (g, ignoreAlphaLevel);
    }
    return image;
}

inline juce::Image embeddedPlate()
{
    return juce::ImageFileFormat::loadFrom (BinaryData::plate_1x_png, (size_t)BinaryData::plate_1x_pngSize);
}

// A rendered layer over the plate's top-left corner, cut to the layer's size.
inline juce::Image onPlate (const juce::Image& plate, const juce::Image& layer)
{
    juce::Image composite (juce::Image::RGB, layer.getWidth(), layer.getHeight(), true);
    {
        juce::Graphics g (composite);
        g.drawImageAt (plate, 0, 0);
        g.drawImageAt (layer, 0, 0);
    }
    return composite;
}

// A widget painted at its place on the whole plate, as the canvas shows it.
inline juce::Image renderOnPlate (const juce::Image& plate, juce::Component& widget)
{
    juce::Image image (juce::Image::ARGB, 1075, 639, true);
    {
        juce::Graphics g (image);
        g.drawImageAt (plate, 0, 0);
        g.setOrigin (widget.getPosition());
        widget.paintEntireComponent (g, false);
    }
    return image;
}

// Replaces file with image as a PNG; false when it could not be written.
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// Writes an image to $ZELTO_RENDER_DIR/name when that variable is set, for a look by eye.
inline void saveForReview (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("ZELTO_RENDER_DIR", {});
    if (dir.isEmpty())
        return;

    ASSERT_TRUE (writePng (image, juce::File (dir).getChildFile (name)));
}

// A component's rendering, saved as above.
inline void renderForReview (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    saveForReview (c.createComponentSnapshot (c.getLocalBounds(), true, scale), name);
}

// The points a path starts at and draws lines to, in order.
inline std::vector<juce::Point<float>> points (const juce::Path& path)
{
    std::vector<juce::Point<float>> result;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            result.emplace_back (it.x1, it.y1);
    return result;
}

// Records what the host sees of one parameter, in order: "begin", "value" and "end".
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureLog() override { parameter.removeListener (this); }

    // The same as initials, such as "B V V E".
    std::string text() const
    {
        std::string s;
        for (const auto& e : events)
        {
            if (!s.empty())
                s += ' ';
            s += initial (e);
        }
        return s;
    }

    // Every value change collapsed: "B V V V E" reads "B V E".
    std::string collapsed() const
    {
        std::string s;
        char last = 0;
        for (const auto& e : events)
        {
            const auto c = initial (e);
            if (c == 'V' && last == 'V')
                continue;
            if (!s.empty())
                s += ' ';
            s += c;
            last = c;
        }
        return s;
    }

    int count (char c) const
    {
        return (int)std::count_if (events.begin(), events.end(), [c] (const auto& e) { return initial (e) == c; });
    }
    void clear() { events.clear(); }

    std::vector<std::string> events;

private:
    static char initial (const std::string& e) { return (char)std::toupper ((unsigned char)e.front()); }

    void parameterValueChanged (int, float) override { events.push_back ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
};

// Sets a parameter to a value in its own units, outside any gesture.
inline void setPlain (juce::RangedAudioParameter& p, float value)
{
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

inline float plainValue (const juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

} // namespace hvn::test
