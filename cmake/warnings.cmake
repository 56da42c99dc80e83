# Warnings on every target; warnings are errors in CI. HESTIVA_WERROR is the one switch: OFF by
# default, -DHESTIVA_WERROR=ON sets it, and a configure under CI (the environment's CI set to
# true, as .ci/run does) always turns it on, also in a build folder configured before.
option(HESTIVA_WERROR "Treat warnings as errors (always on under CI)" OFF)
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" MATCHES "^(|0|[Ff]alse|FALSE|[Nn]o|NO|[Oo]ff|OFF)$")
  set(HESTIVA_WERROR ON CACHE BOOL "Treat warnings as errors (always on under CI)" FORCE)
endif()
set(HESTIVA_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wdouble-promotion
  -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
  # GCC 12 reports -Wrestrict inside the standard library's string code at -O2 (a known false
  # positive); the optimised builds would otherwise stop on it.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
function(hestiva_warnings target)
  target_compile_options(${target} PRIVATE ${HESTIVA_WARNINGS})
  if(HESTIVA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
