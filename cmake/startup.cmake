# How the programs are linked for a fast start. With HESTIVA_STATIC_RUNTIME (the default, except
# in sanitizer and fuzz builds, whose run-time must be the shared one) the C++ run-time and
# libgcc are linked into each program: the program then maps only the C library, and the
# dynamic loader has far fewer relocations to make before main(). The window module keeps the
# shared run-time: nothing but plain values passes between it and the program.
if(HESTIVA_SANITIZE OR HESTIVA_FUZZ)
  set(static_default OFF)
else()
  set(static_default ON)
endif()
option(HESTIVA_STATIC_RUNTIME "Link the C++ run-time into the programs" ${static_default})

function(hestiva_startup target)
  if(HESTIVA_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
