/*
 * Turns the command line into a RenderOptions value and holds the help text. parse() goes through
 * the arguments once from left to right: an option takes its value from the reader at once, and
 * whatever is not an option is collected as a file name. Checks that involve several arguments
 * wait until the loop is over, so the order of options does not matter to them. Bad input ends in
 * a RenderError that names the option or the rule.
 */
#include "RenderOptions.h"

#include "HostedPlugin.h"
#include "RenderError.h"
#include <cmath>
#include <limits>

namespace quaventa::render
{
namespace
{
    /** Hands out the arguments one by one and reads option values with their checks. */
    class ArgumentReader
    {
    public:
        explicit ArgumentReader (const juce::StringArray& argumentsToRead)
            : arguments (argumentsToRead)
        {
        }

        bool hasMore() const { return next < arguments.size(); }
        // Moves on with each call, so hasMore() must be asked first.
        juce::String take() { return arguments[next++]; }

        // Takes the next argument whatever it looks like. A leading dash is no obstacle, so in
        // "--start-beat -1" the -1 reaches the range check instead of being refused as an unknown
        // option.
        juce::String valueOf (const juce::String& option)
        {
            if (! hasMore())
                throw RenderError (option + " needs a value.");

            return take();
        }

        // Both limits are themselves allowed.
        double numberOf (const juce::String& option, double minimum, double maximum)
        {
            const auto text = valueOf (option).trim();
            const auto value = text.getDoubleValue();

            // getDoubleValue() reads as far as it can and gives 0 for text without a number, so
            // the text itself is checked: "120bpm" would otherwise pass as 120. The finite check
            // keeps out values too large for a double.
            if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE") || ! std::isfinite (value))
                throw RenderError (option + " needs a number, not \"" + text + "\".");

            if (value < minimum || value > maximum)
                throw RenderError (option + " must be between " + juce::String (minimum) + " and " + juce::String (maximum)
                                   + " (got " + text + ").");

            return value;
        }

        // Reads through numberOf(), so 24, 24.0 and 2.4e1 all give 24, while 24.5 is refused.
        int wholeNumberOf (const juce::String& option, int minimum, int maximum)
        {
            const auto value = numberOf (option, minimum, maximum);

            if (value != std::floor (value))
                throw RenderError (option + " needs a whole number.");

            // The cast loses nothing: the value is whole and lies between two int limits.
            return static_cast<int> (value);
        }

        // A relative path is resolved against the working directory; an absolute one is kept as it
        // is.
        juce::File fileOf (const juce::String& option)
        {
            return juce::File::getCurrentWorkingDirectory().getChildFile (valueOf (option));
        }

    private:
        // A reference, not a copy: the array must outlive the reader.
        const juce::StringArray& arguments;
        int next = 0;
    };

    // Splits at the first equals sign, so "a=b=c" gives "a" and "b=c". Only the ID is trimmed, and
    // neither part is compared with the parameter table here.
    std::pair<juce::String, juce::String> splitAssignment (const juce::String& text)
    {
        if (! text.containsChar ('='))
            throw RenderError ("--set takes ID=VALUE, as in --set buffer_size=120 (got \"" + text + "\").");

        return { text.upToFirstOccurrenceOf ("=", false, false).trim(), text.fromFirstOccurrenceOf ("=", false, false) };
    }
} // namespace

RenderOptions RenderOptions::parse (const juce::StringArray& arguments)
{
    RenderOptions options;
    // Set before the loop so that --plugin can replace it.
    options.plugin = HostedPlugin::defaultBundle();
    juce::StringArray files;
    ArgumentReader reader (arguments);

    // When an option is repeated the last one wins, also among those that choose a command; --set
    // and --cc85 instead collect their values in the order given. The limits here are only rough
    // for some options: --bits 20 passes, and whether a format can store it is not decided here. A
    // lone "-" counts as a file name.
    while (reader.hasMore())
    {
        const auto argument = reader.take();

        if (argument == "--help" || argument == "-h")
            options.command = Command::help;
        else if (argument == "--list-presets")
            options.command = Command::listPresets;
        else if (argument == "--list-parameters")
            options.command = Command::listParameters;
        else if (argument == "--info")
            options.command = Command::info;
        else if (argument == "--plugin")
            options.plugin = reader.fileOf (argument);
        else if (argument == "--preset")
            options.factoryPreset = reader.valueOf (argument);
        else if (argument == "--preset-file")
            options.presetFile = reader.fileOf (argument);
        else if (argument == "--set")
            options.overrides.push_back (splitAssignment (reader.valueOf (argument)));
        else if (argument == "--tempo")
            options.bpm = reader.numberOf (argument, 20.0, 999.0);
        else if (argument == "--start-beat")
            options.startBeat = reader.numberOf (argument, 0.0, 1.0e6);
        else if (argument == "--block-size")
            options.blockSize = reader.wholeNumberOf (argument, 1, 16384);
        else if (argument == "--sample-rate")
            options.sampleRate = reader.numberOf (argument, 8000.0, 384000.0);
        else if (argument == "--bits")
            options.bitDepth = reader.wholeNumberOf (argument, 16, 32);
        else if (argument == "--cc85")
            options.randomiseTimes.push_back (reader.numberOf (argument, 0.0, 86400.0));
        else if (argument == "--seed")
            options.seed = reader.wholeNumberOf (argument, 0, std::numeric_limits<int>::max());
        else if (argument == "--tail")
            options.tailSeconds = reader.numberOf (argument, 0.0, 600.0);
        else if (argument == "--save-state")
            options.stateFile = reader.fileOf (argument);
        else if (argument == "--force")
            options.force = true;
        else if (argument == "--quiet")
            options.quiet = true;
        else if (argument.startsWith ("-") && argument.length() > 1)
            throw RenderError ("Unknown option " + argument + " (see --help).");
        else
            files.add (argument);
    }

    // A default-constructed File stands for an option not given. The check comes before the early
    // return, so it holds for the listing commands too.
    if (options.factoryPreset.isNotEmpty() && options.presetFile != juce::File())
        throw RenderError ("Give either --preset or --preset-file, not both.");

    // The other commands render nothing, so they need no files, and file names given with them are
    // ignored.
    if (options.command != Command::render)
        return options;

    // Exactly two names, the input first. A third one is refused rather than dropped, as it may
    // come from a path with an unquoted space.
    if (files.size() != 2)
        throw RenderError ("Give an input and an output file (see --help).");

    // Resolved in the same way as fileOf() does for option values.
    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[1]);
    return options;
}

// The defaults and option names in the text are written out by hand, so a change in parse() or in
// a default has to be repeated here.
juce::String RenderOptions::usage()
{
    // A raw string, printed with its line breaks and spacing as they stand. A closing parenthesis
    // directly followed by a double quote would end it early.
    return R"(Renders an audio file through the Quaventa plug-in, hosted as a DAW hosts it.

Usage:
  quaventa-render [options] INPUT OUTPUT
  quaventa-render --list-presets | --list-parameters | --info [--plugin BUNDLE]

INPUT is a WAV, FLAC or AIFF file (mono or stereo); OUTPUT is written as WAV, FLAC or AIFF after
its extension (.wav, .flac, .aif, .aiff), in stereo at the input's sample rate.

Options:
  --plugin BUNDLE      the Quaventa.vst3 bundle to host
                       (default ~/.vst3/Quaventa.vst3, where the install script puts it)
  --preset NAME        start from a factory preset (see --list-presets)
  --preset-file FILE   start from a user preset file (.qvcp)
  --set ID=VALUE       set a parameter after the preset, in its own units or by its label:
                       --set buffer_size=120 --set filter_type=BPF --set lfo1_sync=on
                       (repeatable; see --list-parameters)
  --tempo BPM          the host's tempo for synced LFOs (default 120)
  --start-beat Q       render as if playback started this many quarter notes into the song
                       (bar N starts at beat 4 (N - 1)), for Follow Song (default 0)
  --block-size N       samples per processing block (default 512)
  --sample-rate HZ     the host's sample rate; it must equal the input's, as the tool does not
                       resample (default: the input's rate)
  --bits N             output bit depth: 16, 24, or 32 (32-bit float, WAV only);
                       default 32 for WAV, 24 for FLAC and AIFF
  --cc85 SECONDS       send MIDI controller 85 (randomise the settings) at this time; repeatable
  --seed N             seed the plug-in's random draws (the random LFO waves and controller 85),
                       so renders that use them come out the same every time
  --tail SECONDS       keep rendering this long after the input ends, so delays ring out
  --save-state FILE    after rendering, write the plug-in's state as a preset file (.qvcp)
  --force              overwrite OUTPUT and the state file if they exist
  --quiet              no progress bar (it is only drawn on a terminal anyway)
  --list-presets       print the factory presets
  --list-parameters    print every parameter's ID, name, default and range or labels
  --info               print what a host sees of the plug-in
  --help               print this text
)";
}
} // namespace quaventa::render
