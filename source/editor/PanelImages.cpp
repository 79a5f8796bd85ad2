#include "PanelImages.h"

#include "SegmentedPng.h"
#include "uikit/EmbeddedResources.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace vandrel::ui
{
const char* resourceByFileName (const juce::String& fileName, int& size)
{
    for (int i = 0; i < tarn::assetResourceCount; ++i)
        if (fileName == juce::String (tarn::assetFileNames[i]))
            return tarn::assetResource (tarn::assetIdentifiers[i], size);

    size = 0;
    return nullptr;
}

juce::var parseLayoutResource()
{
    int size = 0;
    const auto* data = resourceByFileName ("ui_layout.json", size);
    const auto text = data != nullptr && size > 0 ? juce::String::fromUTF8 (data, size) : juce::String();
    return juce::JSON::parse (text);
}

const juce::var& layoutJson()
{
    static const juce::var document = parseLayoutResource();
    return document;
}

std::map<juce::String, juce::Image>& imageCache()
{
    static std::map<juce::String, juce::Image> cache;
    return cache;
}

namespace
{
// A window's first picture decodes its images on this many threads at most, the calling one
// included: the user waits for nothing else.
constexpr size_t maximumDecodingThreads = 8;

// Any thread: the decoders keep their state per call.
juce::Image decodeResource (const char* data, int size)
{
    if (data == nullptr || size <= 4)
        return {};

    if (const SegmentedPng png (data, (size_t) size); png.isReadable())
        if (auto image = png.decode(); image.isValid())
            return image;

    // The decoders recognise PNG and JPEG from the bytes, not from the name.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
} // namespace

juce::String partFileName (const juce::String& name, const juce::String& extension, bool use2x)
{
    return name + (use2x ? "_2x." : "_1x.") + extension;
}

juce::Image partImage (const juce::String& name, const juce::String& extension, bool use2x)
{
    const auto fileName = partFileName (name, extension, use2x);
    auto& cache = imageCache();

    if (const auto found = cache.find (fileName); found != cache.end())
        return found->second;

    int size = 0;
    const auto* data = resourceByFileName (fileName, size);
    const auto image = decodeResource (data, size);
    cache.emplace (fileName, image);
    return image;
}

void decodePartImages (const juce::StringArray& fileNames)
{
    struct Part
    {
        juce::String fileName;
        const char* data = nullptr;
        int size = 0;
        std::unique_ptr<SegmentedPng> png;
        juce::Image image;
        std::unique_ptr<juce::Image::BitmapData> pixels;
        std::atomic<bool> failed { false };
    };

    // One segment of a PNG, or a whole image that cannot be split (-1).
    struct Job
    {
        Part* part = nullptr;
        int segment = -1;
        size_t cost = 0;
    };

    auto& cache = imageCache();
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<Job> jobs;

    for (const auto& fileName : fileNames)
    {
        const auto alreadyListed = std::any_of (parts.begin(), parts.end(), [&] (const auto& part) { return part->fileName == fileName; });

        if (alreadyListed || cache.find (fileName) != cache.end())
            continue;

        auto part = std::make_unique<Part>();
        part->fileName = fileName;
        part->data = resourceByFileName (fileName, part->size);

        if (part->data != nullptr && part->size > 4)
        {
            part->png = std::make_unique<SegmentedPng> (part->data, (size_t) part->size);
            part->image = part->png->createImage();
        }

        if (part->image.isValid())
        {
            part->pixels = std::make_unique<juce::Image::BitmapData> (part->image, juce::Image::BitmapData::writeOnly);

            for (int segment = 0; segment < part->png->getNumSegments(); ++segment)
                jobs.push_back ({ part.get(), segment, part->png->getSegmentBytes (segment) });
        }
        else
        {
            jobs.push_back ({ part.get(), -1, std::numeric_limits<size_t>::max() });
        }

        parts.push_back (std::move (part));
    }

    // What cannot be split goes first, then the largest segments, so that no thread starts a
    // long piece of work when the others are done.
    std::stable_sort (jobs.begin(), jobs.end(), [] (const Job& a, const Job& b) { return a.cost > b.cost; });

    std::atomic<size_t> next { 0 };
    const auto work = [&jobs, &next]
    {
        for (auto i = next++; i < jobs.size(); i = next++)
        {
            auto& job = jobs[i];

            if (job.segment < 0)
                job.part->image = decodeResource (job.part->data, job.part->size);
            else if (! job.part->png->decodeSegment (job.segment, *job.part->pixels))
                job.part->failed = true;
        }
    };

    const auto cores = (size_t) std::max (1u, std::thread::hardware_concurrency());
    const auto helpers = std::min ({ cores, maximumDecodingThreads, jobs.size() }) - (jobs.empty() ? 0 : 1);
    std::vector<std::thread> threads;

    for (size_t i = 0; i < helpers; ++i)
    {
        // Without a thread the calling one does the rest: slower, never less.
        try
        {
            threads.emplace_back (work);
        }
        catch (const std::system_error&)
        {
            break;
        }
    }

    work();

    for (auto& thread : threads)
        thread.join();

    for (auto& part : parts)
    {
        part->pixels.reset();

        // Damaged data the fast reader refused: JUCE's reader has the last word.
        if (part->failed)
            part->image = juce::ImageFileFormat::loadFrom (part->data, (size_t) part->size);

        cache.emplace (part->fileName, part->image);
    }
}

juce::int64 decodedImageBytes()
{
    juce::int64 total = 0;

    for (const auto& entry : imageCache())
    {
        if (entry.second.isNull())
            continue;

        const juce::Image::BitmapData pixels (entry.second, juce::Image::BitmapData::readOnly);
        total += (juce::int64) pixels.lineStride * pixels.height;
    }

    return total;
}

void clearImageCache()
{
    imageCache().clear();
}
} // namespace vandrel::ui
