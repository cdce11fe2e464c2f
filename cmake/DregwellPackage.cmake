# SPDX-License-Identifier: GPL-3.0-or-later
# The CMake package that other projects find, and the Debian packages CPack builds:
# dregwell (the programs and their desktop files) and dregwell-dev (the libraries, their
# headers and the CMake package).

include(CMakePackageConfigHelpers)

set(DREGWELL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dregwell)
string(REPLACE ";" " " DREGWELL_QT_COMPONENTS_LIST "${DREGWELL_QT_COMPONENTS}")
configure_package_config_file(cmake/dregwellConfig.cmake.in
    ${PROJECT_BINARY_DIR}/dregwellConfig.cmake
    INSTALL_DESTINATION ${DREGWELL_CMAKE_DIR})
# Before 1.0 a minor release may change the libraries' interfaces.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dregwellConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(EXPORT ${DREGWELL_EXPORT_SET} NAMESPACE dregwell:: DESTINATION ${DREGWELL_CMAKE_DIR}
    COMPONENT Development)
install(FILES ${PROJECT_BINARY_DIR}/dregwellConfig.cmake
    ${PROJECT_BINARY_DIR}/dregwellConfigVersion.cmake
    DESTINATION ${DREGWELL_CMAKE_DIR} COMPONENT Development)

# Debian's revision of the packaging; the change log's top entry must name it.
set(DREGWELL_DEBIAN_REVISION 1)

# Debian wants the copyright and the change logs (its own and the project's) in every
# package's documentation folder.
set(DREGWELL_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
file(STRINGS ${DREGWELL_DEBIAN_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^dregwell \\(${PROJECT_VERSION}-${DREGWELL_DEBIAN_REVISION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog must start with an entry for "
        "${PROJECT_VERSION}-${DREGWELL_DEBIAN_REVISION}")
endif()
dregwell_gzip(${DREGWELL_DEBIAN_DIR}/changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
dregwell_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_BINARY_DIR}/debian/changelog.gz)
set(components Runtime Development)
set(packages dregwell dregwell-dev)
foreach(component package IN ZIP_LISTS components packages)
    install(FILES ${DREGWELL_DEBIAN_DIR}/copyright ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME dregwell)
set(CPACK_PACKAGE_VENDOR Brindlemoor)
set(CPACK_PACKAGE_CONTACT "dregwell developers <dregwell@example.org>")
# Each package's description starts with its own synopsis.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianStrip.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DREGWELL_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME dregwell)
# Qt's own texts (the standard buttons, the command line's help) in the user's language.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "rubbish bin on the desktop that comes alive as it fills
dregwell is a desktop toy: a rubbish bin whose infestation follows how full the
user's trash is. A swarm of flies circles it, lands and walks on it, a tentacle
reaches out of it and an ooze coating creeps over it.

This package holds the programs, among them dregwell_preview, which draws the
overlay into images or a window.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME dregwell-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev (>= ${DREGWELL_QT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "simulations and renderer of the dregwell desktop toy - development files
dregwell is a desktop toy: a rubbish bin whose infestation follows how full the
user's trash is.

This package holds its static libraries (the fly swarm, tentacle and ooze
simulations, the distance field, the settings, the trash, the scene and the
renderer), their headers and the CMake package: find_package(dregwell) gives
targets such as dregwell::flies.")
# Inside another project's build, packaging is that project's business.
if(PROJECT_IS_TOP_LEVEL)
    include(CPack)
endif()
