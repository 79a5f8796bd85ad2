/*
 * Builds a list of named state blobs for a state loader, each tagged with what the loader is
 * expected to do with it. Most cases take the text out of one valid blob with textOfState, edit it
 * with the with… string helpers and wrap it again with binaryXmlBytes; others cut, flip or
 * hand-build raw bytes. corruptStateCases adds the cases in a fixed order and ends with seeded
 * random bit flips, so the same valid blob and flip count always give the same list.
 */
#pragma once

// Hostile and broken host states, built around one valid state blob, shared by the
// Platform's own tests and the tests of the built deliverables.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace solvane::test
{
// One case: a label for test output, the bytes handed to the loader, and the expected outcome. The
// outcome defaults to either, so a case built without one only checks that loading survives.
struct StateCase
{
    enum Outcome
    {
        refused,  // nothing changes
        accepted, // the state is taken
        either    // random damage: only survival and sanity count
    };

    std::string name;
    juce::MemoryBlock data;
    Outcome outcome = either;
};

// JUCE's binary XML around raw UTF-8 bytes, with a length field of the caller's choosing.
inline juce::MemoryBlock binaryXmlBytes (const std::string& text, std::int64_t lengthField)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // Only the low 32 bits of the chosen length are written, so -1 goes out as all ones and
    // INT_MAX as it is; the 64-bit parameter lets callers pass text.size() + 100 as it stands.
    out.writeInt ((int) (std::uint32_t) lengthField);
    out.write (text.data(), text.size());
    // This zero byte is counted by the default length below but not by text.size().
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock binaryXmlBytes (const std::string& text)
{
    // The length covers the text plus its terminating zero: for "abc" it is 4.
    return binaryXmlBytes (text, (std::int64_t) text.size() + 1);
}

inline std::string textOfState (const juce::MemoryBlock& valid)
{
    // Skips the 8 header bytes and drops the trailing zero, so valid must be at least 9 bytes
    // long; a 20-byte blob gives 11 characters of text.
    return std::string (static_cast<const char*> (valid.getData()) + 8, valid.getSize() - 9);
}

// The valid state's text with one PARAM's value attribute replaced.
inline std::string withValue (const std::string& text, const std::string& id, const std::string& value)
{
    const auto key = "<PARAM id=\"" + id + "\" value=\"";
    const auto start = text.find (key);

    // An id that is not there leaves the text unchanged, so the case then carries the valid state
    // under its new name.
    if (start == std::string::npos)
        return text;

    const auto valueStart = start + key.size();
    const auto valueEnd = text.find ('"', valueStart);
    // Only the first PARAM with this id changes; the new value runs up to the next quote after the
    // old one.
    return text.substr (0, valueStart) + value + text.substr (valueEnd);
}

// The valid state's text with something inserted just before the closing root tag.
inline std::string withChildren (const std::string& text, const std::string& children)
{
    // The last "</" in the text is taken as the root's closing tag, so the insert lands inside the
    // root, after its last child.
    const auto end = text.rfind ("</");
    return text.substr (0, end) + children + text.substr (end);
}

inline std::string withRootAttribute (const std::string& text, const std::string& name, const std::string& value)
{
    const auto key = " " + name + "=\"";
    // The first match anywhere in the text is replaced, which is the root's attribute as long as
    // the root is the first tag carrying that name.
    const auto start = text.find (key);
    const auto valueStart = start + key.size();
    return text.substr (0, valueStart) + value + text.substr (text.find ('"', valueStart));
}

inline std::vector<StateCase> corruptStateCases (const juce::MemoryBlock& valid, int randomFlips = 10000)
{
    std::vector<StateCase> cases;
    const auto text = textOfState (valid);
    const auto add = [&cases] (std::string name, juce::MemoryBlock data, StateCase::Outcome outcome)
    {
        cases.push_back ({ std::move (name), std::move (data), outcome });
    };

    add ("empty", {}, StateCase::refused);

    // Sizes 1 to 8 all stop inside the 8-byte header, before any text.
    for (size_t size = 1; size <= 8; ++size)
        add (std::to_string (size) + " bytes", juce::MemoryBlock (valid.getData(), size), StateCase::refused);

    auto wrongMagic = valid;
    // Flipping the lowest bit of the first byte leaves the length and text intact, so only the
    // header check can refuse it.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x01;
    add ("wrong magic", wrongMagic, StateCase::refused);

    // The same text with length fields that disagree with it: zero, negative, shorter than the
    // text, or beyond the data; the outcomes fix which of these the loader must still take.
    add ("length 0", binaryXmlBytes (text, 0), StateCase::refused);
    add ("length -1", binaryXmlBytes (text, -1), StateCase::refused);
    add ("length INT_MAX", binaryXmlBytes (text, std::numeric_limits<std::int32_t>::max()), StateCase::accepted);
    add ("length short of the text", binaryXmlBytes (text, (std::int64_t) text.size() / 2), StateCase::refused);
    add ("length past the data", binaryXmlBytes (text, (std::int64_t) text.size() + 100), StateCase::accepted);

    // Every cut from the first text byte up to two bytes short of the whole blob: a 100-byte state
    // gives cuts of 9 to 97 bytes, 89 cases, each missing at least the terminator and the last
    // text byte.
    for (size_t size = 9; size < valid.getSize() - 1; ++size)
        add ("truncated to " + std::to_string (size), juce::MemoryBlock (valid.getData(), size), StateCase::either);

    add ("not XML", binaryXmlBytes ("presetName=Init; gain=4"), StateCase::refused);
    add ("foreign root", binaryXmlBytes ("<PROPERTIES><PARAM id=\"gain\" value=\"9\"/></PROPERTIES>"), StateCase::refused);
    add ("root in lower case", binaryXmlBytes ("<solvane presetName=\"x\"><PARAM id=\"gain\" value=\"9\"/></solvane>"),
         StateCase::accepted);

    // Text that ends inside a UTF-8 sequence: the 10-byte reproducer, then a longer one.
    const unsigned char cut[] = { 0x56, 0x43, 0x32, 0x21, 0x02, 0x00, 0x00, 0x00, 0x61, 0xf0 };
    // Added as raw bytes, not through binaryXmlBytes, so no terminating zero follows the last
    // byte.
    add ("ends inside a UTF-8 sequence", juce::MemoryBlock (cut, sizeof (cut)), StateCase::refused);
    add ("invalid UTF-8 in a name", binaryXmlBytes (withRootAttribute (text, "presetName", "\xc3\x28\xff")), StateCase::refused);
    add ("overlong UTF-8", binaryXmlBytes (withRootAttribute (text, "presetName", "\xc0\xaf")), StateCase::refused);

    const std::pair<const char*, const char*> parameterKinds[] = {
        { "trim", "a float" }, { "voice", "a choice" }, { "driftChan", "the int" }, { "pad", "a bool" },
    };

    // Each of the four ids meets all twelve values below, 48 cases, every one expected to be
    // accepted.
    for (const auto& [id, kind] : parameterKinds)
        for (const auto* value : { "nan", "inf", "-inf", "1e39", "-1e39", "abc", "", "1e9999999999", "-1e9999999999",
                                   "1e-9999999999", "0.5e0000000000000000000001", "12abc" })
            add (std::string ("value \"") + value + "\" on " + kind, binaryXmlBytes (withValue (text, id, value)),
                 StateCase::accepted);

    add ("duplicate ids, the second not a number",
         binaryXmlBytes (withChildren (text, "<PARAM id=\"gain\" value=\"nan\"/><PARAM id=\"voice\" value=\"77\"/>")),
         StateCase::accepted);
    // Unlike a duplicate PARAM, one tag holding the same attribute twice is expected to get the
    // whole state refused.
    add ("duplicate attribute", binaryXmlBytes (withChildren (text, "<PARAM id=\"meter\" value=\"0.0\" value=\"1.0\"/>")),
         StateCase::refused);
    add ("PARAM without id", binaryXmlBytes (withChildren (text, "<PARAM value=\"3\"/>")), StateCase::accepted);
    add ("PARAM without value", binaryXmlBytes (withChildren (text, "<PARAM id=\"future\"/>")), StateCase::accepted);
    add ("1 MB preset name",
         binaryXmlBytes (withRootAttribute (text, "presetName", std::string (1024 * 1024, 'n'))), StateCase::accepted);
    add ("user preset name leaving the folder",
         binaryXmlBytes (withRootAttribute (withRootAttribute (text, "presetName", "../../x"), "presetBank", "user")),
         StateCase::accepted);

    std::string deep;

    // 100000 opening tags, then as many closing ones: well-formed but 100000 levels deep, 700000
    // bytes of text.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    for (int i = 0; i < 100000; ++i)
        deep += "</a>";

    add ("deep nesting", binaryXmlBytes (withChildren (text, deep)), StateCase::refused);

    std::string huge = text;
    // The 50 MiB attribute sits on an extra child just inside the root, so the rest of the state
    // stays valid.
    huge.insert (huge.rfind ("</"), "<PAD x=\"" + std::string (50 * 1024 * 1024, 'x') + "\"/>");
    add ("50 MB", binaryXmlBytes (huge), StateCase::refused);

    // A fixed seed gives the same flips on every run, so a failing flip number can be rerun;
    // adding or reordering random() calls changes every case after it.
    std::mt19937 random (20240610u);

    for (int i = 0; i < randomFlips; ++i)
    {
        auto damaged = valid;
        auto* bytes = static_cast<unsigned char*> (damaged.getData());
        // One to four flips per case, since random() % 4 is 0 to 3; two flips can hit the same bit
        // and undo each other, leaving the valid state.
        const auto flips = 1 + (int) (random() % 4);

        for (int f = 0; f < flips; ++f)
            bytes[random() % damaged.getSize()] ^= (unsigned char) (1u << (random() % 8));

        add ("random flip " + std::to_string (i), damaged, StateCase::either);
    }

    return cases;
}
} // namespace solvane::test
