# `make package`: a Debian package of everything Install.cmake installs, below /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrel developers")
set(CPACK_PACKAGE_CONTACT "Kestrel developers <kestrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "referee and viewer for curling played by programs")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrel plays curling games on one simulated sheet between thinking engines\n"
    "(programs that speak a line protocol on their standard input and output) and\n"
    "the person at the screen, keeps each side's thinking time, writes a log of\n"
    "every game and replays logs shot by shot. It includes kestrel-match for\n"
    "matches without a window, kestrel-render for pictures of logged games,\n"
    "kestrel-server and kestrel-client for network games, and the stone physics\n"
    "library with its header for engine authors.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries found by dpkg-shlibdeps; the font the Japanese texts need besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
# The shared library is declared (shlibs) and registered by a trigger, as Debian asks, not by
# the ldconfig calls CPack would write into maintainer scripts of its own: ours do nothing.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(KESTREL_DEBIAN_CONTROL ${CMAKE_BINARY_DIR}/debian)
file(WRITE ${KESTREL_DEBIAN_CONTROL}/triggers "activate-noawait ldconfig\n")
foreach(script postinst postrm)
    file(WRITE ${KESTREL_DEBIAN_CONTROL}/${script} "#!/bin/sh\nset -e\n")
    file(CHMOD ${KESTREL_DEBIAN_CONTROL}/${script} PERMISSIONS OWNER_READ OWNER_WRITE
         OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KESTREL_DEBIAN_CONTROL}/triggers
                                       ${KESTREL_DEBIAN_CONTROL}/postinst
                                       ${KESTREL_DEBIAN_CONTROL}/postrm)
set(CPACK_STRIP_FILES ON)
include(CPack)
