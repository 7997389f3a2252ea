/*
 * Finds the test folders through environment variables and guards what the tests may delete.
 * checkBeforeRunning has to succeed first: it confirms that the user's folders belong to a profile
 * marked for this run, and remembers that profile. remove then accepts only paths below it and
 * ends the process for others. The checks return a reason as text, and an empty string means that
 * nothing stands in the way.
 */
#include "TestFolders.h"

#include <cstdio>
#include <cstdlib>
#include <windows.h>

#include <shlobj.h>

namespace TestFolders
{
namespace
{
    const char* const moduleVariable = "QUAVENTA_WINDOWS_MODULE";
    const char* const dataVariable = "QUAVENTA_WINDOWS_TEST_DATA";
    const char* const factoryVariable = "QUAVENTA_FACTORY_PRESETS";
    const char* const outputVariable = "QUAVENTA_WINDOWS_TEST_OUTPUT";
    const char* const runVariable = "QUAVENTA_WINDOWS_TEST_RUN";
    const char* const markName = "quaventa-test-run";

    // Stays empty until checkBeforeRunning has passed, and while it is empty nothing can be
    // deleted.
    juce::File checkedProfile;

    juce::File fromEnvironment (const char* variable)
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable (variable, {}));
    }

    // FALSE means the folder is not created if it is missing. A failed lookup gives an empty File,
    // which the checks below turn down.
    juce::File shellFolder (int folder)
    {
        WCHAR path[MAX_PATH] = {};

        if (! SHGetSpecialFolderPathW (nullptr, path, folder, FALSE))
            return {};

        return juce::File (juce::String (path));
    }

    juce::File driveRoot (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        return path.length() >= 3 && path[1] == ':' ? juce::File (path.substring (0, 3)) : juce::File();
    }

    // isAChildOf is false for the folder itself, so equality is tested separately.
    bool isSameOrInside (const juce::File& file, const juce::File& folder)
    {
        return file == folder || file.isAChildOf (folder);
    }
} // namespace

juce::File module() { return fromEnvironment (moduleVariable); }
juce::File moduleBinary() { return module().getChildFile ("Contents/x86_64-win/Quaventa.vst3"); }
juce::File data() { return fromEnvironment (dataVariable); }
juce::File factoryPresets() { return fromEnvironment (factoryVariable); }
juce::File output() { return fromEnvironment (outputVariable); }

// Gathers all the missing names so that one message can list them together. A variable set to an
// empty value counts as missing.
juce::StringArray missingVariables()
{
    juce::StringArray missing;

    for (const auto* variable : { moduleVariable, dataVariable, factoryVariable, outputVariable, runVariable })
        if (juce::SystemStats::getEnvironmentVariable (variable, {}).isEmpty())
            missing.add (variable);

    return missing;
}

juce::String whyNotSafe (const juce::String& runToken)
{
    const auto profile = shellFolder (CSIDL_PROFILE);

    if (profile == juce::File())
        return "the shell reports no user profile";

    // For a profile on drive C the mark is "C:\quaventa-test-run".
    const auto mark = driveRoot (profile).getChildFile (markName);

    // An empty token is turned down first, as it would equal an empty mark file. The trim allows
    // for a line break at the end of the mark.
    if (runToken.isEmpty() || ! mark.existsAsFile() || mark.loadFileAsString().trim() != runToken)
        return "the profile " + profile.getFullPathName() + " is not in a Wine prefix made for this run (no mark "
               + mark.getFullPathName() + " holding " + runVariable + ")";

    // Programs find these folders through the shell or through the environment, and the two can
    // disagree, so both are checked. An unset variable becomes an empty File, which lies outside
    // the profile and is reported.
    const std::pair<const char*, juce::File> userFolders[] = {
        { "the shell's roaming application data", shellFolder (CSIDL_APPDATA) },
        { "the shell's local application data", shellFolder (CSIDL_LOCAL_APPDATA) },
        { "%USERPROFILE%", fromEnvironment ("USERPROFILE") },
        { "%APPDATA%", fromEnvironment ("APPDATA") },
        { "%LOCALAPPDATA%", fromEnvironment ("LOCALAPPDATA") },
    };

    for (const auto& [name, folder] : userFolders)
        if (! isSameOrInside (folder, profile))
            return juce::String (name) + " (" + folder.getFullPathName() + ") lies outside the run's profile "
                   + profile.getFullPathName();

    return {};
}

juce::String checkBeforeRunning()
{
    if (const auto missing = missingVariables(); ! missing.isEmpty())
        return "run these tests through scripts/test-windows.sh; not set: " + missing.joinIntoString (", ");

    if (auto reason = whyNotSafe (juce::SystemStats::getEnvironmentVariable (runVariable, {})); reason.isNotEmpty())
        return reason;

    // Set only after both checks have passed; this is what unlocks remove.
    checkedProfile = shellFolder (CSIDL_PROFILE);
    return {};
}

juce::String whyNotDeletable (const juce::File& file)
{
    if (checkedProfile == juce::File())
        return "the run's folders have not been checked";

    // The profile folder itself is refused as well, because a folder is not its own child.
    if (! file.isAChildOf (checkedProfile))
        return file.getFullPathName() + " lies outside the run's profile " + checkedProfile.getFullPathName();

    return {};
}

void remove (const juce::File& file)
{
    if (const auto reason = whyNotDeletable (file); reason.isNotEmpty())
    {
        std::fprintf (stderr, "Refusing to delete: %s\n", reason.toRawUTF8());
        // Stops the whole process, so no later test carries on after a path that should never have
        // come here.
        std::abort();
    }

    // deleteFile does not remove a folder that still has contents, so folders take the recursive
    // call.
    if (file.isDirectory())
        file.deleteRecursively();
    else
        file.deleteFile();
}

juce::File roamingAppData() { return shellFolder (CSIDL_APPDATA); }
} // namespace TestFolders
