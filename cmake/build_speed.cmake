# Build speed: ccache and unity builds. docs/build.md explains the choices and how to measure them.

option(ZZ_UNITY_BUILD "Compile the libraries, the stand-in and the tests as unity batches" ON)
set(ZZ_UNITY_BATCH_SIZE 0 CACHE STRING "Source files per unity batch; 0 compiles each target as one batch")

# ccache when it is installed and no launcher was given.
foreach(lang IN ITEMS C CXX)
  if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
    find_program(ZZ_CCACHE_PROGRAM ccache)
    if(ZZ_CCACHE_PROGRAM)
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${ZZ_CCACHE_PROGRAM})
    endif()
  endif()
endforeach()

# zz_unity(<target>): the target compiles as unity batches (file-local names must be unique within a target).
function(zz_unity target)
  if(ZZ_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZZ_UNITY_BATCH_SIZE})
  endif()
endfunction()

# lld links in about a third of GNU ld's time (scripts/install-deps installs it).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZZ_HAVE_LLD)
if(ZZ_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Nothing in the tree generates a header, so a target's moc needs nothing its dependencies build: without this a
# library's moc, and with it the library's compile, waits until every library below it is built.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
