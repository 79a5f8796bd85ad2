#include "PanelImages.h"

#include "uikit/EmbeddedResources.h"

#include <algorithm>
#include <atomic>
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
// Any thread: the decoders keep their state per call.
juce::Image decodeResource (const char* data, int size)
{
    // The decoders recognise PNG and JPEG from the bytes, not from the name.
    return data != nullptr && size > 4 ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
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
    struct Job
    {
        juce::String fileName;
        const char* data = nullptr;
        int size = 0;
        juce::Image image;
    };

    auto& cache = imageCache();
    std::vector<Job> jobs;

    for (const auto& fileName : fileNames)
    {
        const auto alreadyListed = std::any_of (jobs.begin(), jobs.end(), [&] (const Job& job) { return job.fileName == fileName; });

        if (! alreadyListed && cache.find (fileName) == cache.end())
        {
            Job job { fileName };
            job.data = resourceByFileName (fileName, job.size);
            jobs.push_back (job);
        }
    }

    // The largest first, so that no thread starts a long strip when the others are done.
    std::sort (jobs.begin(), jobs.end(), [] (const Job& a, const Job& b) { return a.size > b.size; });

    std::atomic<size_t> next { 0 };
    const auto work = [&jobs, &next]
    {
        for (auto i = next++; i < jobs.size(); i = next++)
            jobs[i].image = decodeResource (jobs[i].data, jobs[i].size);
    };

    const auto cores = (size_t) std::max (1u, std::thread::hardware_concurrency());
    const auto helpers = std::min ({ cores, (size_t) 4, jobs.size() }) - (jobs.empty() ? 0 : 1);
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

    for (auto& job : jobs)
        cache.emplace (job.fileName, job.image);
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
