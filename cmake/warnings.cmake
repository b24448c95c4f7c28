# Warning and sanitizer flags shared by every target of the project.
add_library(zz_build_flags INTERFACE)
# Designated initializers may leave out members that have defaults; GCC 12 would warn of each.
target_compile_options(zz_build_flags INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(ZZ_WERROR)
  target_compile_options(zz_build_flags INTERFACE -Werror)
endif()
if(ZZ_SANITIZE)
  target_compile_options(zz_build_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                                  -fno-omit-frame-pointer)
  target_link_options(zz_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(ZZ_TSAN)
  if(ZZ_SANITIZE)
    message(FATAL_ERROR "ZZ_TSAN and ZZ_SANITIZE exclude each other: configure a separate tree for each")
  endif()
  target_compile_options(zz_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zz_build_flags INTERFACE -fsanitize=thread)
endif()
