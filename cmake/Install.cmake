# What `cmake --install` puts where (the GNU layout below CMAKE_INSTALL_PREFIX), and the Debian package
# CPack builds from the same rules (scripts/package.sh). Included last by the top-level CMakeLists.txt,
# once every target exists.
#
# The tree is relocatable: the program finds its engine through a run path relative to itself, the
# sandbox finds its game client relative to itself, and the movie, the dashboard and the icon are inside
# the program; so a tree installed into a DESTDIR runs from there, and from wherever it is moved to.
#
#   bin/Norrwisp, bin/norrwisp-sandbox
#   LIBDIR/norrwisp/libZDEng.so.2 (.2.02)   the engine, a library of the program's own
#   share/norrwisp/sandbox/                 the sandbox's game client
#   share/applications, share/icons/hicolor, share/metainfo   the desktop's launcher, icon and catalogue
#   share/man/man1                          norrwisp.1 (and Norrwisp.1), norrwisp-sandbox.1
#   lib/systemd/user                        the user units, naming the installed program
#   share/doc/norrwisp                      README, docs/, the sandbox's README, copyright, changelog
if(NOT TARGET Norrwisp OR NOT TARGET norrwisp-sandbox)
  return()
endif()

# Folders as Debian has them (0755), whatever the umask of who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(NORRWISP_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/norrwisp)
set(NORRWISP_DATADIR ${CMAKE_INSTALL_DATADIR}/norrwisp)
# Debian's place, named after the package (not CMAKE_INSTALL_DOCDIR, which takes the project's "Norrwisp").
set(NORRWISP_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/norrwisp)
# Not CMAKE_INSTALL_LIBDIR: systemd looks in PREFIX/lib/systemd/user whatever the multiarch folder.
set(NORRWISP_USER_UNITDIR lib/systemd/user)
set(NORRWISP_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-files)
set(NORRWISP_MAINTAINER "Norrwisp maintainers <maintainers@norrwisp.example>"
  CACHE STRING "The package's maintainer: \"NAME <ADDRESS>\"")

file(RELATIVE_PATH NORRWISP_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${NORRWISP_PRIVATE_LIBDIR})
set_target_properties(Norrwisp PROPERTIES INSTALL_RPATH "$ORIGIN/${NORRWISP_BIN_TO_LIB}")
install(TARGETS Norrwisp norrwisp-sandbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# No development link (libZDEng.so) and no headers: nothing but the program links the engine.
install(TARGETS ZDEng LIBRARY DESTINATION ${NORRWISP_PRIVATE_LIBDIR} NAMELINK_SKIP
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
get_directory_property(NORRWISP_SANDBOX_CLIENT DIRECTORY ${PROJECT_SOURCE_DIR}/sandbox DEFINITION SANDBOX_CLIENT_FILES)
if(NORRWISP_SANDBOX_CLIENT)
  install(FILES ${NORRWISP_SANDBOX_CLIENT} DESTINATION ${NORRWISP_DATADIR}/sandbox)
endif()

# The desktop: launcher, icon in every size, the software centres' catalogue entry.
set(NORRWISP_ICONS ${PROJECT_SOURCE_DIR}/gui/widgets/shell/icons)
install(FILES ${PROJECT_SOURCE_DIR}/dist/desktop/org.norrwisp.Norrwisp.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NORRWISP_ICONS}/norrwisp.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${NORRWISP_ICONS}/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/dist/desktop/org.norrwisp.Norrwisp.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The user units run the installed program rather than ~/.local/bin's link to a build.
file(MAKE_DIRECTORY ${NORRWISP_INSTALL_STAGE})
foreach(unit norrwisp@.service norrwisp-health@.service norrwisp-health@.timer)
  set(source ${PROJECT_SOURCE_DIR}/dist/${unit})
  file(READ ${source} text)
  string(REPLACE "%h/.local/bin/Norrwisp" "${CMAKE_INSTALL_FULL_BINDIR}/Norrwisp" text "${text}")
  file(GENERATE OUTPUT ${NORRWISP_INSTALL_STAGE}/${unit} CONTENT "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${NORRWISP_INSTALL_STAGE}/${unit} DESTINATION ${NORRWISP_USER_UNITDIR})
endforeach()

# Manual pages and the package's change log, compressed as Debian keeps them; Norrwisp.1 (the
# program's name) leads to norrwisp.1.
set(MAINTAINER ${NORRWISP_MAINTAINER})
configure_file(${PROJECT_SOURCE_DIR}/dist/debian/changelog ${NORRWISP_INSTALL_STAGE}/changelog.Debian @ONLY)
set(NORRWISP_COMPRESSED)
foreach(source IN ITEMS ${PROJECT_SOURCE_DIR}/dist/man/norrwisp.1 ${PROJECT_SOURCE_DIR}/dist/man/norrwisp-sandbox.1
                        ${NORRWISP_INSTALL_STAGE}/changelog.Debian)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${NORRWISP_INSTALL_STAGE}/${name}.gz
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${NORRWISP_INSTALL_STAGE}/${name}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND NORRWISP_COMPRESSED ${NORRWISP_INSTALL_STAGE}/${name}.gz)
endforeach()
add_custom_target(norrwisp_install_files ALL DEPENDS ${NORRWISP_COMPRESSED})
file(CREATE_LINK norrwisp.1.gz ${NORRWISP_INSTALL_STAGE}/Norrwisp.1.gz SYMBOLIC)
install(FILES ${NORRWISP_INSTALL_STAGE}/norrwisp.1.gz ${NORRWISP_INSTALL_STAGE}/Norrwisp.1.gz
  ${NORRWISP_INSTALL_STAGE}/norrwisp-sandbox.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The user's guide and the developers' documents, as the README links them.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/dist/debian/copyright
  ${NORRWISP_INSTALL_STAGE}/changelog.Debian.gz DESTINATION ${NORRWISP_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${NORRWISP_DOCDIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/sandbox/README.md DESTINATION ${NORRWISP_DOCDIR}/sandbox)

# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norrwisp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NORRWISP_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Not "games": that section is for the games themselves, installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "assistant that plays a browser strategy game
Norrwisp plays a browser-based online strategy game for its user, for up to
five game accounts at once. Each account has a position: a window with the
game's page in an embedded browser, where the program's own injected movie
logs the account in, while a robot engine keeps a queue of timed chores per
position and reports its progress as log lines. It keeps a history with
statistics, reloads a page that stopped playing, and serves an optional web
dashboard. The sandbox game norrwisp-sandbox stands in for the game's web
service.")
# The libraries the program and the sandbox link, found by dpkg-shlibdeps (the engine is the package's
# own; the web engine's process comes with its library's dependencies); and what the program loads at
# run time: Qt's SQLite driver (the history) and Qt's translations (the stock dialogs in Chinese).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REGEX REPLACE "^/" "" NORRWISP_STAGED_LIBDIR "${CPACK_PACKAGING_INSTALL_PREFIX}/${NORRWISP_PRIVATE_LIBDIR}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${NORRWISP_STAGED_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
# A Chinese font for the program's texts; curl for the health-check unit.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "curl")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
