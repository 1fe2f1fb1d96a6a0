# Links C programs against the static catalog runtime and engine with the C
# driver alone (no C++ runtime: a missing symbol fails the link), runs
# them, and holds the lookup-only program free of the header reader's
# proof (with --gc-sections it keeps only what it calls).
# The same for a program that calls gettext through plurals' libintl (INTL,
# when it is built).
#   cmake -DCC=... -DINCLUDE=... -DCATALOG=libplurals_catalog.a -DENGINE=libplurals.a
#         [-DINTL=libplurals_intl.a] -DSOURCE_DIR=tests -DWORK=dir -DNM=nm -P c_link.cmake
file(MAKE_DIRECTORY ${WORK})
function(link name source)
  execute_process(COMMAND ${CC} -std=c99 -O1 -ffunction-sections -fdata-sections ${source} -I${INCLUDE}
                          ${ARGN} ${CATALOG} ${ENGINE} -Wl,--gc-sections -o ${WORK}/${name}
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
function(no_proof name)
  execute_process(COMMAND ${NM} -C ${WORK}/${name} OUTPUT_VARIABLE symbols)
  foreach(proof PluralsReadHeader PluralsReadGettext BuildTable FindRule PluralsCompileGettext)
    if(symbols MATCHES "${proof}")
      message(FATAL_ERROR "${name}, a program that only looks up, links ${proof}")
    endif()
  endforeach()
endfunction()
link(lookup_only ${SOURCE_DIR}/catalog_lookup_only.c)
no_proof(lookup_only)
message(STATUS "both linked by the C driver alone; the lookup-only program links no proof")
if(INTL)
  # The program's gettext must be the library's own (defined in the
  # program), not glibc's, and translating links no proof either.
  link(intl_only ${SOURCE_DIR}/intl_link_only.c ${INTL})
  execute_process(COMMAND ${WORK}/intl_only ${WORK} none "Open" RESULT_VARIABLE r OUTPUT_VARIABLE out)
  if(NOT r EQUAL 0 OR NOT out STREQUAL "Open\n3 files\n")
    message(FATAL_ERROR "intl_link_only, linked by the C driver: exit ${r}\n${out}")
  endif()
  execute_process(COMMAND ${NM} ${WORK}/intl_only OUTPUT_VARIABLE symbols)
  if(NOT symbols MATCHES "[0-9a-f]+ T gettext\n")
    message(FATAL_ERROR "intl_link_only calls a gettext it does not define (glibc's)")
  endif()
  no_proof(intl_only)
  message(STATUS "the libintl program linked by the C driver alone, with no proof")
endif()
