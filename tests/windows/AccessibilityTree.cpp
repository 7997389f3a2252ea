/*
 * Reads the UI Automation trees of a window and its child windows by calling their providers
 * directly, and acts on elements found there. walkWindows asks each window for its root, fetches
 * what the recorder holds for it, and lets walk pass the elements with their names to a visitor.
 * The constructor's visitor fills a map that find reads later, while invoke and toggle go through
 * the live windows again by way of perform. Interface pointers are held in Owned, which releases
 * them when a scope ends.
 */
#include "AccessibilityTree.h"
#include "uia-recorder/UiaRecorder.h"

#include <functional>
#include <memory>
#include <ole2.h>
#include <uiautomationcore.h>
#include <vector>

// The pattern interfaces MinGW's headers leave out, as Windows defines them.
struct IInvokeProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
// Ties the interface id to the type, which is where __uuidof in query gets it.
__CRT_UUID_DECL (IInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2)

struct IValueProvider : public IUnknown
{
    // COM calls a method by its place in the table, so these must keep this order, straight after
    // IUnknown's own methods.
    virtual HRESULT STDMETHODCALLTYPE SetValue (LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value (BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly (BOOL* readOnly) = 0;
};
__CRT_UUID_DECL (IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a)

struct IToggleProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState (int* state) = 0;
};
__CRT_UUID_DECL (IToggleProvider, 0x56d00bd0, 0xc4f4, 0x433c, 0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92)

namespace
{
// UI Automation's documented identifiers.
constexpr LPARAM rootObjectId = -25;
constexpr PROPERTYID nameProperty = 30005, controlTypeProperty = 30003;
constexpr PATTERNID invokePattern = 10000, valuePattern = 10002, togglePattern = 10015;

struct Release
{
    void operator() (IUnknown* object) const { object->Release(); }
};

template <typename Interface>
using Owned = std::unique_ptr<Interface, Release>;

// QueryInterface adds a reference for its result, which the returned Owned gives back; the
// caller's own reference to object is left alone. A null object or a refused interface gives an
// empty Owned.
template <typename Interface>
Owned<Interface> query (IUnknown* object)
{
    Interface* result = nullptr;

    if (object != nullptr)
        object->QueryInterface (__uuidof(Interface), reinterpret_cast<void**> (&result));

    return Owned<Interface> (result);
}

std::string toUtf8 (BSTR text)
{
    if (text == nullptr)
        return {};

    // A BSTR's length counts UTF-16 units without the terminator, so the first conversion returns
    // just the bytes needed and the string gets no trailing zero: "é" is one unit and two bytes.
    const auto length = static_cast<int> (SysStringLen (text));
    std::string result (static_cast<size_t> (WideCharToMultiByte (CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte (CP_UTF8, 0, text, length, result.data(), static_cast<int> (result.size()), nullptr, nullptr);
    return result;
}

// The caller owns the returned VARIANT and must clear it. It starts out as VT_EMPTY, so a property
// that is not filled in fails the type checks of the callers.
VARIANT property (IRawElementProviderSimple& element, PROPERTYID id)
{
    VARIANT value;
    VariantInit (&value);
    element.GetPropertyValue (id, &value);
    return value;
}

std::string nameOf (IRawElementProviderSimple& element)
{
    auto value = property (element, nameProperty);
    // The text is copied before VariantClear, which frees the BSTR.
    const auto name = value.vt == VT_BSTR ? toUtf8 (value.bstrVal) : std::string();
    VariantClear (&value);
    return name;
}

template <typename Interface>
Owned<Interface> pattern (IRawElementProviderSimple& element, PATTERNID id)
{
    IUnknown* provider = nullptr;
    element.GetPatternProvider (id, &provider);
    // The provider's reference is dropped on return; the interface queried from it carries a
    // reference of its own.
    const Owned<IUnknown> owned (provider);
    return query<Interface> (owned.get());
}

AccessibilityTree::Element read (IRawElementProviderSimple& element)
{
    AccessibilityTree::Element result;

    auto type = property (element, controlTypeProperty);
    result.controlType = type.vt == VT_I4 ? type.lVal : 0;
    VariantClear (&type);

    if (const auto value = pattern<IValueProvider> (element, valuePattern))
    {
        BSTR text = nullptr;
        value->get_Value (&text);
        result.value = toUtf8 (text);
        SysFreeString (text);
    }

    result.invokable = pattern<IInvokeProvider> (element, invokePattern) != nullptr;

    // Without the pattern, toggleState keeps its default of -1, which is how callers tell a plain
    // button from a switch that is off.
    if (const auto toggle = pattern<IToggleProvider> (element, togglePattern))
        toggle->get_ToggleState (&result.toggleState);

    return result;
}

using Visitor = std::function<void (IRawElementProviderSimple&, const std::string& name)>;

/** Visits a fragment and everything below it, depth first. */
void walk (IRawElementProviderFragment& fragment, const Visitor& visit)
{
    // Names and patterns are read from the simple interface. A fragment that does not offer it is
    // not visited, but its children still are.
    if (const auto element = query<IRawElementProviderSimple> (&fragment))
        visit (*element, nameOf (*element));

    IRawElementProviderFragment* next = nullptr;
    fragment.Navigate (NavigateDirection_FirstChild, &next);

    while (next != nullptr)
    {
        const Owned<IRawElementProviderFragment> child (next);
        walk (*child, visit);
        // Cleared first, so that a Navigate call that fails without writing to it ends the loop
        // instead of giving the same child a second owner.
        next = nullptr;
        child->Navigate (NavigateDirection_NextSibling, &next);
    }
}

BOOL CALLBACK addWindow (HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*> (list)->push_back (window);
    // TRUE keeps the enumeration going; FALSE would stop it after this window.
    return TRUE;
}

/** The recorder's entry point, loaded as JUCE loads the core, so that this finds whichever module
    JUCE gets; null if that is not the recorder. Kept loaded, as it holds the providers. */
RecordedProviderFunction recordedProviderFunction()
{
    // Looked up once per process, on first use; a null result is kept as well, so a later load of
    // the recorder would not be noticed.
    static const auto function = []
    {
        const auto recorder = LoadLibraryW (uiaRecorderModuleName);
        return recorder != nullptr ? reinterpret_cast<RecordedProviderFunction> (reinterpret_cast<void*> (GetProcAddress (recorder, recordedProviderFunctionName)))
                                   : nullptr;
    }();
    return function;
}

/** Visits the trees of the window and all windows inside it; the reason if it cannot. */
std::string walkWindows (void* handle, const Visitor& visit)
{
    const auto recordedProvider = recordedProviderFunction();

    if (recordedProvider == nullptr)
        return "the UI Automation recorder is not loaded in place of the system's core";

    // EnumChildWindows lists only the windows below the given one, at any depth, so the window
    // itself is put in first.
    std::vector<HWND> windows { static_cast<HWND> (handle) };
    EnumChildWindows (static_cast<HWND> (handle), addWindow, reinterpret_cast<LPARAM> (&windows));

    // SendMessageW returns only after the window has handled the request, so the recorder is asked
    // afterwards. A window without a recorded fragment is passed over.
    for (const auto window : windows)
    {
        // What a screen reader's request reaches: the window hands its tree's root to the core.
        SendMessageW (window, WM_GETOBJECT, 0, rootObjectId);
        const Owned<IUnknown> root (recordedProvider (window));

        if (const auto fragment = query<IRawElementProviderFragment> (root.get()))
            walk (*fragment, visit);
    }

    return {};
}

/** Calls a pattern's method on the first element of that name; false if it has no such pattern. */
template <typename Interface, typename Method>
bool perform (void* window, const std::string& name, PATTERNID id, Method method)
{
    // The walk cannot be cut short, so this flag prevents a second action. If the method fails on
    // one element, a later one of the same name is tried. The reason from walkWindows is dropped:
    // a missing recorder gives false too.
    auto done = false;
    walkWindows (window, [&] (IRawElementProviderSimple& element, const std::string& elementName)
                 {
                     if (! done && elementName == name)
                         if (const auto provider = pattern<Interface> (element, id))
                             done = SUCCEEDED (method (*provider)); });
    return done;
}
} // namespace

AccessibilityTree::AccessibilityTree (void* windowHandle)
    : window (windowHandle)
{
    // Unnamed elements are left out. Where names repeat, the element visited last replaces the
    // earlier ones, whereas perform stops at the first on which the method succeeds.
    whyEmpty = walkWindows (window, [this] (IRawElementProviderSimple& element, const std::string& name)
                            {
                                if (! name.empty())
                                    named[name] = read (element); });
}

// Answers from the reading made at construction, so seeing a later change takes a new
// AccessibilityTree.
std::optional<AccessibilityTree::Element> AccessibilityTree::find (const std::string& name) const
{
    const auto element = named.find (name);
    return element != named.end() ? std::optional<Element> (element->second) : std::nullopt;
}

bool AccessibilityTree::invoke (const std::string& name) const
{
    return perform<IInvokeProvider> (window, name, invokePattern, [] (IInvokeProvider& provider)
                                     { return provider.Invoke(); });
}

bool AccessibilityTree::toggle (const std::string& name) const
{
    return perform<IToggleProvider> (window, name, togglePattern, [] (IToggleProvider& provider)
                                     { return provider.Toggle(); });
}
