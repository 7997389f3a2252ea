#pragma once

#include <map>
#include <optional>
#include <string>

/** What a screen reader on Windows finds in a window and the windows inside it: every element of
    their UI Automation trees that has a name, read through the providers the windows hand to the
    UI Automation core (recorded by the test's stand-in for it). */
class AccessibilityTree
{
public:
    struct Element
    {
        int controlType = 0; // a UIA_...ControlTypeId
        std::string value; // its Value pattern's text; empty without one
        bool invokable = false;
        int toggleState = -1; // 0 off, 1 on, -1 without a Toggle pattern
    };

    /** Asks every window from the given one down for its tree, as a screen reader does, and reads it.
        Empty, with a reason, if the recorder is not loaded. */
    explicit AccessibilityTree (void* windowHandle);

    /** The element of that name; nullopt if there is none. */
    std::optional<Element> find (const std::string& name) const;
    const std::string& problem() const noexcept { return whyEmpty; }

    /** Performs an element's Invoke or Toggle pattern, as a screen reader's user does; false if the
        element or the pattern is missing. */
    bool invoke (const std::string& name) const;
    bool toggle (const std::string& name) const;

    static constexpr int sliderControlType = 50015;
    static constexpr int buttonControlType = 50000;

private:
    void* window;
    std::map<std::string, Element> named;
    std::string whyEmpty;
};
