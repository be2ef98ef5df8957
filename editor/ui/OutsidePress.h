#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace hvn::ui
{

// While watching, calls onOutsidePress for every mouse press on any component of the desktop
// that lands outside the given area (an open entry box), so that a click elsewhere commits the
// box the way Return does. The plate and the widgets take no keyboard focus, so without this a
// click on them would leave the box open. The pressed component has the press first.
class OutsidePress : private juce::MouseListener
{
public:
    OutsidePress (juce::Component& area, std::function<void()> onOutsidePress);
    ~OutsidePress() override;

    void start();
    void stop();
    bool isWatching() const noexcept { return watching; }

private:
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Component& area;
    std::function<void()> onOutsidePress;
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE (OutsidePress)
};

} // namespace hvn::ui
