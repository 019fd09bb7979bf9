# Runs at install time, when the prefix is known: writes one desktop entry
# from its template with the installed files' paths and installs it.
# Set by the caller: CLAVO_TEMPLATE, CLAVO_WRITTEN, CLAVO_DESTINATION,
# CLAVO_BINDIR and CLAVO_DATADIR (the last three relative to the prefix).

# One argument of an Exec line: a path holding a blank is quoted; the
# characters that would need escapes inside the quotes are refused.
function(exec_argument variable path)
  if(path MATCHES "[\"`$\\\\]")
    message(FATAL_ERROR "A desktop entry cannot name ${path}: choose a prefix without \" ` $ or \\")
  endif()
  string(REPLACE "%" "%%" path "${path}")
  if(path MATCHES "[^A-Za-z0-9/._+%-]")
    set(path "\"${path}\"")
  endif()
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()

exec_argument(TAPDECK "${CMAKE_INSTALL_PREFIX}/${CLAVO_BINDIR}/Tapdeck")
exec_argument(PADFORGE "${CMAKE_INSTALL_PREFIX}/${CLAVO_BINDIR}/PadForge")
exec_argument(STANDARD_KEYBOARD "${CMAKE_INSTALL_PREFIX}/${CLAVO_DATADIR}/standard.kbt")
configure_file("${CLAVO_TEMPLATE}" "${CLAVO_WRITTEN}" @ONLY)
file(INSTALL "${CLAVO_WRITTEN}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${CLAVO_DESTINATION}")
