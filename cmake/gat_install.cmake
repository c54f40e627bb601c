# Installation helpers: one call per library and per program, so that every part of
# the project installs the same way.
#
# gat_install_library(<package> HEADERS <folder> [TARGETS <target>...]
#                     [DESCRIPTION <text>] [CMAKE_DEPENDENCIES <package>...]
#                     [PC_REQUIRES <module>...] [PC_LIBS <flag>...])
#   Installs the package's libraries (TARGETS, by default the one named <package>;
#   list a library before the ones it links) in component "dev", and every header
#   under <folder> (a folder of the source tree, subfolders kept) to
#   include/gat/<folder>, so that consumers include them as in the tree
#   ("orb/corba.h"). Exports the targets as gat::<target> in the CMake package
#   <package> (find_package(<package>)), whose config first finds CMAKE_DEPENDENCIES
#   (the packages behind the targets' own link dependencies), and writes <package>.pc
#   for pkg-config, linking the targets in order, requiring PC_REQUIRES and adding
#   PC_LIBS.
#
# gat_install_program(<target> SUMMARY <text> [ORB_OPTIONS] [USAGE <text>] [INCLUDES <file>...])
#   Installs the program (component "programs") and its manual page, made at build
#   time by help2man from the built program's --help and --version (manual_page.cmake)
#   and the include files (help2man's format) for what --help does not carry:
#   <target>.h2m beside the program's CMakeLists.txt, INCLUDES, and with ORB_OPTIONS
#   the ORB's options and reference forms (orb-options.h2m). SUMMARY is the page's
#   one-line NAME. USAGE stands for --help in a program that has none. The page lands
#   in <build>/man/man1/<target>.1 (man -l reads it there) and is installed gzipped.
# Libraries, CMake packages and pkg-config files go in the multiarch folder
# (lib/x86_64-linux-gnu on amd64), as Debian lays them out, under any prefix.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(GAT_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/gat)

function(gat_install_library package)
  cmake_parse_arguments(ARG "" "HEADERS;DESCRIPTION" "TARGETS;CMAKE_DEPENDENCIES;PC_REQUIRES;PC_LIBS" ${ARGN})
  if(NOT ARG_HEADERS)
    message(FATAL_ERROR "gat_install_library(${package}): HEADERS <folder> is required")
  endif()
  if(NOT ARG_TARGETS)
    set(ARG_TARGETS ${package})
  endif()

  set(pc_libs "")
  foreach(target IN LISTS ARG_TARGETS)
    # Include folders of the source tree serve the build only; installed consumers get
    # the installed headers.
    get_target_property(build_dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    set(interface_dirs "$<INSTALL_INTERFACE:${GAT_INSTALL_INCLUDEDIR}>")
    foreach(dir IN LISTS build_dirs)
      list(APPEND interface_dirs "$<BUILD_INTERFACE:${dir}>")
    endforeach()
    set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${interface_dirs})
    list(APPEND pc_libs -l${target})
  endforeach()

  install(TARGETS ${ARG_TARGETS} EXPORT ${package}Targets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${ARG_HEADERS}/ DESTINATION ${GAT_INSTALL_INCLUDEDIR}/${ARG_HEADERS}
          COMPONENT dev FILES_MATCHING PATTERN "*.h")

  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
  install(EXPORT ${package}Targets NAMESPACE gat:: DESTINATION ${package_dir} COMPONENT dev)
  set(GAT_PACKAGE_NAME ${package})
  set(GAT_PACKAGE_DEPENDENCIES "")
  foreach(dependency IN LISTS ARG_CMAKE_DEPENDENCIES)
    string(APPEND GAT_PACKAGE_DEPENDENCIES "find_dependency(${dependency})\n")
  endforeach()
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package-config.cmake.in
                                ${CMAKE_CURRENT_BINARY_DIR}/${package}Config.cmake INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${package}ConfigVersion.cmake
                                   COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${package}Config.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/${package}ConfigVersion.cmake
          DESTINATION ${package_dir} COMPONENT dev)

  set(GAT_PC_NAME ${package})
  set(GAT_PC_DESCRIPTION "${ARG_DESCRIPTION}")
  list(JOIN ARG_PC_REQUIRES ", " GAT_PC_REQUIRES)
  list(JOIN pc_libs " " GAT_PC_TARGET_LIBS)
  list(JOIN ARG_PC_LIBS " " GAT_PC_LIBS)
  # The .pc file lies in <libdir>/pkgconfig: one ".." per folder of that path.
  string(REGEX REPLACE "[^/]+" ".." GAT_PC_PREFIX_FROM_PCFILEDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${package}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${package}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endfunction()

find_program(HELP2MAN help2man REQUIRED)

# bash completion: one script, under each program's name (bash-completion loads a
# command's completion from a file of its name). The ORB's options come from the
# manual pages' one list of them.
file(READ ${PROJECT_SOURCE_DIR}/cmake/orb-options.h2m orb_options_page)
string(REGEX MATCHALL "\\\\-ORB[A-Za-z]+" orb_options "${orb_options_page}")
list(TRANSFORM orb_options REPLACE "^\\\\" "")
list(REMOVE_DUPLICATES orb_options)
list(JOIN orb_options " " GAT_ORB_OPTIONS)
configure_file(${PROJECT_SOURCE_DIR}/cmake/bash-completion.in ${PROJECT_BINARY_DIR}/bash-completion/gat-test-clients @ONLY)

function(gat_install_program target)
  cmake_parse_arguments(ARG "ORB_OPTIONS" "SUMMARY;USAGE" "INCLUDES" ${ARGN})
  if(NOT ARG_SUMMARY)
    message(FATAL_ERROR "gat_install_program(${target}): SUMMARY <text> is required")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  get_target_property(folder ${target} SOURCE_DIR)
  set(includes ${folder}/${target}.h2m ${ARG_INCLUDES})
  if(ARG_ORB_OPTIONS)
    list(APPEND includes ${PROJECT_SOURCE_DIR}/cmake/orb-options.h2m)
  endif()
  list(JOIN includes "|" include_list)
  set(page ${PROJECT_BINARY_DIR}/man/man1/${target}.1)
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target} -DSUMMARY=${ARG_SUMMARY}
            -DINCLUDES=${include_list} -DUSAGE=${ARG_USAGE} -DVERSION=${PROJECT_VERSION} -DHELP2MAN=${HELP2MAN}
            -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
    DEPENDS ${target} ${includes} ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
    COMMENT "Manual page ${target}.1" VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS ${page})
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
  install(FILES ${PROJECT_BINARY_DIR}/bash-completion/gat-test-clients
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME ${target} COMPONENT programs)
endfunction()
