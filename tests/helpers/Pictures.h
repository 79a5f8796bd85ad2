#pragma once

// Pictures that the disabled picture tests write for a person to look at, into
// $SOLVANE_PICTURES_DIR (default: the temporary folder the program was started with).
#include "TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <iostream>

namespace solvane::test
{
inline juce::File picturesFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("SOLVANE_PICTURES_DIR", {});
    auto folder = path.isNotEmpty() ? juce::File (path) : juce::File (juce::String (outerTemporaryFolder()));
    folder.createDirectory();
    return folder;
}

inline void writePicture (const juce::Image& image, const juce::String& name, float scale)
{
    const auto file = picturesFolder().getChildFile (name + "-" + juce::String ((int) scale) + "x.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    std::cout << "wrote " << file.getFullPathName() << std::endl;
}
} // namespace solvane::test
