# A second JUCE library, for programs that host plug-ins (the test host and the
# end-to-end tests): the module options differ from the plug-in's, so it cannot be shared.
add_library(solvane_juce_host STATIC)

target_link_libraries(solvane_juce_host
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(solvane_juce_host
    PUBLIC
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1)

set_target_properties(solvane_juce_host PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Users see the modules' headers and definitions, without compiling the modules again.
target_include_directories(solvane_juce_host INTERFACE
    $<TARGET_PROPERTY:solvane_juce_host,INCLUDE_DIRECTORIES>)
target_compile_definitions(solvane_juce_host INTERFACE
    $<TARGET_PROPERTY:solvane_juce_host,COMPILE_DEFINITIONS>)
