# The window host (SDL2) as a module that the programs load at run time, only when a window
# opens, so a terminal run maps no display or sound library. The module goes next to the
# programs in the build tree and into HESTIVA_WINDOW_MODULE_SUBDIR of the install prefix;
# the programs look in both places.
include(GNUInstallDirs)
# On a multiarch system (Debian) the module goes to lib/<architecture>/hestiva, a private folder
# that the dynamic linker's cache does not cover (so the package runs no ldconfig).
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(module_subdir_default "lib/${CMAKE_LIBRARY_ARCHITECTURE}/hestiva")
else()
  set(module_subdir_default "${CMAKE_INSTALL_LIBDIR}/hestiva")
endif()
set(HESTIVA_WINDOW_MODULE_SUBDIR "${module_subdir_default}"
    CACHE STRING "Where the window module is installed, relative to the install prefix")

set(HESTIVA_HAVE_WINDOW OFF)
if(HESTIVA_WINDOW)
  find_package(SDL2 QUIET)
  if(SDL2_FOUND)
    set(HESTIVA_HAVE_WINDOW ON)
  else()
    message(STATUS "SDL2 not found: the window host is not built")
  endif()
endif()

function(hestiva_window_module)
  if(NOT HESTIVA_HAVE_WINDOW)
    return()
  endif()
  # The module carries its own copies of the console and pixel code it uses.
  set_target_properties(hestiva_console hestiva_pixels PROPERTIES POSITION_INDEPENDENT_CODE ON)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/hosts/window/*.cpp)
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/hosts/window/module.cpp)
  # The host as a static library for the tests, and inside the module.
  add_library(hestiva_window_host STATIC ${sources})
  target_link_libraries(hestiva_window_host PUBLIC hestiva_pixels hestiva_console SDL2::SDL2)
  set_target_properties(hestiva_window_host PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # On X, whether a window manager runs is asked of the X client library (SDL2 is linked with
  # it already): SDL does not say, and without one its full screen never comes.
  find_package(X11 QUIET)
  if(X11_FOUND)
    target_link_libraries(hestiva_window_host PRIVATE X11::X11)
    target_compile_definitions(hestiva_window_host PRIVATE HESTIVA_WINDOW_X11=1)
  endif()
  hestiva_warnings(hestiva_window_host)

  add_library(hestiva_window MODULE ${PROJECT_SOURCE_DIR}/hosts/window/module.cpp)
  target_link_libraries(hestiva_window PRIVATE hestiva_window_host)
  target_compile_definitions(hestiva_window PRIVATE HESTIVA_VERSION="${PROJECT_VERSION}")
  # Only the entry point is exported; the static libraries' symbols stay inside.
  target_link_options(hestiva_window PRIVATE -Wl,--exclude-libs,ALL -Wl,-z,defs)
  set_target_properties(hestiva_window PROPERTIES
    PREFIX "" OUTPUT_NAME hestiva-window SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/programs)
  hestiva_warnings(hestiva_window)
  install(TARGETS hestiva_window LIBRARY DESTINATION ${HESTIVA_WINDOW_MODULE_SUBDIR}
          COMPONENT window)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
                  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HESTIVA_WINDOW_MODULE_SUBDIR}/hestiva-window.so\"
                    COMMAND_ERROR_IS_FATAL ANY)
                endif()"
          COMPONENT window)
endfunction()

# A program that opens the window: it knows where to look for the module (next to itself, or
# the install's library folder relative to its own), and building it builds the module.
function(hestiva_use_window target)
  if(NOT HESTIVA_HAVE_WINDOW)
    return()
  endif()
  file(RELATIVE_PATH module_dir "/prefix/${CMAKE_INSTALL_BINDIR}"
       "/prefix/${HESTIVA_WINDOW_MODULE_SUBDIR}")
  target_compile_definitions(${target} PRIVATE HESTIVA_HAVE_WINDOW=1
                             HESTIVA_WINDOW_MODULE_DIR="${module_dir}")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(${target} hestiva_window)
endfunction()
