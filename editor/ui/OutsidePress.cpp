/*
 * Turns presses seen by a desktop-wide mouse listener into one callback when they land outside a
 * component; start and stop add and remove that listener, and the watching flag keeps the two
 * paired.
 */
#include "editor/ui/OutsidePress.h"

#include <utility>

namespace hvn::ui
{

OutsidePress::OutsidePress (juce::Component& watchedArea, std::function<void()> onPress)
    : area (watchedArea), onOutsidePress (std::move (onPress))
{
}

OutsidePress::~OutsidePress()
{
    // The desktop must not keep a pointer to a destroyed listener.
    stop();
}

void OutsidePress::start()
{
    if (watching)
        return;

    watching = true;
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

void OutsidePress::stop()
{
    if (!watching)
        return;

    watching = false;
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void OutsidePress::mouseDown (const juce::MouseEvent& e)
{
    const auto local = area.getLocalPoint (e.eventComponent, e.position);
    // The far edges count as outside: in a box 64 wide, 63.9 is inside and 64 is not.
    const auto inside = local.x >= 0.0f && local.x < static_cast<float> (area.getWidth()) && local.y >= 0.0f &&
                        local.y < static_cast<float> (area.getHeight());

    if (!inside && onOutsidePress)
        onOutsidePress();
}

} // namespace hvn::ui
