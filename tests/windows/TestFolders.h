#pragma once

#include <juce_core/juce_core.h>

/** Where the Windows tests find what scripts/test-windows.sh prepared for them, and the guard that
    keeps them out of a real user's files. Under Wine the Linux paths arrive as Windows paths
    (through winepath) in the environment. */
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

/** Why the tests may not run here, or an empty string when they may. They write and delete user
    presets and preferences, so every user folder the plug-in and JUCE read (the shell's profile,
    roaming and local application data, and %USERPROFILE%, %APPDATA%, %LOCALAPPDATA%) must lie in
    the profile of a Wine prefix that the runner made for this run: the root of its drive holds
    the runner's mark with the token the runner also passes as QUAVENTA_WINDOWS_TEST_RUN. */
juce::String whyNotSafe (const juce::String& runToken);

/** Checks the folders once, before any test runs; whyNotDeletable allows nothing until then. */
juce::String checkBeforeRunning();

/** Why a file or folder may not be deleted, or an empty string when it may: only what lies inside
    the run's checked profile. */
juce::String whyNotDeletable (const juce::File& file);

/** Deletes a file or a folder with everything in it, but only inside the run's profile: anything
    else ends the process, since it would be the user's own files. */
void remove (const juce::File& file);

/** %APPDATA%, as the shell reports it for the current user. */
juce::File roamingAppData();
} // namespace TestFolders
