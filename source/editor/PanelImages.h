#pragma once

#include "PanelComposition.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// The panel's layout document and images: where every knob, lamp, the VU needle and the
// read-outs sit, and the image strips drawn there (the readers of the document's arrays are in
// PanelComposition.h). Everything comes from the embedded asset
// collection; nothing is read from disk. Message thread only, apart from the one-time
// construction of the two process-wide objects.
namespace vandrel::ui
{
// The parsed "ui_layout.json", one for the whole process, parsed on first use.
const juce::var& layoutJson();

// Parses the embedded layout document; a void var when it is missing or not valid JSON.
juce::var parseLayoutResource();

// An embedded asset by its file name ("gain_2x.png"), or null with size 0.
const char* resourceByFileName (const juce::String& fileName, int& size);

// Every image ever asked for, by file name; names without a decodable resource map to a null
// image, so a miss is never searched for again.
std::map<juce::String, juce::Image>& imageCache();

// name + "_2x." + extension or name + "_1x." + extension from the cache, decoded on the first
// request. A null image when the resource is missing or cannot be decoded.
juce::Image partImage (const juce::String& name, const juce::String& extension, bool use2x);

// The file name partImage looks up.
juce::String partFileName (const juce::String& name, const juce::String& extension, bool use2x);

// Decodes the named images that the cache does not hold yet side by side on a few threads,
// largest first, and adds them to the cache as partImage would. A window's first picture
// needs dozens of image strips at once; one after another they keep the window blank several
// times as long.
void decodePartImages (const juce::StringArray& fileNames);

// Bytes of pixel memory the cache holds in decoded images.
juce::int64 decodedImageBytes();

// Empties the process-wide panel image cache; the last processor calls it as it goes.
void clearImageCache();
} // namespace vandrel::ui
