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

# Adds the icon and a version resource to a Windows program: `description` is what Explorer
# shows as the file's description, `file` the executable's name.
function(reeltune_windows_resources target description file)
    set(REELTUNE_FILE_DESCRIPTION ${description})
    set(REELTUNE_ORIGINAL_FILENAME ${file})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/win32/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${REELTUNE_ICON})
    add_dependencies(${target} reeltune_icon)
endfunction()
