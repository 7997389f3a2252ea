// Writes the seed corpora of the fuzz targets from real states and the factory bank.
#include "../../editor/QuaventaAudioProcessorEditor.h"
#include "../../processor/QuaventaAudioProcessor.h"
#include "../../tests/TestHome.h"
#include "TextBlocks.h"
#include <cmath>
#include <cstring>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace quaventa;

namespace
{
/** The string JUCE's LV2 wrapper stores for a state: base64, with its closing zero. */
juce::MemoryBlock lv2StateString (const juce::MemoryBlock& state)
{
    // This is the counterpart of fromBase64Encoding, which the LV2 target decodes with. JUCE's
    // form puts the byte count and a dot before the characters, so a standard base64 encoder would
    // not produce a matching seed.
    const auto text = state.toBase64Encoding();
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() + 1 };
}

// Stores the processor's current state once for each way of loading it: the binary block, that
// block as an LV2 string, XML text on a single line, and an XML file. The four seeds share one
// name in different folders, and the folders must already exist.
void writeSeeds (QuaventaAudioProcessor& processor, const juce::File& root, const juce::String& name)
{
    const auto xml = processor.getValueTreeState().copyState().createXml();
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    root.getChildFile ("state").getChildFile (name).replaceWithData (state.getData(), state.getSize());
    const auto lv2 = lv2StateString (state);
    root.getChildFile ("lv2").getChildFile (name).replaceWithData (lv2.getData(), lv2.getSize());
    root.getChildFile ("xml").getChildFile (name).replaceWithText (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    xml->writeTo (root.getChildFile ("preset").getChildFile (name));
}

// The kind is the name of a subfolder of the root and has to be one of those main creates.
void writeSeed (const juce::File& root, const char* kind, const juce::String& name, const juce::MemoryBlock& content)
{
    root.getChildFile (kind).getChildFile (name).replaceWithData (content.getData(), content.getSize());
}

juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

/** Inputs that once broke loading, and the forms text editors save presets in. */
void writeHandMadeSeeds (const juce::File& root)
{
    // The element is a VALUE where the edited preset below has a PARAM, yet it carries a
    // parameter's id. Read as a number, its text is 7 with an exponent far beyond what a float can
    // hold.
    const juce::String otherTagValue ("<QUAVENTA preset_name=\"Tag\"><VALUE id=\"buffer_size\" "
                                      "value=\"7E006666666666666666666666666666666666\"/></QUAVENTA>");
    writeSeed (root, "state", "other-tag-value", rawStateBlock (otherTagValue));
    writeSeed (root, "xml", "other-tag-value", bytesOf (otherTagValue));
    writeSeed (root, "preset", "other-tag-value", bytesOf (otherTagValue));

    // The bytes C1 87 spell a character in two bytes that fits in one: 1 * 64 + 7 = 71, the letter
    // G. UTF-8 forbids such forms. The text stays a char array so that the malformed bytes reach
    // the seeds unchanged.
    const char overlong[] = "<?xml version=\"1.0\"?><QUAVENTA preset_name=\"\xc1\x87\"/>";
    const juce::MemoryBlock overlongText (overlong, std::strlen (overlong));
    writeSeed (root, "state", "overlong-utf8", rawStateBlock (overlong, std::strlen (overlong)));
    writeSeed (root, "xml", "overlong-utf8", overlongText);
    writeSeed (root, "preset", "overlong-utf8", overlongText);

    // Only the declared encoding varies here; the caller must turn the text into matching bytes.
    // The comment holds a second XML declaration, so a loader that searches the text for one can
    // meet the wrong one.
    const auto edited = [] (const char* encoding)
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n"
               + "<!-- <?xml version=\"1.0\"?> -->\r\n<QUAVENTA preset_name=\"Edited\">\r\n"
               + "  <PARAM id=\"buffer_size\" value=\"123.0\"/>\r\n</QUAVENTA>\r\n";
    };

    // The three bytes are UTF-8's byte order mark, which must stand before the XML declaration.
    juce::MemoryBlock withMark ("\xef\xbb\xbf", 3);
    withMark.append (edited ("UTF-8").toRawUTF8(), edited ("UTF-8").getNumBytesAsUTF8());
    writeSeed (root, "preset", "utf8-byte-order-mark", withMark);
    writeSeed (root, "preset", "utf16-little-endian", utf16Text (edited ("UTF-16"), false));
    writeSeed (root, "preset", "utf16-big-endian", utf16Text (edited ("UTF-16"), true));
    writeSeed (root, "preset", "comment-with-instruction", bytesOf (edited ("UTF-8")));

    // A character reference cut off by the end of the text once made JUCE's parser read past it.
    const juce::String cutOff ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<QUAVENTA preset_name=\"x\">&#X");
    // Here the text ends inside an attribute value, with neither the quote nor the tag closed, and
    // the reference has a small x instead of a capital one.
    const juce::String cutOffInAttribute ("<QUAVENTA preset_name=\"&#x");
    // A reference to no character once came out as malformed UTF-8 that a string copy wrote past.
    const juce::String illegal ("<QUAVENTA preset_name=\"x\"><PARAM id=\"amp\" value=\"+&#x400000;AAAAAAAAAAAAAAAA\"/></QUAVENTA>");

    // State seeds need the wrapping of rawStateBlock, while the other kinds take the bare text.
    // The illegal reference names 0x400000, above Unicode's last code point, 0x10FFFF.
    for (const auto* kind : { "state", "xml", "preset", "prefs" })
        for (const auto& [name, text] : { std::pair { "cut-off-reference", cutOff }, std::pair { "cut-off-reference-in-attribute", cutOffInAttribute },
                                          std::pair { "illegal-character-reference", illegal } })
            writeSeed (root, kind, name, std::strcmp (kind, "state") == 0 ? rawStateBlock (text) : bytesOf (text));

    // The LV2 target ignores whether decoding succeeded, so this text still leads to a
    // setStateInformation call.
    writeSeed (root, "lv2", "not-base64", bytesOf ("<QUAVENTA/>"));
}

/** A preferences file as the plug-in writes it, with the editor's size in it. */
void writePreferencesSeed (QuaventaAudioProcessor& processor, const juce::File& root)
{
    auto& preferences = processor.getPreferences();
    preferences.setValue (QuaventaAudioProcessorEditor::widthKey, 1400);
    preferences.setValue (QuaventaAudioProcessorEditor::heightKey, 770);
    // The values may exist only in memory until saved, so the copy below has to come after this.
    preferences.saveIfNeeded();
    preferences.getFile().copyFileTo (root.getChildFile ("prefs").getChildFile ("editor-size"));
}

/** A short stereo or mono signal written in one of the formats the render tool reads. */
juce::MemoryBlock audioFile (juce::AudioFormat& format, int numChannels, int bitDepth)
{
    juce::AudioBuffer<float> signal (numChannels, 300);

    // The second channel advances twice as fast, 0.1 against 0.05 radians per sample (about 702
    // and 351 Hz), so the channels differ. The peak of 0.5 stays clear of clipping.
    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < signal.getNumSamples(); ++n)
            signal.setSample (c, n, 0.5f * std::sin (0.05f * static_cast<float> (n * (c + 1))));

    juce::MemoryBlock bytes;
    {
        // The writer owns the stream and completes the file's header when destroyed. The inner
        // scope makes that happen before the bytes are returned.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::MemoryOutputStream (bytes, false), 44100.0,
                                                                                 static_cast<unsigned int> (numChannels), bitDepth, {}, 0));

        // Without a writer for this combination the block stays empty, and so does its seed.
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
    }
    return bytes;
}

/** Each format at its depths, whole and cut short, and a WAV whose header promises far more. */
void writeAudioSeeds (const juce::File& root)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    for (auto [format, name] : { std::pair<juce::AudioFormat*, const char*> { &wav, "wav" }, { &aiff, "aiff" }, { &flac, "flac" } })
        for (const auto depth : format->getPossibleBitDepths())
            for (const auto numChannels : { 1, 2 })
            {
                const auto bytes = audioFile (*format, numChannels, depth);
                const auto seed = juce::String (name) + "-" + juce::String (depth) + "-bit-" + juce::String (numChannels) + "-channel";
                writeSeed (root, "audio", seed, bytes);
                // Keeps the first two thirds, for example 600 of 900 bytes, so the audio ends
                // before the length given in the header.
                writeSeed (root, "audio", seed + "-cut-short", juce::MemoryBlock (bytes.getData(), bytes.getSize() * 2 / 3));
            }

    auto lying = audioFile (wav, 2, 16);
    const auto dataChunk = lying.toString().indexOf ("data");

    if (dataChunk > 0)
        for (int i = 0; i < 4; ++i)
            lying[static_cast<size_t> (dataChunk + 4 + i)] = static_cast<char> (0xff);

    writeSeed (root, "audio", "wav-header-promises-four-gigabytes", lying);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }

    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // The plug-in makes its presets folder in the home folder: a temporary one of its own.
    TestHome::create();
    juce::ScopedJuceInitialiser_GUI juce;

    // An existing folder counts as success, so the tool can run again on the same corpus.
    for (const auto* kind : { "state", "xml", "preset", "prefs", "lv2", "audio" })
        if (! root.getChildFile (kind).createDirectory())
            return 1;

    writeHandMadeSeeds (root);
    writeAudioSeeds (root);

    // Declared after the JUCE initialiser so that it is destroyed before JUCE shuts down.
    QuaventaAudioProcessor processor;
    writePreferencesSeed (processor, root);
    // Written before any preset is loaded, so this seed holds the state a new processor starts
    // with.
    writeSeeds (processor, root, "Init");

    for (int i = 0; i < processor.getPresetBank().getNumFactoryPresets(); ++i)
    {
        // Each preset passes through the processor first, so its seeds hold the state as the
        // processor writes it, not the bank's own XML.
        processor.loadStateFromXml (processor.getPresetBank().getFactoryPreset (i));
        writeSeeds (processor, root, processor.getPresetBank().getFactoryNames()[i]);
    }

    return 0;
}
