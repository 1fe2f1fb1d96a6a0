# Links C programs against the static catalog runtime and engine with the C
# driver alone (no C++ runtime: a missing symbol fails the link), runs
# them, and holds the lookup-only program free of the header reader's
# proof (with --gc-sections it keeps only what it calls).
#   cmake -DCC=... -DINCLUDE=... -DCATALOG=libplurals_catalog.a -DENGINE=libplurals.a
#         -DSOURCE_DIR=tests -DWORK=dir -DNM=nm -P c_link.cmake
file(MAKE_DIRECTORY ${WORK})
function(link name source)
  execute_process(COMMAND ${CC} -std=c99 -O1 -ffunction-sections -fdata-sections ${source} -I${INCLUDE}
                          ${CATALOG} ${ENGINE} -Wl,--gc-sections -o ${WORK}/${name}
                  RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${name}: the C driver cannot link the static libraries alone:\n${out}${err}")
  endif()
endfunction()
link(catalog_c ${SOURCE_DIR}/catalog_c_test.c)
execute_process(COMMAND ${WORK}/catalog_c RESULT_VARIABLE r OUTPUT_VARIABLE out)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "catalog_c_test, linked by the C driver: exit ${r}\n${out}")
endif()
link(lookup_only ${SOURCE_DIR}/catalog_lookup_only.c)
execute_process(COMMAND ${NM} -C ${WORK}/lookup_only OUTPUT_VARIABLE symbols)
foreach(proof PluralsReadHeader PluralsReadGettext BuildTable FindRule PluralsCompileGettext)
  if(symbols MATCHES "${proof}")
    message(FATAL_ERROR "a program that only looks up links ${proof}")
  endif()
endforeach()
message(STATUS "both linked by the C driver alone; the lookup-only program links no proof")
