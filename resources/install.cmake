# Installs Voxlinga. Include it at the end of the top-level CMakeLists.txt,
# after every target is defined:
#   include(resources/install.cmake)
# and install with: cmake --install <build> --prefix <prefix>
#
# The program looks for install.ini and tongue.mdb beside its own file, so the
# three travel together in one program folder; bin/ only holds a link to it.
include(GNUInstallDirs)

set(VOXLINGA_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/voxlinga"
    CACHE STRING "Folder, relative to the prefix, that holds the program with its dictionary and install.ini")

foreach(program voxlinga voxlinga-dict voxlinga-mdb-reader)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${VOXLINGA_PROGRAM_DIR})
  else()
    message(WARNING "Target ${program} is not defined here: it will not be installed")
  endif()
endforeach()

install(FILES ${CMAKE_BINARY_DIR}/install.ini DESTINATION ${VOXLINGA_PROGRAM_DIR})
if(TARGET tongue-mdb)
  install(FILES ${CMAKE_BINARY_DIR}/tongue.mdb DESTINATION ${VOXLINGA_PROGRAM_DIR})
else()
  message(WARNING "tongue.mdb is not built here: the installed program will find no dictionary")
endif()

# The command on the PATH: a relative link, so the tree can be moved or staged
# with DESTDIR. The program finds its folder through /proc/self/exe, which
# resolves the link.
if(IS_ABSOLUTE "${VOXLINGA_PROGRAM_DIR}")
  set(_voxlinga_link_target "${VOXLINGA_PROGRAM_DIR}/voxlinga")
else()
  file(RELATIVE_PATH _voxlinga_link_target "/${CMAKE_INSTALL_BINDIR}" "/${VOXLINGA_PROGRAM_DIR}/voxlinga")
endif()
install(CODE "
  set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/voxlinga\")
  get_filename_component(_folder \"\${_link}\" DIRECTORY)
  file(MAKE_DIRECTORY \"\${_folder}\")
  message(STATUS \"Installing: \${_link} -> ${_voxlinga_link_target}\")
  file(CREATE_LINK \"${_voxlinga_link_target}\" \"\${_link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_link}\")
")
unset(_voxlinga_link_target)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/voxlinga.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/voxlinga.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/voxlinga-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME voxlinga.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/voxlinga-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME voxlinga.png)
