# The hardening Debian expects of a packaged program, on the programs, the window module and the
# tools alike (HESTIVA_HARDEN, on except in sanitizer, fuzz and browser builds, which bring their
# own checks or have no such linker): fortified C library calls (_FORTIFY_SOURCE, which needs an
# optimised build), a stack protector, position-independent executables, and relocations made
# read-only (RELRO) and resolved at start (bind-now). None of them touches the floating-point
# code: they add checks around buffers and calls only.
if(HESTIVA_SANITIZE OR HESTIVA_FUZZ OR EMSCRIPTEN)
  set(harden_default OFF)
else()
  set(harden_default ON)
endif()
option(HESTIVA_HARDEN "Build with the hardening flags of Debian's packages" ${harden_default})
if(HESTIVA_HARDEN)
  add_compile_options(-fstack-protector-strong
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
