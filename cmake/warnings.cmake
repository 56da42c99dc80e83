# Warnings on every target; warnings are errors in CI (HESTIVA_WERROR, on when CI is set).
option(HESTIVA_WERROR "Treat warnings as errors" $<BOOL:$ENV{CI}>)
if(DEFINED ENV{CI})
  set(HESTIVA_WERROR ON)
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
