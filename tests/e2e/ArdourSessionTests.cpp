// SOLVANE.vst3 in Ardour 7 itself, headless: ardour7-lua makes a session on Ardour's dummy
// audio backend, whose inputs play -18 dBFS sines, with a mono track, a mono track with
// strict I/O and a stereo track, each monitoring its input with SOLVANE inserted. Ardour
// finds the plug-in as a user's Ardour does, through ~/.vst3 and the cache its VST3 scanner
// writes, all inside the test's temporary HOME. Each track's meter is read with SOLVANE
// processing and with its bypass on.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <thread>
#include <vector>

#ifndef SOLVANE_SANITIZER_BUILD
 #define SOLVANE_SANITIZER_BUILD 0
#endif

namespace
{
// Ardour's plug-in scanner, in Ardour's library folder.
const juce::File vst3Scanner ("/usr/lib/ardour7/ardour-vst3-scanner");

juce::File findInPath (const juce::String& program)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (program); file.existsAsFile())
            return file;

    return {};
}

struct Run
{
    bool finished = false;
    juce::uint32 exitCode = 0;
    juce::String output;
};

// Runs a program to its end, for at most a minute; one that takes longer is stopped.
Run run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    Run result;

    if (! process.start (arguments))
        return result;

    // Read while it runs, so a chatty program never stalls on a full pipe; a kill ends the read.
    std::thread reader ([&process, &result] { result.output = process.readAllProcessOutput(); });
    result.finished = process.waitForProcessToFinish (60000);

    if (! result.finished)
        process.kill();

    reader.join();
    result.exitCode = process.getExitCode();
    return result;
}

// Prints "LEVEL <track> <processed|bypassed> <peak of each channel in dBFS>" per case.
const char* sessionScript = R"lua(
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_device_name ("Sine Wave 1K, 1/3 Oct")
assert (create_session ("SESSION", "solvane", 48000), "no session")

local function track (name, inputs, strict)
  local t = Session:new_audio_track (inputs, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
  t:set_strict_io (strict)
  t:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
  local p = ARDOUR.LuaAPI.new_plugin (Session, "SOLVANE", ARDOUR.PluginType.VST3, "")
  assert (not p:isnil (), "SOLVANE not found")
  assert (t:add_processor_by_index (p, 0, nil, true) == 0, "SOLVANE not inserted")
  return { route = t, plugin = p }
end

local function bypassControl (p)
  local plugin = p:to_insert ():plugin (0)
  local control = 0
  for i = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_is_input (i) then
      if plugin:parameter_label (i) == "Bypass" then return control end
      control = control + 1
    end
  end
  assert (false, "no Bypass parameter")
end

local tracks = { mono = track ("mono", 1, false), strictMono = track ("strictMono", 1, true), stereo = track ("stereo", 2, false) }

for _, state in ipairs ({ "processed", "bypassed" }) do
  for _, t in pairs (tracks) do
    ARDOUR.LuaAPI.set_processor_param (t.plugin, bypassControl (t.plugin), state == "bypassed" and 1 or 0)
  end
  ARDOUR.LuaAPI.usleep (300000)
  for _, t in pairs (tracks) do t.route:peak_meter ():reset_max () end
  ARDOUR.LuaAPI.usleep (500000)
  for name, t in pairs (tracks) do
    local meter = t.route:peak_meter ()
    local line = "LEVEL " .. name .. " " .. state
    for c = 0, meter:input_streams ():n_audio () - 1 do
      line = line .. " " .. string.format ("%.2f", meter:meter_level (c, ARDOUR.MeterType.MeterMaxPeak))
    end
    print (line)
  end
end
)lua";

TEST (ArdourSession, MonoAndStereoTracksCarryTheirSignalThroughSolvane)
{
    const auto ardourLua = findInPath ("ardour7-lua");

    if (! ardourLua.existsAsFile())
        GTEST_SKIP() << "needs Ardour 7's ardour7-lua (scripts/setup installs the ardour package)";

    if (SOLVANE_SANITIZER_BUILD)
        GTEST_SKIP() << "a sanitizer build of SOLVANE.vst3 needs the sanitizer's runtime in its host, which Ardour lacks";

    ASSERT_TRUE (vst3Scanner.existsAsFile()) << "Ardour 7 without its VST3 scanner at " << vst3Scanner.getFullPathName();

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto bundle = home.getChildFile (".vst3/SOLVANE.vst3");
    ASSERT_TRUE (bundle.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File (SOLVANE_VST3_PATH).createSymbolicLink (bundle, true));

    const auto scan = run ({ "env", "LD_LIBRARY_PATH=" + vst3Scanner.getParentDirectory().getFullPathName(),
                             vst3Scanner.getFullPathName(), "-f", "-q", bundle.getFullPathName() });
    ASSERT_TRUE (scan.finished) << scan.output;
    ASSERT_EQ (scan.exitCode, 0u) << scan.output;

    // Ardour trusts a cache only when it is newer than the module, to the second; a module
    // built moments ago can share the cache's second.
    // Ardour keeps it in the user's cache folder, which the test environment holds apart from HOME.
    const auto cacheHome = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    const auto cacheFolder = juce::File::isAbsolutePath (cacheHome) ? juce::File (cacheHome) : home.getChildFile (".cache");
    const auto caches = cacheFolder.getChildFile ("ardour7/vst").findChildFiles (juce::File::findFiles, false, "*.v3i");
    ASSERT_EQ (caches.size(), 1) << scan.output;
    const auto module = bundle.getChildFile ("Contents/x86_64-linux/SOLVANE.so");
    caches[0].setLastModificationTime (juce::jmax (juce::Time::getCurrentTime(), module.getLastModificationTime())
                                       + juce::RelativeTime::seconds (2.0));

    const auto script = home.getChildFile ("solvane-session.lua");
    ASSERT_TRUE (script.replaceWithText (juce::String (sessionScript).replace ("SESSION", home.getChildFile ("session").getFullPathName())));

    const auto session = run ({ ardourLua.getFullPathName(), script.getFullPathName() });
    ASSERT_TRUE (session.finished) << session.output;
    std::map<juce::String, std::vector<float>> levels;

    for (const auto& line : juce::StringArray::fromLines (session.output))
        if (line.startsWith ("LEVEL "))
        {
            auto words = juce::StringArray::fromTokens (line, " ", {});
            for (int i = 3; i < words.size(); ++i)
                levels[words[1] + " " + words[2]].push_back (words[i].getFloatValue());
        }

    // After SOLVANE a mono track and a stereo track carry two channels, a mono track with
    // strict I/O one. Bypassed, SOLVANE passes the -18 dBFS input delayed; processing at its default
    // settings keeps the level near it. On the mono track both channels carry the track's
    // signal.
    const struct { const char* track; size_t channels; } expected[] = { { "mono", 2 }, { "strictMono", 1 }, { "stereo", 2 } };

    for (const auto& e : expected)
        for (const auto* state : { "processed", "bypassed" })
        {
            const auto& peaks = levels[juce::String (e.track) + " " + state];
            ASSERT_EQ (peaks.size(), e.channels) << e.track << " " << state << "\n" << session.output;

            const auto tolerance = juce::String (state) == "bypassed" ? 0.2f : 1.5f;

            for (const auto peak : peaks)
                EXPECT_NEAR (peak, -18.0f, tolerance) << e.track << " " << state;
        }
}
} // namespace
