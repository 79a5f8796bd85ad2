# Helpers for targets that use the plug-in's shared code (the processor, the engine,
# the framework, the UI and the JUCE modules, compiled once).

# Gives a target the shared code's headers and definitions and links it.
function(solvane_link_shared_code target)
    target_link_libraries(${target} PRIVATE SOLVANE)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:SOLVANE,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:SOLVANE,COMPILE_DEFINITIONS>)
    target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()
