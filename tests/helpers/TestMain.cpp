// The one main() of every test program: a throw-away HOME, so no test ever reads or
// writes the real user's files, and JUCE's GUI and message manager for the whole run.
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    solvane::test::TemporaryHome home;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    return result;
}
