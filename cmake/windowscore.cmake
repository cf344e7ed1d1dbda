# The engine, the run, the two windows in the system's own controls, reeltune-cli and their tests,
# built for Windows with mingw-w64 beside the Linux build and run under wine by the same ctest,
# so that the file services are proven on the system whose sharing rules they follow; the
# programs are packed as a zip.
find_program(REELTUNE_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(REELTUNE_WINE_PROGRAM wine)
if(NOT REELTUNE_MINGW_CXX OR NOT REELTUNE_WINE_PROGRAM)
    message(FATAL_ERROR "The Windows tests need mingw-w64 and wine (./scripts/install-deps.sh); "
                        "-DREELTUNE_WINDOWS_TESTS=OFF builds without them.")
endif()

include(ExternalProject)
set(windows_dir ${CMAKE_BINARY_DIR}/windows)

# CLI11 and nlohmann/json are header-only: the cross build gets copies of the host's headers in
# a folder of their own, so that nothing else of the host's /usr/include reaches mingw.
set(windows_headers ${CMAKE_BINARY_DIR}/windows-headers)
file(REMOVE_RECURSE ${windows_headers})
file(COPY ${REELTUNE_CLI11_INCLUDE}/CLI ${REELTUNE_JSON_INCLUDE}/nlohmann
     DESTINATION ${windows_headers})

ExternalProject_Add(windows_core
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${windows_dir}
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DREELTUNE_BUILD_UI=OFF
        -DREELTUNE_BUILD_BENCH=OFF
        -DREELTUNE_WINDOWS_TESTS=OFF
        -DREELTUNE_CLI11_INCLUDE=${windows_headers}
        -DREELTUNE_JSON_INCLUDE=${windows_headers}
        -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
# The zip and the installer of the Windows programs, made with every build:
# windows/reeltune-VERSION-win64.zip and .exe.
ExternalProject_Add_Step(windows_core zip
    COMMAND ${CMAKE_COMMAND} --build ${windows_dir} --target package
    DEPENDEES build
    ALWAYS ON)

# The Windows tests join this build's ctest, each named "windows." and its own name.
file(WRITE ${CMAKE_BINARY_DIR}/windows_tests.cmake "subdirs(\"${windows_dir}\")\n")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_BINARY_DIR}/windows_tests.cmake)
# The window's tests run the window on a display of their own, with inputs made here.
set(REELTUNE_WINDOWS_BINARY_DIR ${windows_dir})
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/win32 ${CMAKE_BINARY_DIR}/tests/win32)
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/tapewindow-win32 ${CMAKE_BINARY_DIR}/tests/tapewindow-win32)

# Fails when the Windows build left no tests to run, which would otherwise pass unnoticed.
add_test(NAME windows.tests_built
         COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${windows_dir} -N)
set_tests_properties(windows.tests_built PROPERTIES
                     PASS_REGULAR_EXPRESSION "Total Tests: [1-9][0-9]")
# The zip holds the programs and no DLL, and its reeltune-cli.exe runs from where it is unpacked.
add_test(NAME windows.zip
         COMMAND ${PROJECT_SOURCE_DIR}/tests/cli/check_windows_zip.sh
             ${windows_dir}/reeltune-${PROJECT_VERSION}-win64.zip ${PROJECT_VERSION}
             ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh ${windows_dir}/wineprefix)
set_tests_properties(windows.zip PROPERTIES TIMEOUT 300)
# The installer and its uninstaller, each run silently in a wine prefix of the test's own, and
# the program started through the Start menu entry on a display of the test's own.
add_test(NAME windows.installer
         COMMAND ${PROJECT_SOURCE_DIR}/tests/win32/check_installer.sh
             ${windows_dir}/reeltune-${PROJECT_VERSION}-win64.exe ${PROJECT_VERSION})
set_tests_properties(windows.installer PROPERTIES TIMEOUT 300)
