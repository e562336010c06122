# cmake -DLUPDATE=... -DLRELEASE=... -DTS_FILES=a.ts;b.ts -DSOURCES=x.cpp;y.cpp -DWORK=dir -P CheckTranslations.cmake
#
# Gathers the sources' texts into a copy of each .ts file, as the target update_translations
# would, and compiles the copy: a text new to the file, or one left unfinished, fails.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failed FALSE)
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name ${ts} NAME)
  file(COPY ${ts} DESTINATION ${WORK})
  execute_process(COMMAND ${LUPDATE} -no-obsolete -locations none ${SOURCES} -ts ${WORK}/${name}
    OUTPUT_VARIABLE gathered ERROR_VARIABLE gathered RESULT_VARIABLE result)
  message(STATUS "${name}: ${gathered}")
  if(NOT result EQUAL 0 OR NOT gathered MATCHES "\\(0 new and")
    message(SEND_ERROR "${name}: the sources hold texts the file does not (run the target update_translations)")
    set(failed TRUE)
  endif()
  execute_process(COMMAND ${LRELEASE} ${WORK}/${name} -qm ${WORK}/${name}.qm
    OUTPUT_VARIABLE compiled ERROR_VARIABLE compiled RESULT_VARIABLE result)
  message(STATUS "${name}: ${compiled}")
  if(NOT result EQUAL 0 OR NOT compiled MATCHES " 0 unfinished\\)")
    message(SEND_ERROR "${name}: some texts have no finished translation")
    set(failed TRUE)
  endif()
  # Qt Linguist also marks a translation whose source changed as vanished or obsolete.
  file(READ ${WORK}/${name} text)
  if(text MATCHES "type=\"(unfinished|vanished|obsolete)\"")
    message(SEND_ERROR "${name}: a translation is marked ${CMAKE_MATCH_1}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "The translations are not complete.")
endif()
