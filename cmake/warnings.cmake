# Warning and sanitizer flags shared by every target of the project.
add_library(zz_build_flags INTERFACE)
target_compile_options(zz_build_flags INTERFACE -Wall -Wextra -Wpedantic)
if(ZZ_WERROR)
  target_compile_options(zz_build_flags INTERFACE -Werror)
endif()
if(ZZ_SANITIZE)
  target_compile_options(zz_build_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                                  -fno-omit-frame-pointer)
  target_link_options(zz_build_flags INTERFACE -fsanitize=address,undefined)
endif()
