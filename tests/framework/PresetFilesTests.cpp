/*
 * Tests the preset file layer. writePresetFile and readPresetFile round-trip a PresetData through
 * an XML file with a SOLVANEPRESET root, sanitisePresetName and parsePresetTags clean typed text,
 * and saveUserPreset writes into the presets folder. Reading must refuse corrupt, overly deep,
 * entity-laden, badly encoded and oversized files without touching them, while still accepting
 * ordinary XML comments, instructions and references. Files go into a scratch folder under the
 * home directory that is never emptied, so each test relies on its own file names.
 */
#include "framework/PresetFiles.h"
#include "framework/PresetStore.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vandrel;

namespace
{
juce::File scratchFolder()
{
    // Created if missing and reused across tests and runs. Tests overwrite files by name instead
    // of relying on an empty folder.
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-files");
    folder.createDirectory();
    return folder;
}
} // namespace

TEST (PresetFile, GoldenBytes)
{
    PresetData preset;
    preset.name = " Warm Vox ";
    preset.meta.category = " ";
    preset.meta.tags = { "warm", "vocal" };
    preset.meta.description = " Soft & <warm> \"air\" ";

    // The list mixes preset parameters with ids the writer drops. bypass and presetName do not
    // appear in the expected file, so seven of the nine values survive.
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, double>> {
             { "gain", 6.0 }, { "trim", -1.5 }, { "bypass", 1.0 }, { "presetName", 3.0 }, { "midGain", 2.5 },
             { "lowGain", 0.1 }, { "highGain", (double) 0.3f }, { "mix", 0.0 }, { "output", -3.0 } })
        preset.values.set (id, value);

    const auto file = scratchFolder().getChildFile ("golden.solvane");
    ASSERT_TRUE (writePresetFile (file, preset));

    // Exact bytes are expected. Line ends are CRLF and attributes appear in insertion order with
    // the metadata last. The name is trimmed, a blank category is written as User, tags are joined
    // by comma and space, and the description's &, <, > and quotes are escaped. highGain holds the
    // float 0.3 widened to double, so all its double digits are written.
    const char* expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<SOLVANEPRESET gain=\"6.0\" trim=\"-1.5\" midGain=\"2.5\" lowGain=\"0.1\" highGain=\"0.300000011920929\"\r\n"
        "               mix=\"0.0\" output=\"-3.0\" presetName=\"Warm Vox\" presetCategory=\"User\"\r\n"
        "               presetTags=\"warm, vocal\" presetDescription=\"Soft &amp; &lt;warm&gt; &quot;air&quot;\"/>\r\n";

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String (expected));

    // Reading back restores the trimmed text and the exact double, and keeps file order: highGain
    // is the fifth value, at index 4.
    const auto back = readPresetFile (file);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->name, "Warm Vox");
    EXPECT_EQ (back->meta.category, "User");
    EXPECT_EQ (back->meta.tags, juce::StringArray ({ "warm", "vocal" }));
    EXPECT_EQ (back->meta.description, "Soft & <warm> \"air\"");
    EXPECT_EQ (back->values.size(), 7);
    EXPECT_EQ ((float) (double) back->values["highGain"], 0.3f) << "parameter values read back exactly";
    EXPECT_EQ (back->values.getName (4).toString(), "highGain") << "file order kept";
}

TEST (PresetFile, SanitisedNames)
{
    // 300 ASCII characters exceed the 128-character cap that the last case below expects.
    const auto longName = juce::String::repeatedString ("x", 300);
    const auto longWide = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 150); // 300 bytes

    const struct
    {
        juce::String typed;
        juce::String sanitised;
    } cases[] {
        { "  My Preset..  ", "My Preset" },
        { "a/b:c", "abc" },
        { "LPT1", "" },
        { "con", "" },
        { "Con Brio", "Con Brio" },
        { "Warm\nVox\tTwo\x7f", "WarmVoxTwo" },
        { "../x", "..x" },
        { "...", "" },
        { "  ", "" },
        { "Vocal \"Take\" #2?", "Vocal Take 2" },
        { longName, juce::String::repeatedString ("x", 128) },
    };

    // Trailing dots and spaces are trimmed. Path separators, control characters and punctuation
    // such as quotes, # and ? are dropped. Reserved device names like LPT1 and con become empty,
    // while Con Brio is kept.
    for (const auto& c : cases)
        EXPECT_EQ (sanitisePresetName (c.typed), c.sanitised) << c.typed;

    // Whatever the characters, the file name stays within the file system's 255 bytes.
    const auto wide = sanitisePresetName (longWide);
    // The 8 added bytes are the length of ".solvane". The result must also be a prefix of the
    // input, so the cut only drops whole characters from the end.
    EXPECT_LE (wide.getNumBytesAsUTF8() + 8, 255u);
    EXPECT_TRUE (longWide.startsWith (wide));

    // Saving with overwrite allowed must succeed for each long name, and presetFileFor must map
    // the reported, sanitised name back to an existing file. The third name adds one ASCII
    // character after the wide text.
    for (const auto& name : { longName, longWide, longWide + "x" })
    {
        PresetData preset;
        preset.name = name;
        const auto outcome = saveUserPreset (preset, true);
        EXPECT_EQ (outcome.result, saved);
        EXPECT_TRUE (presetFileFor (outcome.savedName).existsAsFile());
    }
}

TEST (PresetFile, Tags)
{
    // Tags are split on both ; and ,, lose a leading #, are lower-cased and de-duplicated in
    // first-seen order, so WARM folds into warm.
    EXPECT_EQ (parsePresetTags ("#Warm; vocal, WARM"), juce::StringArray ({ "warm", "vocal" }));
    // Empty pieces between separators are dropped. A quoted piece is kept whole, with its quotes,
    // although it holds a comma.
    EXPECT_EQ (parsePresetTags ("\"lo, fi\", ##Air ,, ;"), juce::StringArray ({ "\"lo, fi\"", "air" }))
        << "quotes stay, so the tag survives being written and read again";
    // Joining the parsed tags with ", ", as the file writer does, and parsing again gives the same
    // list.
    EXPECT_EQ (parsePresetTags (juce::StringArray ({ "\"lo, fi\"", "air" }).joinIntoString (", ")),
               juce::StringArray ({ "\"lo, fi\"", "air" }));
    EXPECT_TRUE (parsePresetTags ("").isEmpty());
}

TEST (PresetFile, ReadingRules)
{
    const auto folder = scratchFolder();
    // Writes with plain "\n" ends and returns the file, so it can be passed straight to
    // readPresetFile.
    const auto write = [&] (const char* name, const juce::String& xml)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (xml, false, false, "\n");
        return file;
    };

    // The root element name matches regardless of letter case.
    const auto lower = readPresetFile (write ("Lower Root.solvane", "<solvanepreset gain=\"6\"/>"));
    ASSERT_TRUE (lower.has_value());
    EXPECT_EQ (lower->name, "Lower Root") << "no presetName: the file name";
    EXPECT_EQ (lower->meta.category, "User");

    // A value is kept only when its whole trimmed text is a number. Units, empty text, NaN and a
    // bare sign are dropped, while a padded 1e1 and a leading + parse. Ids that are no parameter,
    // like unknown, are still kept. A blank category becomes User, and an empty presetName stays
    // empty instead of taking the file name.
    const auto values = readPresetFile (write ("v.solvane", "<SOLVANEPRESET presetName=\"\" gain=\"6 dB\" trim=\"\""
                                                           " tilt=\" 1e1 \" mix=\"NaN\" noise=\"-\" drift=\"+2.5\""
                                                           " presetCategory=\"  \" unknown=\"7\"/>"));
    ASSERT_TRUE (values.has_value());
    EXPECT_EQ (values->name, "");
    EXPECT_EQ (values->meta.category, "User");
    EXPECT_FALSE (values->values.contains ("gain"));
    EXPECT_FALSE (values->values.contains ("trim"));
    EXPECT_FALSE (values->values.contains ("mix"));
    EXPECT_FALSE (values->values.contains ("noise"));
    EXPECT_DOUBLE_EQ ((double) values->values["tilt"], 10.0);
    EXPECT_DOUBLE_EQ ((double) values->values["drift"], 2.5);
    EXPECT_DOUBLE_EQ ((double) values->values["unknown"], 7.0);

    // Comments, instructions, references and a ">" inside a value are plain XML, not too deep.
    const auto commented = readPresetFile (write ("c.solvane", "<?xml version=\"1.0\"?><!-- a <b> --><?x?>"
                                                              "<SOLVANEPRESET presetName=\"a > b\" gain=\"6\""
                                                              " presetDescription=\"x&#10;y&#x41;&amp;\"/>"));
    ASSERT_TRUE (commented.has_value());
    EXPECT_EQ (commented->name, "a > b");
    EXPECT_EQ (commented->meta.description, "x\nyA&");

    // A folder and a default-constructed File both give no value instead of a preset.
    EXPECT_FALSE (readPresetFile (folder).has_value()) << "a folder is no preset";
    EXPECT_FALSE (readPresetFile (juce::File()).has_value());
}

TEST (PresetFile, CorruptFilesAreRefusedAndLeftAlone)
{
    const auto folder = scratchFolder();

    // 100000 levels of nesting, far past what any preset needs. Every case built from these
    // strings must be refused.
    const auto deep = juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
    const auto opens = juce::String::repeatedString ("<a>", 100000);
    const auto closes = juce::String::repeatedString ("</a>", 100000);
    // Nested entity definitions, each level repeating the one before ten times, so expanding the
    // description would multiply the text. A document type declaration like this must be refused.
    const auto laughs = juce::String ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">"
                                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                                      "<SOLVANEPRESET presetDescription=\"&c;&c;&c;&c;\"/>");

    const struct
    {
        const char* name;
        juce::String contents;
    } cases[] {
        { "empty", "" },
        { "truncated", "<?xml version=\"1.0\"?>\n<SOLVANEPRESET gain=\"6.0\" presetNa" },
        { "wrong root", "<PROPERTIES gain=\"6.0\"/>" },
        { "not xml", "gain=6" },
        { "deep", "<SOLVANEPRESET>" + deep + "</SOLVANEPRESET>" },
        // Nesting the parser reaches although a naive reading of the text sees none: elements
        // hidden in a quote the parser does not take as a value, or behind closing tags the
        // parser takes as part of a comment.
        { "deep in a stray quote", "<SOLVANEPRESET><b \"" + opens + "\"/></SOLVANEPRESET>" },
        { "deep after a quoted closing tag", "<SOLVANEPRESET><b></b \"" + opens + "\"></SOLVANEPRESET>" },
        { "deep after a short comment", "<SOLVANEPRESET><!-->" + closes + "-->" + opens + "</SOLVANEPRESET>" },
        { "deep after a short instruction", "<SOLVANEPRESET><?>" + closes + "?>" + opens + "</SOLVANEPRESET>" },
        // The parser never gets past an instruction followed by text inside an element.
        { "instruction before text", "<SOLVANEPRESET><?x?>text</SOLVANEPRESET>" },
        // References the parser reads past the closing tags that follow them.
        { "deep after a long reference", "<SOLVANEPRESET><b>&x" + closes + ";" + opens + "</b></SOLVANEPRESET>" },
        { "deep after broken character references",
          "<SOLVANEPRESET>" + juce::String::repeatedString ("<a>&#x</a>", 100000) + "</SOLVANEPRESET>" },
        { "entities", laughs },
    };

    // Each file is written, must fail to read, and must keep its exact contents, so a failed read
    // never rewrites the file.
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (juce::String (c.name) + ".solvane");
        file.replaceWithText (c.contents, false, false, "\n");
        EXPECT_FALSE (readPresetFile (file).has_value()) << c.name;
        EXPECT_EQ (file.loadFileAsString(), c.contents) << c.name << " must stay untouched";
    }

    // Bytes no text conversion may be trusted with: only a byte-order mark, text that is
    // no UTF-8 or that ends inside a sequence, and an attribute given twice.
    const struct
    {
        const char* name;
        std::string bytes;
    } raw[] {
        { "only a byte-order mark", "\xef\xbb\xbf" },
        { "invalid UTF-8", "<SOLVANEPRESET presetName=\"\xc3\x28\" gain=\"6\"/>" },
        { "ends inside a sequence", "<SOLVANEPRESET gain=\"6\"/>\xf0\x9f" },
        { "surrogate", "<SOLVANEPRESET presetName=\"\xed\xa0\x80\"/>" },
        { "attribute twice", "<SOLVANEPRESET gain=\"6\" gain=\"9\"/>" },
    };

    // Written as raw bytes with replaceWithData, so no string conversion alters them before the
    // reader sees them.
    for (const auto& c : raw)
    {
        const auto file = folder.getChildFile (juce::String (c.name) + ".solvane");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE (readPresetFile (file).has_value()) << c.name;
    }

    // A byte-order mark before good text is fine.
    const auto marked = folder.getChildFile ("marked.solvane");
    // The reader accepts a leading byte-order mark when the rest is valid UTF-8, and it decodes
    // the name as UTF-8.
    const std::string markedBytes = "\xef\xbb\xbf<SOLVANEPRESET presetName=\"M\xc3\xa4rz\" gain=\"6\"/>";
    ASSERT_TRUE (marked.replaceWithData (markedBytes.data(), markedBytes.size()));
    const auto markedPreset = readPresetFile (marked);
    ASSERT_TRUE (markedPreset.has_value());
    EXPECT_EQ (markedPreset->name, juce::String (juce::CharPointer_UTF8 ("M\xc3\xa4rz")));

    // 50 MB: refused by its size before anything is read (a sparse file, so the test
    // stays fast).
    const auto huge = folder.getChildFile ("huge.solvane");
    huge.replaceWithText ("<SOLVANEPRESET gain=\"6.0\"/>", false, false, "\n");
    // resize_file extends the small file to 50 MiB. The size check after the read shows the
    // refused file was left as it was.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), 50 * 1024 * 1024);
    EXPECT_FALSE (readPresetFile (huge).has_value());
    EXPECT_EQ (huge.getSize(), 50 * 1024 * 1024);

    // A non-finite number in a file falls back to the default when applied; an exponent
    // too long for JUCE's reader is read by ours.
    const auto infinite = folder.getChildFile ("inf.solvane");
    // gain overflows to infinity, trim has a ten-digit exponent and still reads as non-finite, and
    // tilt's huge negative exponent underflows to 0.
    infinite.replaceWithText ("<SOLVANEPRESET gain=\"1e999\" trim=\"1e9999999999\" tilt=\"2e-9999999999\"/>",
                              false, false, "\n");
    const auto read = readPresetFile (infinite);
    ASSERT_TRUE (read.has_value());
    EXPECT_FALSE (std::isfinite ((double) read->values["gain"]));
    EXPECT_FALSE (std::isfinite ((double) read->values["trim"]));
    EXPECT_EQ ((double) read->values["tilt"], 0.0);
}
