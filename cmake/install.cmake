# install.cmake - what `cmake --install` puts into a prefix: libzulib with its
# SONAME link (and libzulib.a with ZULIB_STATIC), zulib.h with its version
# header, zulib.pc, the CMake package, zurun and its manual page, and the
# documentation: licence, changes, the language reference, the guides and
# example hosts.
include(CMakePackageConfigHelpers)

set(ZULIB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zulib)

set(ZULIB_INSTALLED_TARGETS zulib)
if(ZULIB_STATIC)
  list(APPEND ZULIB_INSTALLED_TARGETS zulib_static)
endif()
install(TARGETS ${ZULIB_INSTALLED_TARGETS} EXPORT zulibTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# find_package(zulib) gives the imported target zulib::zulib, and
# zulib::zulib_static when the static library was installed.
install(EXPORT zulibTargets
    NAMESPACE zulib::
    FILE zulibTargets.cmake
    DESTINATION ${ZULIB_CMAKE_DIR})

configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/zulibConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/zulibConfig.cmake
    INSTALL_DESTINATION ${ZULIB_CMAKE_DIR})
# The interface keeps its signatures within a major version, as the SONAME does.
write_basic_package_version_file(
    ${CMAKE_CURRENT_BINARY_DIR}/zulibConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/zulibConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/zulibConfigVersion.cmake
    DESTINATION ${ZULIB_CMAKE_DIR})

# zulib.pc finds the prefix from its own place, so it stays right under
# `cmake --install --prefix` and in a moved prefix.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "zulib.pc needs CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR relative to the prefix")
endif()
file(RELATIVE_PATH ZULIB_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" ZULIB_PC_TO_PREFIX "${ZULIB_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zulib.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/zulib.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zulib.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS zurun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/zurun.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# share/doc/tarvo: the language reference and the embedding guide (the manual
# page and the header point to them), and hosts to start from.
file(GLOB ZULIB_GUIDES ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    ${PROJECT_SOURCE_DIR}/README.md ${ZULIB_GUIDES}
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/embed/host.c
    ${PROJECT_SOURCE_DIR}/examples/embed/host.cpp
    ${PROJECT_SOURCE_DIR}/examples/embed/callbacks.c
    ${PROJECT_SOURCE_DIR}/examples/embed/slices.c
    ${PROJECT_SOURCE_DIR}/examples/embed/events.c
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
