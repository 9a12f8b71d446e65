# Installation: the shell keeps its data files in its program directory, so
# the shell, its help, the outside programs and their data share one
# directory of their own under the prefix (lib/zorvalink); bin/zorvalink
# starts the shell from there with a work directory of the user's own.
include(GNUInstallDirs)

set(ZORVALINK_INSTALL_PROGRAM_DIR "lib/zorvalink" CACHE STRING
    "The shell's program directory, relative to the installation prefix")
set(ZORVALINK_INSTALL_BIN_DIR "${CMAKE_INSTALL_BINDIR}")

install(TARGETS zorvalink outside_scan outside_netscan outside_clean outside_vsum
        RUNTIME DESTINATION ${ZORVALINK_INSTALL_PROGRAM_DIR})
if(TARGET zorvalink_help)
  install(FILES ${ZORVALINK_HELP_FILE} DESTINATION ${ZORVALINK_INSTALL_PROGRAM_DIR})
endif()
set(ZORVALINK_INSTALL_DATA ${ZORVALINK_OUTSIDE_DATA})
list(FILTER ZORVALINK_INSTALL_DATA EXCLUDE REGEX "/\\.[^/]*$")  # .keep and the like
install(FILES ${ZORVALINK_INSTALL_DATA} DESTINATION ${ZORVALINK_INSTALL_PROGRAM_DIR})

# The launcher finds the program directory from its own place, so the tree
# may be installed into any prefix (or moved) as a whole.
file(RELATIVE_PATH ZORVALINK_PROGRAM_DIR_FROM_BIN "/prefix/${ZORVALINK_INSTALL_BIN_DIR}"
     "/prefix/${ZORVALINK_INSTALL_PROGRAM_DIR}")
configure_file(${CMAKE_SOURCE_DIR}/dist/zorvalink.sh.in ${CMAKE_BINARY_DIR}/launcher/zorvalink @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/zorvalink DESTINATION ${ZORVALINK_INSTALL_BIN_DIR})

file(GLOB ZORVALINK_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
install(FILES ${ZORVALINK_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A Debian package from the same rules: cpack -G DEB in a release build.
set(CPACK_PACKAGE_NAME zorvalink)
set(CPACK_PACKAGE_VERSION 1.40)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text-mode shell for command-line virus scanners")
set(CPACK_PACKAGE_CONTACT "Zorvalink developers <zorvalink@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without ClamAV's databases the programs find only the built-in test files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS clamav-freshclam)
set(CPACK_STRIP_FILES ON)
include(CPack)
