#pragma once

#include <juce_core/juce_core.h>

/** Where the Windows tests find what scripts/test-windows.sh prepared for them. Under Wine the
    Linux paths arrive as Windows paths (through winepath) in the environment. */
namespace TestFolders
{
/** The Quaventa.vst3 bundle under test (QUAVENTA_WINDOWS_MODULE). */
juce::File module();

/** The DLL inside the bundle. JUCE 7's VST3 hosting on Windows loads this file rather than the
    bundle folder that DAWs scan. */
juce::File moduleBinary();

/** Inputs, Linux reference renders and their settings (QUAVENTA_WINDOWS_TEST_DATA). */
juce::File data();

/** The factory preset files of the source tree (QUAVENTA_FACTORY_PRESETS). */
juce::File factoryPresets();

/** Where the tests leave their renders and screenshots (QUAVENTA_WINDOWS_TEST_OUTPUT). */
juce::File output();

/** The names of the variables above that are not set, for the usage message. */
juce::StringArray missingVariables();

/** %APPDATA%, as the shell reports it for the current user. */
juce::File roamingAppData();
} // namespace TestFolders
