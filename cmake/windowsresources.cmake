# The Windows programs' own resources: the icon, made at build time from the menu entry's SVG,
# and a version resource from the project's one version, so that Explorer shows both.
include_guard(GLOBAL)

set(REELTUNE_ICON ${CMAKE_BINARY_DIR}/reeltune.ico CACHE INTERNAL "The programs' icon")
set(reeltune_svg ${PROJECT_SOURCE_DIR}/packaging/org.reeltune.Reeltune.svg)
add_custom_command(OUTPUT ${REELTUNE_ICON}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/make-icon.sh ${reeltune_svg} ${REELTUNE_ICON}
    DEPENDS ${reeltune_svg} ${PROJECT_SOURCE_DIR}/cmake/make-icon.sh
    COMMENT "The programs' icon from the SVG")
add_custom_target(reeltune_icon DEPENDS ${REELTUNE_ICON})
# The tape window's own, from its menu entry's SVG.
set(REELTUNE_TAPE_ICON ${CMAKE_BINARY_DIR}/reeltune-tape.ico CACHE INTERNAL
    "The tape window's icon")
set(reeltune_tape_svg ${PROJECT_SOURCE_DIR}/packaging/org.reeltune.ReeltuneTape.svg)
add_custom_command(OUTPUT ${REELTUNE_TAPE_ICON}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/make-icon.sh ${reeltune_tape_svg} ${REELTUNE_TAPE_ICON}
    DEPENDS ${reeltune_tape_svg} ${PROJECT_SOURCE_DIR}/cmake/make-icon.sh
    COMMENT "The tape window's icon from the SVG")
add_custom_target(reeltune_tape_icon DEPENDS ${REELTUNE_TAPE_ICON})
# The installer's welcome and finish pages show the same picture.
set(REELTUNE_WIZARD_BITMAP ${CMAKE_BINARY_DIR}/reeltune-wizard.bmp CACHE INTERNAL
    "The installer's picture")
add_custom_command(OUTPUT ${REELTUNE_WIZARD_BITMAP}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/make-wizard-bitmap.sh ${reeltune_svg}
            ${REELTUNE_WIZARD_BITMAP}
    DEPENDS ${reeltune_svg} ${PROJECT_SOURCE_DIR}/cmake/make-wizard-bitmap.sh
    COMMENT "The installer's picture from the SVG")
add_custom_target(reeltune_installer_pictures ALL DEPENDS ${REELTUNE_WIZARD_BITMAP})
set(REELTUNE_COPYRIGHT
    "Copyright (c) 2026 The Reeltune authors. MIT License: this notice and the permission notice in LICENSE.txt shall be included in all copies."
    CACHE INTERNAL "The programs' copyright line")

# Adds the icon and a version resource to a Windows program: `description` is what Explorer
# shows as the file's description, `file` the executable's name; then, optionally, another
# icon and the target that makes it.
function(reeltune_windows_resources target description file)
    set(icon_target reeltune_icon)
    if(ARGC GREATER 4)
        set(REELTUNE_ICON ${ARGV3}) # for the resource script only
        set(icon_target ${ARGV4})
    endif()
    set(REELTUNE_FILE_DESCRIPTION ${description})
    set(REELTUNE_ORIGINAL_FILENAME ${file})
    set(REELTUNE_COPYRIGHT ${REELTUNE_COPYRIGHT})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/win32/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${REELTUNE_ICON})
    add_dependencies(${target} ${icon_target})
endfunction()
