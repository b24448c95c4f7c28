# `cmake --install <tree> --prefix <dir>`: the application in <dir>/lib/zozizadivo with the engine library beside
# it (the binding loads it from the executable's folder) and the packaged assets where the app reads them
# (assets/ beside the executable); <dir>/bin/zozizadivo links to it. The desktop entry and the icon go to
# <dir>/share, where a prefix under XDG_DATA_DIRS (~/.local, /usr/local) makes them found.
set(ZZ_INSTALL_APP_DIR lib/zozizadivo)

install(TARGETS zozizadivo RUNTIME DESTINATION ${ZZ_INSTALL_APP_DIR})
install(TARGETS zarurireruda LIBRARY DESTINATION ${ZZ_INSTALL_APP_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${ZZ_INSTALL_APP_DIR}/assets
        PATTERN CMakeLists.txt EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/assets/logo.png DESTINATION share/icons/hicolor/128x128/apps
        RENAME zozizadivo.png)

# The link and the entry name the prefix given at install time.
install(CODE "set(ZZ_INSTALL_APP_DIR \"${ZZ_INSTALL_APP_DIR}\")
set(ZZ_DESKTOP_ENTRY_TEMPLATE \"${PROJECT_SOURCE_DIR}/desktop/zozizadivo.desktop.in\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install_desktop_entry.cmake)
