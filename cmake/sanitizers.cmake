# Address and undefined-behaviour sanitizers for the whole build (HESTIVA_SANITIZE=ON).
option(HESTIVA_SANITIZE "Build with address and undefined sanitizers" OFF)
if(HESTIVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
