# Installs Voxlinga. Include it at the end of the top-level CMakeLists.txt,
# after every target is defined:
#   include(resources/install.cmake)
# and install with: cmake --install <build> --prefix <prefix>
#
# The program looks for install.ini and tongue.mdb beside its own file, so the
# three travel together in one program folder; bin/ only holds a link to it.
include(GNUInstallDirs)

# The maker data of install.ini, for the package's fields, the copyright file and
# the software-centre entry, so the maker is named in one place.
file(STRINGS ${VOXLINGA_INSTALL_INI} _voxlinga_ini REGEX "^[A-Za-z]+=")
foreach(_line IN LISTS _voxlinga_ini)
  if(_line MATCHES "^([A-Za-z]+)=(.*)$")
    set(_voxlinga_ini_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
set(VOXLINGA_MAKER "${_voxlinga_ini_MakerNotice}")
set(VOXLINGA_MAIL "${_voxlinga_ini_FeedbackAddress}")
set(VOXLINGA_WEB_SITE "${_voxlinga_ini_WebSiteAddress}")
unset(_voxlinga_ini_DictionaryPassword)

set(VOXLINGA_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/voxlinga"
    CACHE STRING "Folder, relative to the prefix, that holds the program with its dictionary and install.ini")

foreach(program voxlinga voxlinga-dict voxlinga-dict-full voxlinga-mdb-reader)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${VOXLINGA_PROGRAM_DIR})
  else()
    message(WARNING "Target ${program} is not defined here: it will not be installed")
  endif()
endforeach()

if(TARGET voxlinga-print)
  install(TARGETS voxlinga-print LIBRARY DESTINATION ${VOXLINGA_PROGRAM_DIR}/modules
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
install(FILES ${CMAKE_BINARY_DIR}/install.ini DESTINATION ${VOXLINGA_PROGRAM_DIR})
if(TARGET tongue-mdb)
  install(FILES ${CMAKE_BINARY_DIR}/tongue.mdb DESTINATION ${VOXLINGA_PROGRAM_DIR})
else()
  message(WARNING "tongue.mdb is not built here: the installed program will find no dictionary")
endif()

# The commands on the PATH: relative links, so the tree can be moved or staged
# with DESTDIR (the package is built that way). The programs find their folder
# through /proc/self/exe, which resolves the link.
foreach(program voxlinga voxlinga-dict)
  if(IS_ABSOLUTE "${VOXLINGA_PROGRAM_DIR}")
    set(_voxlinga_link_target "${VOXLINGA_PROGRAM_DIR}/${program}")
  else()
    file(RELATIVE_PATH _voxlinga_link_target "/${CMAKE_INSTALL_BINDIR}" "/${VOXLINGA_PROGRAM_DIR}/${program}")
  endif()
  install(CODE "
    set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    get_filename_component(_folder \"\${_link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${_folder}\")
    message(STATUS \"Installing: \${_link} -> ${_voxlinga_link_target}\")
    file(CREATE_LINK \"${_voxlinga_link_target}\" \"\${_link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_link}\")
  ")
endforeach()
unset(_voxlinga_link_target)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/voxlinga.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/voxlinga.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/voxlinga-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME voxlinga.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/voxlinga-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME voxlinga.png)

# The software centre's entry (AppStream), named after the component's id.
set(VOXLINGA_APPSTREAM_ID "example.voxlinga.Voxlinga")
# The program is the maker's; the dictionary's data keeps the licences of its sources.
set(VOXLINGA_LICENSE "LicenseRef-proprietary AND CC-BY-4.0 AND Unicode-DFS-2016")
# The release date: the configure time, or SOURCE_DATE_EPOCH when the packager sets it.
string(TIMESTAMP VOXLINGA_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP VOXLINGA_RELEASE_YEAR "%Y" UTC)
string(TIMESTAMP VOXLINGA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/voxlinga.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${VOXLINGA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VOXLINGA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(VOXLINGA_MAN_PAGES)
  install(FILES ${VOXLINGA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "The manual pages are not built here: they will not be installed")
endif()

# Debian's place for them, named after the package rather than the project.
set(_voxlinga_docdir ${CMAKE_INSTALL_DATADIR}/doc/voxlinga)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${_voxlinga_docdir})
unset(_voxlinga_docdir)
