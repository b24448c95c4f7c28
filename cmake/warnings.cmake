# Warning and sanitizer flags shared by every target of the project.
add_library(zz_build_flags INTERFACE)
# Designated initializers may leave out members that have defaults; GCC 12 would warn of each.
target_compile_options(zz_build_flags INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(ZZ_WERROR)
  target_compile_options(zz_build_flags INTERFACE -Werror)
endif()
if(ZZ_SANITIZE)
  # A target whose ZZ_UNSANITIZED_COMPILE property is set (the benchmarks, which the tree only builds) compiles its own
  # files without the sanitizers and without debug information; it still links their run time for the libraries.
  # Everything else keeps line tables only (-g1): the sanitizers' stack traces still name file and line.
  set(sanitized "$<NOT:$<BOOL:$<TARGET_PROPERTY:ZZ_UNSANITIZED_COMPILE>>>")
  target_compile_options(zz_build_flags INTERFACE
    "$<${sanitized}:-fsanitize=address,undefined;-fno-sanitize-recover=undefined;-fno-omit-frame-pointer;-g1>"
    "$<$<NOT:${sanitized}>:-g0>")
  target_link_options(zz_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(ZZ_TSAN)
  if(ZZ_SANITIZE)
    message(FATAL_ERROR "ZZ_TSAN and ZZ_SANITIZE exclude each other: configure a separate tree for each")
  endif()
  target_compile_options(zz_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zz_build_flags INTERFACE -fsanitize=thread)
endif()
