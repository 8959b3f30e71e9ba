# install.cmake - what `cmake --install` puts into a prefix: libzulib with its
# SONAME link, zulib.h, zulib.pc, the CMake package, zurun, its manual page
# and the language reference with the embedding guide.
include(CMakePackageConfigHelpers)

set(ZULIB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zulib)

install(TARGETS zulib EXPORT zulibTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# find_package(zulib) gives the imported target zulib::zulib.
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
# The manual page and the header point to these for the language and the guide.
install(FILES ${PROJECT_SOURCE_DIR}/docs/language.md ${PROJECT_SOURCE_DIR}/docs/embedding.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
