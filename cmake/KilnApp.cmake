# The desktop application KilnUI: one library per layer, src/L1 .. src/L5, each above using only
# those below it. A layer's sources are every .cpp and .h under its folder (GLOB_RECURSE with
# CONFIGURE_DEPENDS), so a new file is built by dropping it in; a layer without sources yet is an
# INTERFACE target of the same name. Includes are written from a layer's root
# ("logging/LogManager.h"): each layer exports its folder as include directory.
# KILN_GUI_LAYERS (root CMakeLists.txt) leaves L3 to L5 out of the sanitized build.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Concurrent Network WebSockets Sql Test)

# One precompiled header of the Qt and standard headers most files include, built once for the
# application's layers and programs and once for its test and benchmark code, which have flags of
# their own (ZX_TEST_OPTIONS). Reuse needs the same compile flags, so every application target
# goes through kiln_app_target() or kiln_test_target().
foreach(pch kiln_pch kiln_test_pch)
  add_library(${pch} OBJECT ${CMAKE_CURRENT_LIST_DIR}/kiln_pch.cpp)
  # Only the defines every application target has: a define the header was built with and a user
  # lacks makes the compiler ignore it.
  target_link_libraries(${pch} PRIVATE Qt6::Widgets)
  target_compile_options(${pch} PRIVATE ${ZX_WARNINGS})
  target_precompile_headers(${pch} PRIVATE
    <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QList>
    <QtCore/QMap> <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QThread>
    <QtCore/QThreadPool> <QtCore/QTimer> <QtCore/QVariant> <QtWidgets/QWidget>
    <functional> <memory> <string> <vector>)
endforeach()
target_compile_options(kiln_test_pch PRIVATE ${ZX_TEST_OPTIONS})

# Unity builds halve the compile time of a layer (measured on L1: 121 s alone, 111 s with the
# shared header, 52 s with both). Files of one target are compiled in batches, so names in
# anonymous namespaces must differ between the files of a target.
option(KILN_PCH "Share one precompiled header between the application's targets" ON)
option(KILN_UNITY "Build the application's targets as unity builds" ON)
# kiln_app_target(TARGET [TEST]): TEST for test and benchmark code (kiln_test_target).
function(kiln_app_target target)
  cmake_parse_arguments(arg "TEST" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES AUTOMOC ON UNITY_BUILD ${KILN_UNITY})
  set(pch kiln_pch)
  if(arg_TEST)
    set(pch kiln_test_pch)
    target_compile_options(${target} PRIVATE ${ZX_TEST_OPTIONS})
  endif()
  target_compile_options(${target} PRIVATE ${ZX_WARNINGS})
  if(KILN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()
# Test and benchmark code of the application.
function(kiln_test_target target)
  kiln_app_target(${target} TEST)
endfunction()

# kiln_layer(TARGET FOLDER [EXCLUDE regex] DEPENDS targets...)
function(kiln_layer target folder)
  cmake_parse_arguments(arg "" "EXCLUDE" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(arg_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${files})
    target_include_directories(${target} PUBLIC ${folder})
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
    kiln_app_target(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${folder})
    target_link_libraries(${target} INTERFACE ${arg_DEPENDS})
  endif()
endfunction()

# The embedded interpreter: Debian's CPython (the one the module _zx is built for, never another
# first on PATH) through pybind11's headers; pybind11 looks for no interpreter of its own.
if(NOT Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Interpreter the module is built for")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter Development.Embed)
set(PYBIND11_NOPYTHON ON)
find_package(pybind11 CONFIG REQUIRED)

# kiln_overlay(DESTINATION SOURCE...): DESTINATION holds a link to every entry of the source
# folders; a folder that several of them hold becomes a folder of links itself, merged the same
# way. Entries that no source holds any more are removed.
function(kiln_overlay destination)
  if(IS_SYMLINK ${destination})
    file(REMOVE ${destination})
  endif()
  file(MAKE_DIRECTORY ${destination})
  set(names "")
  foreach(source ${ARGN})
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${source} ${source}/*)
    list(APPEND names ${entries})
  endforeach()
  list(REMOVE_DUPLICATES names)
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${destination} ${destination}/*)
  foreach(name ${present})
    if(name IN_LIST names)
    elseif(IS_SYMLINK ${destination}/${name})
      file(REMOVE ${destination}/${name})
    else()
      file(REMOVE_RECURSE ${destination}/${name})
    endif()
  endforeach()
  foreach(name ${names})
    set(holders "")
    foreach(source ${ARGN})
      if(EXISTS ${source}/${name})
        list(APPEND holders ${source}/${name})
      endif()
    endforeach()
    list(LENGTH holders count)
    if(count GREATER 1)
      kiln_overlay(${destination}/${name} ${holders})
    else()
      if(IS_DIRECTORY ${destination}/${name} AND NOT IS_SYMLINK ${destination}/${name})
        file(REMOVE_RECURSE ${destination}/${name})
      endif()
      file(CREATE_LINK ${holders} ${destination}/${name} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# Resources (the Python package PythonQt, images, plug-ins) sit in share/kiln beside the folder of
# the program: the build tree mirrors that layout with links to the checkout's resources, so the
# program (bin/) and the test binaries (tests/) find them the same way. An installed farm puts its
# support files (the standard "python" folder, submission plug-ins) into the plug-ins folder; in
# the build tree the stand-ins of tools/zxpy take their place.
set(kiln_farm_support ${CMAKE_BINARY_DIR}/farm-support/plugins)
file(MAKE_DIRECTORY ${kiln_farm_support})
foreach(folder python submission)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tools/zxpy/${folder} ${kiln_farm_support}/${folder}
    SYMBOLIC)
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share)
kiln_overlay(${CMAKE_BINARY_DIR}/share/kiln ${PROJECT_SOURCE_DIR}/resources
  ${CMAKE_BINARY_DIR}/farm-support)

set(KILN_SRC ${PROJECT_SOURCE_DIR}/src)
kiln_layer(kiln_L1 ${KILN_SRC}/L1 DEPENDS zxapi Qt6::Widgets Qt6::Concurrent Qt6::Network
  pybind11::headers Python3::Python)
target_compile_definitions(kiln_L1 PRIVATE KILN_PYTHON_EXECUTABLE="${Python3_EXECUTABLE}")
# Images of the core layer's widgets, at ":/resources/images/...".
qt_add_resources(kiln_L1 kiln_L1_images PREFIX / BASE ${PROJECT_SOURCE_DIR}
  FILES ${PROJECT_SOURCE_DIR}/resources/images/dragZone.png)
# Image files other than Qt's formats, with colour conversion through OpenColorIO under it.
# Through pkg-config: Debian's CMake package of OpenImageIO names OpenCV's headers, not installed.
find_package(PkgConfig REQUIRED)
# The mini jobs window's global hot key and the title-bar hint talk to the X server Qt uses.
pkg_check_modules(XcbKeySymbols REQUIRED IMPORTED_TARGET xcb xcb-keysyms)
target_link_libraries(kiln_L1 PUBLIC PkgConfig::XcbKeySymbols)
pkg_check_modules(OpenImageIO REQUIRED IMPORTED_TARGET OpenImageIO>=2.4)
kiln_layer(kiln_L2 ${KILN_SRC}/L2 DEPENDS kiln_L1 Qt6::WebSockets Qt6::Sql PkgConfig::OpenImageIO)
# The image manager's placeholders and warning image.
qt_add_resources(kiln_L2 kiln_L2_images PREFIX / BASE ${PROJECT_SOURCE_DIR} FILES
  ${PROJECT_SOURCE_DIR}/resources/images/error.png
  ${PROJECT_SOURCE_DIR}/resources/images/missingArtwork.png
  ${PROJECT_SOURCE_DIR}/resources/images/caching.png
  ${PROJECT_SOURCE_DIR}/resources/images/warning.png)
# Icons of tool buttons, recoloured by the theme (":/resources/icons/...").
file(GLOB_RECURSE kiln_icons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/*.png)
qt_add_resources(kiln_L2 kiln_L2_icons PREFIX / BASE ${PROJECT_SOURCE_DIR} FILES ${kiln_icons})
# The list dock's advanced-search arrow, at the root (":/down_arrow.png").
qt_add_resources(kiln_L2 kiln_L2_root_icons PREFIX / BASE ${PROJECT_SOURCE_DIR}/resources
  FILES ${PROJECT_SOURCE_DIR}/resources/down_arrow.png)
if(KILN_GUI_LAYERS)
  kiln_layer(kiln_L3 ${KILN_SRC}/L3 DEPENDS kiln_L2)
  # The dependency graph's layout: graphviz's libraries through pkg-config, and the dot layout
  # plug-in, which lives in graphviz's plug-in folder and is registered by hand, not loaded.
  pkg_check_modules(Graphviz REQUIRED IMPORTED_TARGET libgvc libcgraph)
  pkg_get_variable(GRAPHVIZ_LIBDIR libgvc libdir)
  find_library(GRAPHVIZ_DOT_LAYOUT NAMES gvplugin_dot_layout libgvplugin_dot_layout.so.6
    PATHS ${GRAPHVIZ_LIBDIR}/graphviz NO_DEFAULT_PATH REQUIRED)
  target_link_libraries(kiln_L3 PUBLIC PkgConfig::Graphviz ${GRAPHVIZ_DOT_LAYOUT})
  # The built-in window layouts (written by tools/layoutgen), at ":/resources/layouts/...".
  file(GLOB kiln_layouts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/layouts/*.geo
    ${PROJECT_SOURCE_DIR}/resources/layouts/*.sta)
  if(kiln_layouts)
    qt_add_resources(kiln_L3 kiln_L3_layouts PREFIX / BASE ${PROJECT_SOURCE_DIR}
      FILES ${kiln_layouts})
  endif()
  kiln_layer(kiln_L4 ${KILN_SRC}/L4 DEPENDS kiln_L3)
  kiln_layer(kiln_L5 ${KILN_SRC}/L5 EXCLUDE "/L5/app/main\\.cpp$" DEPENDS kiln_L4)
  # The security database, built from its SQL seed beside the program (bin/resources/data) and
  # compiled, zlib-compressed, into the resource collection securityResources.
  set(KILN_SECURITY_DB ${CMAKE_BINARY_DIR}/bin/resources/data/securityLib.sqlite)
  add_custom_command(OUTPUT ${KILN_SECURITY_DB}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/sqlite_from_sql.py
      ${PROJECT_SOURCE_DIR}/resources/sql/securityLib.sql ${KILN_SECURITY_DB}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/sql/securityLib.sql
      ${CMAKE_CURRENT_LIST_DIR}/sqlite_from_sql.py
    COMMENT "Building the security database")
  set_source_files_properties(${KILN_SECURITY_DB} PROPERTIES GENERATED TRUE)
  qt_add_resources(kiln_L5 securityResources PREFIX / BASE ${CMAKE_BINARY_DIR}/bin/resources
    FILES ${KILN_SECURITY_DB} OPTIONS -compress-algo zlib)
  add_executable(KilnUI ${KILN_SRC}/L5/app/main.cpp)
  target_link_libraries(KilnUI PRIVATE kiln_L5)
  kiln_app_target(KilnUI)
  # No -rdynamic (ENABLE_EXPORTS stays off): the modules the interpreter loads (_zx with its own
  # copy of the client library, PyQt6) must not bind to the program's symbols.
  set_target_properties(KilnUI PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    ENABLE_EXPORTS OFF)
  # The program's own bundle: splash, window icon and the Roboto faces of Debian's
  # fonts-roboto-unhinted, at ":/resources/fonts/<file>".
  set(kiln_roboto /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF)
  set(kiln_fonts)
  foreach(face Black BlackItalic Bold BoldItalic Italic Light LightItalic Medium MediumItalic
      Regular Thin ThinItalic)
    set(font ${kiln_roboto}/Roboto-${face}.ttf)
    set_source_files_properties(${font} PROPERTIES QT_RESOURCE_ALIAS resources/fonts/Roboto-${face}.ttf)
    list(APPEND kiln_fonts ${font})
  endforeach()
  qt_add_resources(KilnUI kiln_app_fonts PREFIX / FILES ${kiln_fonts})
  qt_add_resources(KilnUI kiln_app_images PREFIX / BASE ${PROJECT_SOURCE_DIR} FILES
    ${PROJECT_SOURCE_DIR}/resources/images/splash.png
    ${PROJECT_SOURCE_DIR}/resources/icons/kilnui.ico)
endif()
