# Runs a generator and compares what it writes with the committed file.
#   cmake -DGEN=program -DTSV=input -DCOMMITTED=file -DOUT=file -P generated_current.cmake
execute_process(COMMAND ${GEN} ${TSV} OUTPUT_FILE ${OUT} RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "${GEN} failed (${r})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${COMMITTED} is not what ${GEN} writes now: regenerate it")
endif()
