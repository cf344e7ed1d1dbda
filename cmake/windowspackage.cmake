# The Windows programs as one zip (cpack, or the `package` target, of a Windows build): every
# program installed (reeltune-cli here, the window in win32/) lands at the zip's top, the
# system's own DLLs being all they need.
if(TARGET reeltune-cli)
    install(TARGETS reeltune-cli RUNTIME DESTINATION .)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME reeltune)
# All four parts, as in the window title; CPack would otherwise drop the fourth.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Reeltune maintainers")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
