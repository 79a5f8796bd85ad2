# Debian's JUCE 7.0.5 has one template constructor in juce_AudioPluginInstance.h that
# recent clang rejects even though nothing uses it (it forwards a C array to an
# AudioProcessor constructor that does not exist). For a clang build we copy the modules
# into the build folder, drop that constructor and point find_package(JUCE) at the copy.
# The copy is made at configure time and never committed; g++ builds use Debian's files.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
endif()

set(solvane_juce_system_config "/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5")
set(solvane_juce_system_modules "/usr/share/juce/modules")
set(solvane_juce_copy "${CMAKE_BINARY_DIR}/juce-for-clang")
set(solvane_juce_header "juce_audio_processors/processors/juce_AudioPluginInstance.h")
set(solvane_juce_rejected
    "    template <size_t numLayouts>\n    AudioPluginInstance (const short channelLayoutList[numLayouts][2]) : AudioProcessor (channelLayoutList) {}\n")

if(NOT EXISTS "${solvane_juce_system_config}/JUCEConfig.cmake")
    message(FATAL_ERROR "Debian's JUCE 7.0.5 (juce-modules-source) is not installed")
endif()

if(NOT EXISTS "${solvane_juce_copy}/stamp")
    file(REMOVE_RECURSE "${solvane_juce_copy}")
    file(COPY "${solvane_juce_system_modules}/" DESTINATION "${solvane_juce_copy}/modules")
    file(COPY "${solvane_juce_system_config}/" DESTINATION "${solvane_juce_copy}/cmake")

    file(READ "${solvane_juce_copy}/modules/${solvane_juce_header}" header)
    string(FIND "${header}" "${solvane_juce_rejected}" found)

    if(found EQUAL -1)
        message(FATAL_ERROR "The JUCE constructor that clang rejects was not found in ${solvane_juce_header}")
    endif()

    string(REPLACE "${solvane_juce_rejected}" "" header "${header}")
    file(WRITE "${solvane_juce_copy}/modules/${solvane_juce_header}" "${header}")

    file(READ "${solvane_juce_copy}/cmake/JUCEConfig.cmake" config)
    string(REPLACE "${solvane_juce_system_modules}" "${solvane_juce_copy}/modules" config "${config}")
    string(REPLACE "${solvane_juce_system_config}" "${solvane_juce_copy}/cmake" config "${config}")
    file(WRITE "${solvane_juce_copy}/cmake/JUCEConfig.cmake" "${config}")

    file(WRITE "${solvane_juce_copy}/stamp" "")
endif()

set(JUCE_DIR "${solvane_juce_copy}/cmake" CACHE PATH "JUCE's package folder" FORCE)
