#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>

namespace zant::gui
{
/** What every control does with the mouse and the keyboard, whatever kind of control it is:
    - a click never takes the keyboard focus: keys the editor does not use belong to the host, and
      typing must never press a control the user cannot see is focused;
    - Tab still reaches the control (for screen-reader users), which then shows a focus ring;
    - a right-click (ctrl-click on a Mac) asks for the control's context menu instead of acting. */
template <typename Control>
class ControlHabits : public Control
{
public:
    template <typename... Arguments>
    explicit ControlHabits (Arguments&&... arguments)
        : Control (std::forward<Arguments> (arguments)...)
    {
        this->setMouseClickGrabsKeyboardFocus (false);
        this->setWantsKeyboardFocus (true);
        this->setHasFocusOutline (true);
    }

    /** Called on a right-click; unset, a right-click does nothing. */
    std::function<void()> onContextMenu;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
        {
            if (onContextMenu != nullptr)
                onContextMenu();

            return;
        }

        Control::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            Control::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            Control::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            Control::mouseDoubleClick (e);
    }
};
} // namespace zant::gui
