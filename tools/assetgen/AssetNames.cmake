# The names of the embedded assets. The generator writes exactly these files; the plug-in
# embeds them in this order: everything but the logos by ascending file name, then the logos.

set(SOLVANE_KNOB_NAMES
    drift eq0_freq eq0_gain eq1_freq eq1_gain eq2_freq eq2_gain gain hpf mix noise output tilt trim)

set(SOLVANE_LAMP_NAMES
    autolvl0 autolvl1 autolvl2 cal0 cal1 cal2 char0 char1 char2 chauto clip delta eqin eqpos0 eqpos1
    group0 group1 group2 group3 group4 hpfpos0 hpfpos1 learn learnsrc0 learnsrc1 learnsrc2 learnsrc3
    link meter0 meter1 meter2 micline0 micline1 micz0 micz1 ms0 ms1 ms2 os0 os1 os2 pad phase power
    voice0 voice1 voice2)

set(SOLVANE_LOGO_NAMES
    monogram-cream.svg monogram-dark.svg tarn-horizontal-reversed.svg wordmark-cream.svg wordmark-dark.svg)

function(solvane_asset_file_names out)
    set(names bg_1x.jpg bg_2x.jpg ui_layout.json)
    foreach(knob IN LISTS SOLVANE_KNOB_NAMES)
        list(APPEND names ${knob}_1x.png ${knob}_2x.png ${knob}_shadow_1x.png ${knob}_shadow_2x.png)
    endforeach()
    foreach(lamp IN LISTS SOLVANE_LAMP_NAMES)
        list(APPEND names ${lamp}_1x.png ${lamp}_2x.png)
    endforeach()
    # Plain byte order, as the collection sorts its names.
    list(SORT names COMPARE STRING)
    list(APPEND names ${SOLVANE_LOGO_NAMES})
    set(${out} "${names}" PARENT_SCOPE)
endfunction()
