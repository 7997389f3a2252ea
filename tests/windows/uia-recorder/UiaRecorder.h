#pragma once

#include <windows.h>

/** The recorder's own entry point: the provider JUCE last handed over for a window, with a reference
    the caller releases; null if none was. */
using RecordedProviderFunction = IUnknown*(WINAPI*) (HWND);
constexpr const char* recordedProviderFunctionName = "quaventaRecordedProvider";
constexpr const wchar_t* uiaRecorderModuleName = L"UIAutomationCore.dll";
