# Build speed: ccache, precompiled headers shared per kind of target, unity builds. docs/build.md explains the
# choices and how to measure them.

option(ZZ_UNITY_BUILD "Compile the libraries, the stand-in and the tests as unity batches" ON)
set(ZZ_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch of the stand-in and a test executable")
set(ZZ_UNITY_LIBRARY_BATCH_SIZE 16 CACHE STRING "Source files per unity batch of a library of src/")

# ccache when it is installed and no launcher was given. Compiles that use a precompiled header are cached only
# with ccache's pch_defines and time_macros sloppiness, so a ccache launcher (also a given one) runs with it.
foreach(lang IN ITEMS C CXX)
  if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
    find_program(ZZ_CCACHE_PROGRAM ccache)
    if(ZZ_CCACHE_PROGRAM)
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${ZZ_CCACHE_PROGRAM})
    endif()
  endif()
  if(CMAKE_${lang}_COMPILER_LAUNCHER)
    list(GET CMAKE_${lang}_COMPILER_LAUNCHER 0 launcher)
    get_filename_component(launcher_name "${launcher}" NAME)
    if(launcher_name STREQUAL "ccache")
      set(CMAKE_${lang}_COMPILER_LAUNCHER
          ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endif()
  endif()
endforeach()

# Headers worth precompiling: included by many files, or costly to parse (Qt, GoogleTest, the JSON library).
# One target of each kind builds the header and the others of that kind reuse it (REUSE_FROM), which needs the
# same compile flags: every target here is position independent and built with the same warnings and sanitizers.
# Widget headers stay out of the logic kind, so logic still cannot use QtWidgets.
set(ZZ_PCH_STD
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <functional> <limits> <map> <memory> <optional> <set>
  <string> <string_view> <utility> <vector>)
set(ZZ_PCH_STANDIN ${ZZ_PCH_STD} <nlohmann/json.hpp>)
set(ZZ_PCH_LOGIC ${ZZ_PCH_STD}
  <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDebug> <QFuture> <QImage> <QObject> <QPainter> <QPointer>
  <QPromise> <QString> <QTimer> <QVariant>
  ${PROJECT_SOURCE_DIR}/src/engine/kessal_json.h)
set(ZZ_PCH_WIDGETS ${ZZ_PCH_LOGIC} <QLabel> <QPushButton> <QVBoxLayout> <QWidget>)
# QtTest stays out: its headers read QT_TESTCASE_BUILDDIR, which differs per test folder.
set(ZZ_PCH_TESTS ${ZZ_PCH_WIDGETS} <QDir> <QFile> <QFileInfo> <QTemporaryDir> <gtest/gtest.h>)

# zz_unity(<target>): the target compiles as unity batches (file-local names must be unique within a target).
function(zz_unity target)
  if(ZZ_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZZ_UNITY_BATCH_SIZE})
  endif()
endfunction()
