// The host state: its exact format, what a round trip keeps, and how the Platform reads
// what hosts hand it.
#include "PlatformFixture.h"

#include "processor/ParameterIds.h"

namespace solvane::test
{
namespace
{
// The parameter children in store order with their default plain values, written as the state
// writes them (4.0, not 4); tests edit single entries with replace, which needs this exact text.
const juce::String defaultParams =
    "<PARAM id=\"voice\" value=\"0.0\"/><PARAM id=\"character\" value=\"0.0\"/><PARAM id=\"gain\" value=\"4.0\"/>"
    "<PARAM id=\"trim\" value=\"0.0\"/><PARAM id=\"tilt\" value=\"0.0\"/><PARAM id=\"hpf\" value=\"0.0\"/>"
    "<PARAM id=\"hpfPos\" value=\"0.0\"/><PARAM id=\"micLine\" value=\"1.0\"/><PARAM id=\"micZ\" value=\"1.0\"/>"
    "<PARAM id=\"pad\" value=\"0.0\"/><PARAM id=\"phase\" value=\"0.0\"/><PARAM id=\"link\" value=\"0.0\"/>"
    "<PARAM id=\"group\" value=\"0.0\"/><PARAM id=\"meter\" value=\"1.0\"/><PARAM id=\"cal\" value=\"1.0\"/>"
    "<PARAM id=\"learnSrc\" value=\"0.0\"/><PARAM id=\"eqIn\" value=\"1.0\"/><PARAM id=\"eqPos\" value=\"1.0\"/>"
    "<PARAM id=\"lowGain\" value=\"0.0\"/><PARAM id=\"lowFreq\" value=\"1.0\"/><PARAM id=\"midGain\" value=\"0.0\"/>"
    "<PARAM id=\"midFreq\" value=\"2.0\"/><PARAM id=\"highGain\" value=\"0.0\"/><PARAM id=\"highFreq\" value=\"1.0\"/>"
    "<PARAM id=\"autoLevel\" value=\"1.0\"/><PARAM id=\"stereoMode\" value=\"0.0\"/><PARAM id=\"delta\" value=\"0.0\"/>"
    "<PARAM id=\"clip\" value=\"1.0\"/><PARAM id=\"output\" value=\"0.0\"/><PARAM id=\"mix\" value=\"100.0\"/>"
    "<PARAM id=\"drift\" value=\"3.0\"/><PARAM id=\"driftChan\" value=\"1.0\"/><PARAM id=\"driftAuto\" value=\"1.0\"/>"
    "<PARAM id=\"noise\" value=\"0.0\"/><PARAM id=\"os\" value=\"1.0\"/><PARAM id=\"bypass\" value=\"0.0\"/>";

// A state of the product's own form with the given root attributes and children.
juce::MemoryBlock stateWith (const juce::String& rootAttributes, const juce::String& children = defaultParams)
{
    // Attributes go in verbatim, so each needs a leading space; the result carries stateVersion 1
    // and an empty MIDI element after the children.
    return binaryXml ("<SOLVANE stateVersion=\"1\"" + rootAttributes + ">" + children + "<MIDI/></SOLVANE>");
}
} // namespace

TEST_F (PlatformFixture, HostStateIsByteForByteTheProductsFormat)
{
    // driftChan is set to its default, so the parameter text must still equal the defaults and
    // only the scale shows up, as uiSize="1.5".
    setPlain ("driftChan", 1.0f);
    platform().setUiScale (1.5f);

    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SOLVANE stateVersion=\"1\" presetName=\"Init\""
                              " presetBank=\"factory\" uiSize=\"1.5\">"
                            + defaultParams + "<MIDI/></SOLVANE>";

    // Magic number and text length, both little-endian, the one-line text, a zero byte.
    juce::MemoryOutputStream golden;
    // writeInt writes four bytes little-endian; the length counts the UTF-8 bytes of the text and
    // leaves out the trailing zero byte.
    golden.writeInt (0x21324356);
    golden.writeInt ((int) text.getNumBytesAsUTF8());
    golden << text;
    golden.writeByte (0);

    const auto blob = state();
    EXPECT_EQ (xmlOf (blob), text);
    // Byte-for-byte equality means any change in attribute order, spacing or number text fails
    // here.
    EXPECT_TRUE (blob == golden.getMemoryBlock());
}

TEST_F (PlatformFixture, RoundTripKeepsValuesIdentityScaleAndStartsOnSlotAWithNoHistory)
{
    // Values away from the defaults, fractional ones among them, so a round trip that fell back to
    // defaults or rounded would show.
    const std::pair<const char*, float> values[] = { { "voice", 2.0f }, { "gain", 7.0f }, { "trim", -2.5f },
                                                     { "lowGain", 4.5f }, { "pad", 1.0f }, { "driftChan", 17.0f },
                                                     { "os", 2.0f }, { "mix", 62.5f } };

    for (const auto& [id, value] : values)
        turn (id, value);

    platform().setIdentity ({ "Vocal Air", 1, 0 }, false);
    platform().setUiScale (1.25f);
    // Slot B is selected and history exists when saving, to show that neither travels in the
    // state.
    platform().selectSlot (1);
    ASSERT_EQ (platform().currentSlot(), 1);
    ASSERT_TRUE (platform().canUndo());

    const auto saved = state();
    EXPECT_TRUE (xmlOf (saved).contains ("<MIDI/>"));

    auto other = std::make_unique<SolvaneProcessor>();
    ASSERT_TRUE (other->platform.setState (saved.getData(), (int) saved.getSize()));

    for (const auto& [id, value] : values)
    {
        auto* p = other->parameters.getParameter (id);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), value) << id;
    }

    EXPECT_EQ (other->platform.currentIdentity(), (vandrel::Platform::Identity { "Vocal Air", 1, 0 }));
    EXPECT_FLOAT_EQ (other->platform.uiScale.load(), 1.25f);
    EXPECT_FALSE (other->platform.canUndo());

    juce::MemoryBlock again;
    other->getStateInformation (again);
    // The second instance writes the same text it read, so a round trip adds and drops nothing.
    EXPECT_EQ (xmlOf (again), xmlOf (saved));

    // The same instance restored: slot A, no history, the slots emptied.
    ASSERT_TRUE (restore (saved));
    EXPECT_EQ (platform().currentSlot(), 0);
    EXPECT_FALSE (platform().canUndo());
    EXPECT_EQ (platform().copyLabel(), juce::String (juce::CharPointer_UTF8 ("A \xe2\x86\x92 B")));
}

TEST_F (PlatformFixture, StoredValueTextsComeBackUntilTheParameterMoves)
{
    // The texts carry more digits than a float keeps: 7.000000000001 reads as 7.0f, yet the saved
    // state repeats the text as given.
    auto children = defaultParams.replace ("<PARAM id=\"trim\" value=\"0.0\"/>", "<PARAM id=\"trim\" value=\"-2.50000000000012\"/>")
                        .replace ("<PARAM id=\"gain\" value=\"4.0\"/>", "<PARAM id=\"gain\" value=\"7.000000000001\"/>");
    ASSERT_TRUE (restore (stateWith (" presetName=\"x\"", children)));
    EXPECT_EQ (plain ("gain"), 7.0f);

    auto text = xmlOf (state());
    EXPECT_TRUE (text.contains ("<PARAM id=\"trim\" value=\"-2.50000000000012\"/>")) << text;
    EXPECT_TRUE (text.contains ("<PARAM id=\"gain\" value=\"7.000000000001\"/>")) << text;

    // Moving trim rewrites only its text; gain's stored text survives because gain did not move.
    setPlain ("trim", -1.0f);
    text = xmlOf (state());
    EXPECT_TRUE (text.contains ("<PARAM id=\"trim\" value=\"-1.0\"/>")) << text;
    EXPECT_TRUE (text.contains ("<PARAM id=\"gain\" value=\"7.000000000001\"/>")) << text;
}

TEST_F (PlatformFixture, UnknownParametersTravelAfterTheKnownOnesUntilTheNextAcceptedState)
{
    // Two unknown PARAM ids, one differing from gain only in case, and a non-PARAM child; the
    // unknown PARAMs come back verbatim, extra attribute included, after bypass and before MIDI,
    // while OTHER is dropped.
    const juce::String strangers = "<PARAM id=\"future\" value=\"0.25\" unit=\"dB\"/><OTHER id=\"x\"/>"
                                   "<PARAM id=\"Gain\" value=\"9\"/>";
    ASSERT_TRUE (restore (stateWith ("", defaultParams + strangers)));
    EXPECT_EQ (plain ("gain"), 4.0f) << "ids are case-sensitive";

    // Saved twice to show the unknown children survive more than one save.
    for (int i = 0; i < 2; ++i)
    {
        const auto text = xmlOf (state());
        EXPECT_TRUE (text.contains ("<PARAM id=\"bypass\" value=\"0.0\"/><PARAM id=\"future\" value=\"0.25\" unit=\"dB\"/>"
                                    "<PARAM id=\"Gain\" value=\"9\"/><MIDI/>")) << text;
        EXPECT_FALSE (text.contains ("OTHER"));
    }

    ASSERT_TRUE (restore (stateWith ("")));
    EXPECT_FALSE (xmlOf (state()).contains ("future"));
}

TEST_F (PlatformFixture, WindowScaleFromTheState)
{
    const struct
    {
        const char* attribute;
        float expected;
    } cases[] = {
        { "", 1.5f },                    // absent: the stored scale stays
        { " uiSize=\"5\"", 2.0f },
        { " uiSize=\"0.1\"", 0.75f },
        { " uiSize=\"-1\"", 1.5f },
        { " uiSize=\"nan\"", 1.5f },
        { " uiSize=\"1.3\"", 1.3f },
    };

    // A missing, negative or unreadable scale leaves the earlier 1.5; values outside the range are
    // clamped, 5 to 2.0 and 0.1 to 0.75, and 1.3 inside it is kept.
    for (const auto& c : cases)
    {
        // Reset before each case so an absent or refused value is seen to keep 1.5.
        platform().setUiScale (1.5f);
        ASSERT_TRUE (restore (stateWith (c.attribute))) << c.attribute;
        EXPECT_FLOAT_EQ (platform().uiScale.load(), c.expected) << c.attribute;
    }

    // A scale of zero leaves uiSize out of the written state.
    platform().setUiScale (0.0f);
    EXPECT_FALSE (xmlOf (state()).contains ("uiSize"));
}

TEST_F (PlatformFixture, RootTagIsReadIgnoringCaseAndAnyOtherIsRefused)
{
    setPlain ("gain", 2.0f);
    const auto before = state();

    // Near misses of the root name and a foreign root are refused, and a refused state changes
    // nothing, byte for byte.
    for (const auto* root : { "SOLVANEX", "PROPERTIES", "SOLVAN" })
    {
        const auto blob = binaryXml (juce::String ("<") + root + " presetName=\"x\"><PARAM id=\"gain\" value=\"9\"/></" + root + ">");
        EXPECT_FALSE (restore (blob)) << root;
        EXPECT_TRUE (state() == before) << root;
    }

    // The lower-case root is accepted even without stateVersion or MIDI; the state written
    // afterwards uses the upper-case root with stateVersion 1, and the store's tree keeps the type
    // SOLVANE.
    ASSERT_TRUE (restore (binaryXml ("<solvane presetName=\"lower\"><PARAM id=\"gain\" value=\"9\"/></solvane>")));
    EXPECT_EQ (plain ("gain"), 9.0f);
    EXPECT_EQ (platform().currentName(), "lower");
    EXPECT_TRUE (xmlOf (state()).contains ("<SOLVANE stateVersion=\"1\" presetName=\"lower\""));
    EXPECT_EQ (processor->parameters.state.getType().toString(), "SOLVANE");
}

TEST_F (PlatformFixture, IdentityDefaultsAndBanks)
{
    const struct
    {
        const char* attributes;
        const char* name;
        int bank;
    } cases[] = {
        { "", "Init", 0 },
        { " presetName=\"Warm\" presetBank=\"user\"", "Warm", 1 },
        { " presetName=\"Warm\" presetBank=\"file\"", "Warm", 2 },
        { " presetName=\"Warm\" presetBank=\"User\"", "Warm", 0 },
        { " presetName=\"Vocal Glow\" presetBank=\"factory\"", "Vocal Glow", 0 },
    };

    // No name gives Init in bank 0; bank texts user and file give 1 and 2, and any other text, a
    // case difference included, gives 0. Each case checks the host program against programIndexFor
    // for the same name and bank.
    for (const auto& c : cases)
    {
        ASSERT_TRUE (restore (stateWith (c.attributes)));
        EXPECT_EQ (platform().currentName(), c.name) << c.attributes;
        EXPECT_EQ (platform().currentBank(), c.bank) << c.attributes;
        EXPECT_EQ (platform().getCurrentProgram(), vandrel::Platform::programIndexFor ({ c.name, c.bank, 0 }));
    }

    // The last case left the factory preset Vocal Glow loaded, whose program index is above zero.
    EXPECT_GT (platform().getCurrentProgram(), 0) << "a factory preset is its host program";
}

TEST_F (PlatformFixture, ValuesAreCleanedBeforeTheStoreSeesThem)
{
    // A value that is not a finite float gives the default, one beyond the range the end,
    // and of two children with one id the first counts.
    setPlain ("trim", 5.0f);
    setPlain ("lowGain", 3.0f);
    setPlain ("midGain", 3.0f);
    setPlain ("voice", 2.0f);
    // trim nan and gain -inf give the defaults 0 and 4; midGain 1e39 is beyond any finite float
    // and also gives its default 0; lowGain 100 lies above the range and gives its top, 15; of
    // three voice children the first, 1, wins.
    const auto children = defaultParams.replace ("<PARAM id=\"trim\" value=\"0.0\"/>", "<PARAM id=\"trim\" value=\"nan\"/>")
                              .replace ("<PARAM id=\"lowGain\" value=\"0.0\"/>", "<PARAM id=\"lowGain\" value=\"100\"/>")
                              .replace ("<PARAM id=\"midGain\" value=\"0.0\"/>", "<PARAM id=\"midGain\" value=\"1e39\"/>")
                              .replace ("<PARAM id=\"gain\" value=\"4.0\"/>", "<PARAM id=\"gain\" value=\"-inf\"/>")
                              .replace ("<PARAM id=\"voice\" value=\"0.0\"/>", "<PARAM id=\"voice\" value=\"1\"/>")
                        + "<PARAM id=\"voice\" value=\"nan\"/><PARAM id=\"voice\" value=\"2\"/>";
    ASSERT_TRUE (restore (stateWith ("", children)));

    EXPECT_EQ (plain ("trim"), 0.0f);
    EXPECT_EQ (plain ("lowGain"), 15.0f);
    EXPECT_EQ (plain ("midGain"), 0.0f);
    EXPECT_EQ (plain ("gain"), 4.0f);
    EXPECT_EQ (plain ("voice"), 1.0f);

    // The store's tree holds one child per parameter, with the value the parameter has.
    int voices = 0;

    // Counts voice children to show the later duplicates never reach the store's tree.
    for (const auto& child : processor->parameters.state)
        if (child["id"].toString() == "voice")
            ++voices;

    EXPECT_EQ (voices, 1);
    EXPECT_EQ ((float) processor->parameters.state.getChildWithProperty ("id", "voice")["value"], 1.0f);
}

TEST_F (PlatformFixture, ParametersTheHostSetMeanwhileEndWhereTheStatePutsThem)
{
    const auto saved = state();
    // The normalised value of every parameter before the changes, for comparison after the
    // restore.
    std::vector<float> before;

    for (auto* p : processor->getParameters())
        before.push_back (p->getValue());

    // Values set behind the store's back, as the CLAP wrapper and JUCE's VST3 client do:
    // the parameter moves, the store has not heard of it yet.
    const auto setBehindTheStore = [this] (const juce::String& id, float normalised)
    {
        // Taken as the base class so setValue can be called directly; the parameter changes
        // without the store being told.
        juce::AudioProcessorParameter& p = parameter (id);
        p.setValue (normalised);
    };

    // pad and voice move away from the saved values; clip is first set through the store to 0 and
    // then moved behind it, so store and parameter disagree.
    setBehindTheStore ("pad", 0.886f);
    setBehindTheStore ("voice", 1.0f);
    setPlain ("clip", 0.0f);
    setBehindTheStore ("clip", 0.498f);

    // The restore must move every parameter back, even those whose store entry never left the
    // saved value.
    ASSERT_TRUE (restore (saved));

    for (int i = 0; i < processor->getParameters().size(); ++i)
        EXPECT_NEAR (processor->getParameters()[i]->getValue(), before[(size_t) i], 1.0e-6) << i;

    EXPECT_TRUE (state() == saved);
}
} // namespace solvane::test
