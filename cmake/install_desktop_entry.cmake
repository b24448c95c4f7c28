# Runs at install time (cmake/install.cmake): bin/zozizadivo as a link to the installed executable, and the
# desktop entry whose Exec names it by its absolute path under the prefix.
set(zz_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${zz_prefix}/bin")
message(STATUS "Installing: ${zz_prefix}/bin/zozizadivo")
file(CREATE_LINK "../${ZZ_INSTALL_APP_DIR}/zozizadivo" "${zz_prefix}/bin/zozizadivo" SYMBOLIC)

# Exec holds the path in double quotes, with \, ", ` and $ escaped by a backslash; the entry's string escapes then
# double every backslash, and a % is written %%.
set(zz_exec "${CMAKE_INSTALL_PREFIX}/bin/zozizadivo")
string(REPLACE "\\" "\\\\" zz_exec "${zz_exec}")
foreach(zz_char IN ITEMS "\"" "`" "$")
  string(REPLACE "${zz_char}" "\\${zz_char}" zz_exec "${zz_exec}")
endforeach()
string(REPLACE "\\" "\\\\" zz_exec "${zz_exec}")
string(REPLACE "%" "%%" zz_exec "${zz_exec}")
set(ZZ_DESKTOP_EXEC "\"${zz_exec}\"")

message(STATUS "Installing: ${zz_prefix}/share/applications/zozizadivo.desktop")
configure_file("${ZZ_DESKTOP_ENTRY_TEMPLATE}" "${zz_prefix}/share/applications/zozizadivo.desktop" @ONLY)
