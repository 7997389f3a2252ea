// A stand-in for Windows' UI Automation core, loaded in its place by the Windows tests (it sits
// beside the test program, which Windows searches first). JUCE hands the core the accessibility
// provider of each window that a screen reader asks for; this keeps it, so that the tests can walk
// the plug-in's accessibility tree through the same COM interfaces the core would read. Wine's own
// core never answers such a walk, so without this the Windows bridge could not be checked.
#include "UiaRecorder.h"

#include <map>
#include <ole2.h>

namespace
{
std::map<HWND, IUnknown*>& recorded()
{
    static std::map<HWND, IUnknown*> providers;
    return providers;
}

void forget (HWND window)
{
    const auto found = recorded().find (window);

    if (found != recorded().end())
    {
        found->second->Release();
        recorded().erase (found);
    }
}
} // namespace

extern "C"
{
    __declspec(dllexport) LRESULT WINAPI UiaReturnRawElementProvider (HWND window, WPARAM, LPARAM, IUnknown* provider)
    {
        if (window == nullptr)
            return 0;

        // A null provider is JUCE revoking the window's entry as it closes.
        forget (window);

        if (provider != nullptr)
        {
            provider->AddRef();
            recorded()[window] = provider;
        }

        return 0;
    }

    __declspec(dllexport) HRESULT WINAPI UiaHostProviderFromHwnd (HWND, IUnknown** provider)
    {
        if (provider != nullptr)
            *provider = nullptr;

        return E_NOTIMPL;
    }

    __declspec(dllexport) HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent (IUnknown*, int, VARIANT, VARIANT) { return S_OK; }

    __declspec(dllexport) HRESULT WINAPI UiaRaiseAutomationEvent (IUnknown*, int) { return S_OK; }

    __declspec(dllexport) BOOL WINAPI UiaClientsAreListening() { return FALSE; }

    __declspec(dllexport) HRESULT WINAPI UiaDisconnectProvider (IUnknown*) { return S_OK; }

    __declspec(dllexport) HRESULT WINAPI UiaDisconnectAllProviders()
    {
        for (auto& [window, provider] : recorded())
            provider->Release();

        recorded().clear();
        return S_OK;
    }

    __declspec(dllexport) IUnknown* WINAPI quaventaRecordedProvider (HWND window)
    {
        const auto found = recorded().find (window);

        if (found == recorded().end())
            return nullptr;

        found->second->AddRef();
        return found->second;
    }
}
