// solvane_assetgen: draws the panel art and writes every embedded asset into one folder.
//
//   solvane_assetgen --resources <dir> --fonts <dir> --out <dir> [--sheet <dir>]
//
// --resources holds the hand-written layout document and logos, --fonts the Barlow npm
// packages. The same inputs always give the same bytes: nothing depends on time, locale,
// thread timing or random state.

#include "ContactSheet.h"
#include "Fonts.h"
#include "ImageTools.h"
#include "KnobArt.h"
#include "Layout.h"
#include "PanelArt.h"

#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace
{
// Logo files are copied unchanged into the output folder.
const char* const logoNames[] = {
    "monogram-cream.svg", "monogram-dark.svg", "tarn-horizontal-reversed.svg", "wordmark-cream.svg", "wordmark-dark.svg"
};

juce::String argument (const juce::StringArray& args, const juce::String& name)
{
    // Returns the word after the flag, or an empty string when the flag is absent or is the last
    // argument.
    const auto index = args.indexOf (name);
    return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
}

juce::String fileName (const juce::String& part, const juce::String& suffix, float scale)
{
    // Scales above 1.5 are named 2x: ("gain", "_shadow", 2) gives gain_shadow_2x.png.
    return part + suffix + (scale > 1.5f ? "_2x.png" : "_1x.png");
}

int fail (const juce::String& message)
{
    std::cerr << "solvane_assetgen: " << message << std::endl;
    return 1;
}

struct KnobOutput
{
    juce::Image strip, shadow;
};
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const juce::File resources (argument (args, "--resources"));
    const juce::File fontFolder (argument (args, "--fonts"));
    const juce::File out (argument (args, "--out"));
    const auto sheetPath = argument (args, "--sheet");

    // An empty path means that flag was not given.
    if (resources.getFullPathName().isEmpty() || fontFolder.getFullPathName().isEmpty() || out.getFullPathName().isEmpty())
        return fail ("usage: solvane_assetgen --resources <dir> --fonts <dir> --out <dir> [--sheet <dir>]");

    assetgen::Fonts fonts;

    if (! fonts.load (fontFolder))
        return fail ("font missing: " + fonts.missing + " (run scripts/setup)");

    const auto layoutFile = resources.getChildFile ("ui_layout.json");
    const auto layout = assetgen::Layout::load (layoutFile);

    if (layout.parts.empty())
        return fail ("no parts in " + layoutFile.getFullPathName());

    if (! out.createDirectory())
        return fail ("cannot create " + out.getFullPathName());

    // Atomic because the knob workers and this thread both clear it; a failure is recorded and the
    // run carries on.
    std::atomic<bool> ok { true };
    std::mutex outputLock;
    // Kept for the contact sheets, by scale: [0] 1x, [1] 2x.
    std::map<juce::String, juce::Image> strips[2], shadows[2];

    // Shared by every thread; each call writes a different file.
    auto write = [&] (const juce::Image& image, const juce::String& name)
    {
        if (! assetgen::writePng (image, out.getChildFile (name)))
        {
            std::cerr << "solvane_assetgen: cannot write " << name << std::endl;
            ok = false;
        }
    };

    // Knobs have no text, so their strips render on worker threads while this thread draws
    // the photograph; each file is independent, so thread timing cannot change a byte.
    std::vector<std::pair<const assetgen::Part*, float>> knobJobs;

    // One job per knob and scale, with 2x queued before 1x.
    for (auto* knob : layout.knobs())
        for (auto scale : { 2.0f, 1.0f })
            knobJobs.emplace_back (knob, scale);

    std::atomic<size_t> nextJob { 0 };
    auto knobWorker = [&]
    {
        // Atomic post-increment hands each job index to exactly one worker; a worker stops once
        // the index passes the end of the list.
        for (auto job = nextJob++; job < knobJobs.size(); job = nextJob++)
        {
            const auto& [part, scale] = knobJobs[job];
            const assetgen::KnobArt art (*part, scale);
            const auto strip = art.strip();
            const auto shadow = art.shadow();
            write (strip, fileName (part->name, "", scale));
            write (shadow, fileName (part->name, "_shadow", scale));

            {
                // The maps are also filled by the lamp loop on this thread, so every insert
                // happens under the lock.
                const std::lock_guard<std::mutex> lock (outputLock);
                strips[scale > 1.5f][part->name] = strip;
                shadows[scale > 1.5f][part->name] = shadow;
            }
        }
    };

    // Leaves this thread free for the panel. A hardware_concurrency of 0 or 1 still gets one
    // worker, and more than nine cores are capped at eight.
    const auto workers = juce::jlimit (1, 8, (int) std::thread::hardware_concurrency() - 1);
    std::vector<std::thread> threads;

    for (int i = 0; i < workers; ++i)
        threads.emplace_back (knobWorker);

    const assetgen::PanelArt panel (layout, fonts, resources);

    for (auto scale : { 1.0f, 2.0f })
    {
        // The ungraded base is kept alongside the graded photo because lampStrip takes both.
        const auto base = panel.renderBase (scale);
        auto photo = base.createCopy();
        panel.grade (photo, {}, scale);

        if (! assetgen::writeJpeg (photo, out.getChildFile (scale > 1.5f ? "bg_2x.jpg" : "bg_1x.jpg"), 0.93f))
            ok = false;

        for (auto* lamp : layout.lamps())
        {
            const auto strip = panel.lampStrip (*lamp, base, photo, scale);
            write (strip, fileName (lamp->name, "", scale));

            {
                const std::lock_guard<std::mutex> lock (outputLock);
                strips[scale > 1.5f][lamp->name] = strip;
            }
        }
    }

    // Joined before the maps are read for the sheets and before the thread objects are destroyed.
    for (auto& thread : threads)
        thread.join();

    // The hand-written resources travel with the art, so the plug-in embeds one folder.
    for (auto name : { "ui_layout.json" })
        if (! resources.getChildFile (name).copyFileTo (out.getChildFile (name)))
            ok = false;

    for (auto* name : logoNames)
        if (! resources.getChildFile (name).copyFileTo (out.getChildFile (name)))
        {
            std::cerr << "solvane_assetgen: cannot copy " << name << std::endl;
            ok = false;
        }

    if (sheetPath.isNotEmpty())
    {
        const juce::File sheets (sheetPath);
        sheets.createDirectory();

        for (const auto scale : { 1.0f, 2.0f })
        {
            // The panel sheet is built from the output folder, so it runs only after every asset
            // has been written.
            const auto sheet = assetgen::ContactSheet::panel (layout, fonts, out, scale);
            const auto panelName = scale > 1.5f ? "panel-all-lamps-lit-2x.png" : "panel-all-lamps-lit.png";

            if (sheet.isNull() || ! assetgen::writePng (sheet, sheets.getChildFile (panelName)))
                ok = false;
        }

        // The knob sheet uses the 2x strips and shadows.
        if (! assetgen::writePng (assetgen::ContactSheet::knobs (layout, fonts, 2.0f, strips[1], shadows[1]),
                                  sheets.getChildFile ("knobs-frames-0-64-127.png")))
            ok = false;
    }

    // Any failed write or copy makes the exit code 1.
    return ok ? 0 : 1;
}
