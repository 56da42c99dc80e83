# Installation and the Debian packages.
#
# The programs are installed as hestiva and hestiva-setup (a bare "setup" would clash in a shared
# bin folder); the build tree keeps Hestiva and setup. Two packages: "hestiva" holds what a
# terminal needs (the programs, their manual pages, the default INITVAL.DFV); "hestiva-window"
# holds the window module with its SDL2 dependency, the desktop entry and the icons, so a
# terminal-only install pulls in no desktop libraries.
include(GNUInstallDirs)

# Where the programs find their installed files, relative to their own folder, so that a
# package or a `cmake --install` into any prefix works alike.
set(HESTIVA_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/hestiva)
file(RELATIVE_PATH HESTIVA_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${HESTIVA_DATA_SUBDIR})

function(hestiva_install_rules)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
  # Installed as targets so that a stripping install (the packages) strips them, then renamed.
  install(TARGETS Hestiva setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
  # A stripping install (the packages) also drops the compilers' .comment sections, as
  # Debian's packages do.
  install(
    CODE "set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
          file(RENAME \"\${bin}/Hestiva\" \"\${bin}/hestiva\")
          file(RENAME \"\${bin}/setup\" \"\${bin}/hestiva-setup\")
          if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                    \"\${bin}/hestiva\" COMMAND_ERROR_IS_FATAL ANY)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                    \"\${bin}/hestiva-setup\" COMMAND_ERROR_IS_FATAL ANY)
          endif()"
    COMPONENT terminal)

  # The default INITVAL.DFV (setup's defaults, colour adapter), copied into a folder that has
  # none when the installed Hestiva starts there.
  set(defaults ${PROJECT_BINARY_DIR}/packaging/INITVAL.DFV)
  add_custom_command(
    OUTPUT ${defaults}
    COMMAND initval_defaults
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging
    DEPENDS initval_defaults
    COMMENT "Writing the default INITVAL.DFV")
  add_custom_target(hestiva_default_initval ALL DEPENDS ${defaults})
  install(FILES ${defaults} DESTINATION ${HESTIVA_DATA_SUBDIR} COMPONENT terminal)

  # Manual pages, compressed as Debian keeps them.
  foreach(page hestiva.1 hestiva-setup.1)
    set(gz ${PROJECT_BINARY_DIR}/packaging/${page}.gz)
    add_custom_command(
      OUTPUT ${gz}
      COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/${page} > ${gz}
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}
      VERBATIM)
    list(APPEND pages ${gz})
  endforeach()
  add_custom_target(hestiva_manual_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT terminal)

  set(docdir ${CMAKE_INSTALL_DATADIR}/doc/hestiva)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${docdir} COMPONENT terminal)
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(
    OUTPUT ${changelog}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(hestiva_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${docdir} COMPONENT terminal)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${docdir}
          COMPONENT terminal)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hestiva-window COMPONENT window)

  # The menu entries run the programs of the package hestiva, on which hestiva-window depends
  # (at its own version): lintian, looking at one package, cannot see them, and is told so.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/hestiva.desktop
                ${PROJECT_SOURCE_DIR}/packaging/hestiva-setup.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME hestiva-window
          COMPONENT window)
  set(icons)
  foreach(size 48 128 256)
    list(APPEND icons ${PROJECT_BINARY_DIR}/packaging/hestiva-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${icons}
    COMMAND make_icon ${PROJECT_BINARY_DIR}/packaging
    DEPENDS make_icon
    COMMENT "Drawing the icons from the welcome screen")
  add_custom_target(hestiva_icons ALL DEPENDS ${icons})
  foreach(size 48 128 256)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/hestiva-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME hestiva.png COMPONENT window)
  endforeach()
endfunction()

set(CPACK_PACKAGE_NAME hestiva)
set(CPACK_PACKAGE_VENDOR "Hestiva")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Hestiva developers <developers@hestiva.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL terminal window)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://hestiva.invalid/")

set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME hestiva)
set(CPACK_DEBIAN_TERMINAL_PACKAGE_SUGGESTS hestiva-window)
set(CPACK_DEBIAN_TERMINAL_DESCRIPTION
    "home energy and solar-heating calculator
An interactive, menu-driven calculator on an 80 x 25 character screen: weekly
hot-water use and its yearly cost, the clear-sky solar energy striking a
collector, the heat loss of a building described surface by surface, the
payback of an energy-saving investment and the collector area a load needs,
with pie and bar charts and a help page for every question. hestiva-setup
writes the site and household defaults.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME hestiva-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "hestiva (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS console-setup-linux)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "desktop window for the Hestiva calculator
Runs the Hestiva calculator and its setup program in a desktop window, with
the same screens, charts and keys as in a terminal, and adds an entry to the
desktop's menu.")
include(CPack)
