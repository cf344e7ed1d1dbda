# The Windows programs as a zip and as an installer (cpack, or the `package` target, of a
# Windows build): every program installed (reeltune-cli here, the windows in win32/ and
# tapewindow-win32/, in the system's own controls) lands at the package's top, the system's own
# DLLs being all they need, with the licence and a short read-me in both languages.
if(TARGET reeltune-cli)
    install(TARGETS reeltune-cli RUNTIME DESTINATION .)
endif()
# Both in Windows line ends, so that every editor shows their lines.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/win32/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME reeltune)
# All four parts, as in the window title; CPack would otherwise drop the fourth.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Reeltune authors")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)

# The installer (cmake/NSIS.template.in): into Program Files for every user (Windows asks for
# an administrator), a Start menu entry for each window, an entry in Apps that uninstalls, and
# on request the folder on the machine's PATH. Both it and its uninstaller run silently with /S.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Reeltune)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Reeltune)
set(CPACK_NSIS_PACKAGE_NAME Reeltune)
set(CPACK_NSIS_DISPLAY_NAME Reeltune)
# The tape window's entry, named as its Linux menu entry.
set(CPACK_REELTUNE_TAPE_DISPLAY_NAME "Reeltune Tapes")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${REELTUNE_ICON})
set(CPACK_NSIS_MUI_UNIICON ${REELTUNE_ICON})
# The welcome and finish pages' picture, made from the icon like the icon itself.
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${REELTUNE_WIZARD_BITMAP})
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${REELTUNE_WIZARD_BITMAP})
# The programs' own, for the installer's version information.
set(CPACK_REELTUNE_COPYRIGHT ${REELTUNE_COPYRIGHT})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt)

include(CPack)
