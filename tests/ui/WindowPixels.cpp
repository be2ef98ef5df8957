/*
 * Copies a rectangle of a window from the X server into a JUCE image, fetching it in one request
 * and then converting it pixel by pixel.
 */
#include "WindowPixels.h"

// Xlib after JUCE: its macros (None, Bool, Status) would break JUCE's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace hvn::test
{

juce::Image grabWindowPixels (juce::Component& window, juce::Rectangle<int> area)
{
    auto* peer = window.getPeer();
    if (peer == nullptr || area.isEmpty())
        return {};

    const std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);
    if (display == nullptr)
        return {};

    // X window ids are valid server-wide, so the id held by JUCE's peer also works on this
    // separate connection.
    const auto handle = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));
    XSync (display.get(), 0);
    // The area is relative to the window's own origin, in X pixels with no scaling applied.
    auto* shot = XGetImage (display.get(), handle, area.getX(), area.getY(), static_cast<unsigned> (area.getWidth()),
                            static_cast<unsigned> (area.getHeight()), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // Expects red in bits 16 to 23: 0x3366cc gives red 0x33, green 0x66, blue 0xcc.
            const auto p = XGetPixel (shot, x, y);
            image.setPixelAt (x, y,
                              juce::Colour (static_cast<juce::uint8> ((p >> 16) & 0xff),
                                            static_cast<juce::uint8> ((p >> 8) & 0xff),
                                            static_cast<juce::uint8> (p & 0xff)));
        }

    // Unlike the display, the shot has no owning pointer, so any return added after the grab must
    // free it too.
    XDestroyImage (shot);
    return image;
}

} // namespace hvn::test
