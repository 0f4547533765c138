# Installing Kestrel like any Linux program: programs in bin, the physics library with its
# header, CMake package and pkg-config file (the SDK for engine authors), the pictures and
# the desktop integration under share, the sample engines in libexec. Every path is relative
# to the programs, so a staged or relocated tree works as well as /usr.
include(CMakePackageConfigHelpers)

# Debian keeps a package's documentation under the package's own lower-case name.
set(KESTREL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestrel)

set(KESTREL_LIB_FROM_BIN "\$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
foreach(program kestrel kestrel-match kestrel-render kestrel-client kestrel-server)
    if(TARGET ${program})
        # The referee loads the physics library itself: beside it in the build folder, by this
        # run path when installed.
        set_target_properties(${program} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                                    INSTALL_RPATH "\$ORIGIN;${KESTREL_LIB_FROM_BIN}")
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

if(TARGET StonePhysics)
    install(TARGETS StonePhysics StonePhysicsHeaders EXPORT StonePhysicsTargets
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/src/physics/include/StonePhysics.h
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    set(KESTREL_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/StonePhysics)
    install(EXPORT StonePhysicsTargets NAMESPACE StonePhysics::
            DESTINATION ${KESTREL_CMAKE_PACKAGE_DIR})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/StonePhysicsConfig.cmake.in
                   ${CMAKE_BINARY_DIR}/StonePhysicsConfig.cmake COPYONLY)
    write_basic_package_version_file(${CMAKE_BINARY_DIR}/StonePhysicsConfigVersion.cmake
                                     VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${CMAKE_BINARY_DIR}/StonePhysicsConfig.cmake
                  ${CMAKE_BINARY_DIR}/StonePhysicsConfigVersion.cmake
            DESTINATION ${KESTREL_CMAKE_PACKAGE_DIR})

    # pkg-config finds the prefix from the file's own folder: one ".." per folder below it.
    set(KESTREL_PC_TO_PREFIX "..")
    string(REPLACE "/" ";" KESTREL_LIBDIR_PARTS "${CMAKE_INSTALL_LIBDIR}")
    foreach(part IN LISTS KESTREL_LIBDIR_PARTS)
        string(APPEND KESTREL_PC_TO_PREFIX "/..")
    endforeach()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/stonephysics.pc.in
                   ${CMAKE_BINARY_DIR}/stonephysics.pc @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/stonephysics.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()

foreach(engine sample-engine engine-duel)
    if(TARGET ${engine})
        set_property(TARGET ${engine} APPEND PROPERTY INSTALL_RPATH
                     "\$ORIGIN/../../${CMAKE_INSTALL_LIBDIR}")
        install(TARGETS ${engine} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kestrel)
    endif()
endforeach()

if(TARGET kestrel-images-files)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/System/Image/
            DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrel/Image)
endif()

# Desktop integration: the viewer in the menu, and match logs opened with it.
if(TARGET kestrel)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/kestrel.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/kestrel.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/kestrel-mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kestrel.xml)
endif()

# Manual pages: the viewer's written by hand, the command-line programs' from their --help.
set(KESTREL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${KESTREL_MAN_DIR})
set(KESTREL_MAN_PAGES)
if(TARGET kestrel)
    add_custom_command(OUTPUT ${KESTREL_MAN_DIR}/kestrel.1.gz
                       COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/kestrel.1
                               > ${KESTREL_MAN_DIR}/kestrel.1.gz
                       DEPENDS ${PROJECT_SOURCE_DIR}/packaging/kestrel.1)
    list(APPEND KESTREL_MAN_PAGES ${KESTREL_MAN_DIR}/kestrel.1.gz)
endif()
foreach(entry "kestrel-match|play a match or a series between two curling engines"
              "kestrel-render|draw a picture of a logged curling game"
              "kestrel-client|play on a curling game server with a thinking engine"
              "kestrel-server|serve network curling games between logged-in clients")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    if(TARGET ${program})
        add_custom_command(OUTPUT ${KESTREL_MAN_DIR}/${program}.1.gz
                           COMMAND ${PROJECT_SOURCE_DIR}/scripts/manpage.sh
                                   $<TARGET_FILE:${program}> "${summary}"
                                   ${KESTREL_MAN_DIR}/${program}.1.gz
                           DEPENDS ${program} ${PROJECT_SOURCE_DIR}/scripts/manpage.sh)
        list(APPEND KESTREL_MAN_PAGES ${KESTREL_MAN_DIR}/${program}.1.gz)
    endif()
endforeach()
add_custom_target(kestrel-man-pages ALL DEPENDS ${KESTREL_MAN_PAGES})
install(FILES ${KESTREL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Documentation, with the files a Debian package must carry.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/engines.md
              ${PROJECT_SOURCE_DIR}/docs/physics.md ${PROJECT_SOURCE_DIR}/docs/tournaments.md
              ${PROJECT_SOURCE_DIR}/docs/replay.png
              ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${KESTREL_DOCDIR})
file(WRITE ${CMAKE_BINARY_DIR}/changelog
     "kestrel (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- Kestrel developers <kestrel@example.org>  Wed, 16 Dec 2026 00:00:00 +0000\n")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
                   COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/changelog
                           > ${CMAKE_BINARY_DIR}/changelog.gz
                   DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(kestrel-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${KESTREL_DOCDIR})
