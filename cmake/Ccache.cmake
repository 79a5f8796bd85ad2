# Every build on a developer machine or in CI goes through ccache when it is installed;
# JUCE's module sources dominate a clean build, and they never change.
find_program(SOLVANE_CCACHE ccache)

if(SOLVANE_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${SOLVANE_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${SOLVANE_CCACHE}")
endif()
