# The install layout: programs in bin/, libraries in lib/, the programs'
# data in share/clavo/, desktop files in the places desktops look. The
# programs find their data relative to their own folder (ShippedFiles.h), so
# the prefix may be chosen at install time (cmake --install --prefix P).
include(GNUInstallDirs)
set(CLAVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/clavo)
file(RELATIVE_PATH CLAVO_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CLAVO_INSTALL_DATADIR})
file(RELATIVE_PATH CLAVO_LIB_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})

# clavo_install_programs(TARGET...): programs to bin/, libraries to lib/.
# Each finds the project's shared libraries in the installed lib/ folder.
function(clavo_install_programs)
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${CLAVO_LIB_FROM_BIN}")
    else()
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
  endforeach()
  install(TARGETS ${ARGN}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
