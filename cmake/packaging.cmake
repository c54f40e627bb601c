# Debian packages through CPack (`cpack -G DEB` in a build folder; `./run package`):
#   gat-test-clients      the programs and their manual pages (component "programs");
#                         its run-time dependencies (omniORB's libraries for gatserver,
#                         the C and C++ runtimes) come from dpkg-shlibdeps
#   gat-test-clients-dev  the libraries orbcore (with its layers), gatstubs and
#                         orbevents, their headers, CMake packages and pkg-config
#                         files, and the contract's IDL
#                         (component "dev")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gat-test-clients)
set(CPACK_PACKAGE_VENDOR "GAT test clients")
set(CPACK_PACKAGE_CONTACT "GAT test clients maintainers <maintainers@gat-test-clients.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Console test clients for CAPE-OPEN numerics GAT components over CORBA")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME gat-test-clients)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
    "GAT test clients, reference component and reference inspector\n"
    "tearclient and partclient run a tearing or partitioning analysis on a GAT component;\n"
    "gatserver is a reference GAT component on omniORB; gatcheck checks a component against\n"
    "the contract; iorinfo prints what an object\n"
    "reference holds; eventclient pushes and pulls events through an event service.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME gat-test-clients-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# Static libraries: a consumer links them with the C++ toolchain and OpenSSL (the
# ORB's TLS transport).
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libstdc++-dev, libssl-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "GAT client ORB and contract library (development files)\n"
    "orbcore, a CORBA client ORB (CDR, IOR, GIOP/IIOP), gatstubs, the client proxies of the\n"
    "GAT contract, and orbevents, client proxies of the event service: static libraries,\n"
    "headers, CMake packages, pkg-config files and the contract in OMG IDL.")

include(CPack)
