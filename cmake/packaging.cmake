# Debian packages through CPack (`cpack -G DEB` in a build folder; `./run package`):
#   gat-test-clients      the programs and their manual pages (component "programs");
#                         its run-time dependencies come from dpkg-shlibdeps, and
#                         libssl3, which the ORB loads when TLS is met, is named here
#   gat-test-clients-dev  the libraries orbcore (with its layers), gatstubs and
#                         orbevents, their headers, CMake packages and pkg-config
#                         files, and the contract's IDL (component "dev")
# Each carries usr/share/doc/<package>/copyright and changelog.Debian.gz; binaries are
# stripped (no -dbgsym package: the Release packages carry no debug information).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gat-test-clients)
set(CPACK_PACKAGE_VENDOR "GAT test clients")
set(CPACK_PACKAGE_CONTACT "GAT test clients maintainers <maintainers@gat-test-clients.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME gat-test-clients)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "libssl3")
# A Debian description: the synopsis, then the extended description with each line
# indented by one space (CPack adds the space). No CPACK_PACKAGE_DESCRIPTION_SUMMARY:
# CPack would put that one synopsis before both packages' own.
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "GAT test clients, reference component and checker
tearclient and partclient run a tearing or a partitioning analysis on a
CAPE-OPEN numerics GAT component over CORBA and print the result;
gatserver is a reference GAT component on omniORB; gatcheck checks a
component against the contract and the mathematics of its analyses;
iorinfo prints what an object reference holds; eventclient pushes and
pulls typed events through a CORBA event service.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME gat-test-clients-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# Static libraries: a consumer links them with the C++ toolchain; the ORB loads
# OpenSSL 3 (libssl3) when TLS is met.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libstdc++-12-dev | libstdc++-dev, libssl3")
set(CPACK_COMPONENT_DEV_DESCRIPTION "GAT client ORB and contract library (development files)
orbcore is a CORBA client ORB (CDR, IOR, GIOP over IIOP and TLS), gatstubs
the client proxies of the GAT contract and orbevents client proxies of
the CORBA event service: static libraries, headers, CMake packages,
pkg-config files and the contract in OMG IDL.")

# The copyright file, the Debian changelog and the lintian overrides of each package.
# The changelog's date is the commit's, and the copyright runs from the first commit's
# year to it (today's, outside a checkout).
string(TIMESTAMP GAT_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP GAT_COPYRIGHT_LAST_YEAR "%Y" UTC)
set(GAT_COPYRIGHT_FIRST_YEAR "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%cD%n%cd --date=format:%Y
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log --max-parents=0 --format=%cd --date=format:%Y
                  OUTPUT_VARIABLE roots OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(status EQUAL 0 AND head MATCHES "^(.+)\n([0-9]+)$")
    set(GAT_PACKAGE_DATE ${CMAKE_MATCH_1})
    set(GAT_COPYRIGHT_LAST_YEAR ${CMAKE_MATCH_2})
    string(REPLACE "\n" ";" roots "${roots}")
    list(SORT roots)
    list(GET roots 0 GAT_COPYRIGHT_FIRST_YEAR)
  endif()
endif()
set(GAT_COPYRIGHT_YEARS ${GAT_COPYRIGHT_LAST_YEAR})
if(GAT_COPYRIGHT_FIRST_YEAR AND NOT GAT_COPYRIGHT_FIRST_YEAR STREQUAL GAT_COPYRIGHT_LAST_YEAR)
  set(GAT_COPYRIGHT_YEARS ${GAT_COPYRIGHT_FIRST_YEAR}-${GAT_COPYRIGHT_LAST_YEAR})
endif()
foreach(component programs dev)
  string(TOUPPER ${component} upper)
  set(GAT_PACKAGE ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(doc ${PROJECT_BINARY_DIR}/package-doc/${GAT_PACKAGE})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${doc}/copyright @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.Debian.in ${doc}/changelog.Debian @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/lintian-overrides.in ${doc}/lintian-overrides @ONLY)
  execute_process(COMMAND gzip -9n -c ${doc}/changelog.Debian OUTPUT_FILE ${doc}/changelog.Debian.gz)
  install(FILES ${doc}/copyright ${doc}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${GAT_PACKAGE}
          COMPONENT ${component})
  install(FILES ${doc}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${GAT_PACKAGE} COMPONENT ${component})
endforeach()

include(CPack)
