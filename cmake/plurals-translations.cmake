# plurals_add_translations: .po files compiled into .mo files with the
# project's own compiler (plurals-msgfmt, byte for byte what GNU msgfmt
# writes), in the build tree and installed as share/locale/LL/LC_MESSAGES/DOMAIN.mo.
#
#   plurals_add_translations(TARGET name DOMAIN domain FILES po/pl.po po/de.po ...
#                            [OUTPUT_DIRECTORY dir] [INSTALL_DESTINATION dir]
#                            [NO_INSTALL] [CHECK] [USE_FUZZY])
#
# Each file's name without ".po" is its language (pl, pt_BR, sr@latin).
# TARGET is a custom target, built by default, that makes
# OUTPUT_DIRECTORY/LL/LC_MESSAGES/DOMAIN.mo (default: locale/ in the current
# build folder); INSTALL_DESTINATION defaults to CMAKE_INSTALL_LOCALEDIR
# (share/locale). CHECK runs the checks of msgfmt -c (a failed check fails
# the build); USE_FUZZY keeps fuzzy entries. The compiler is the package's
# plurals::msgfmt, or the target of the same name when this project is
# part of the build (add_subdirectory, FetchContent).
include_guard(GLOBAL)

function(plurals_add_translations)
  cmake_parse_arguments(PARSE_ARGV 0 arg "NO_INSTALL;CHECK;USE_FUZZY" "TARGET;DOMAIN;OUTPUT_DIRECTORY;INSTALL_DESTINATION"
                        "FILES")
  if(NOT arg_TARGET OR NOT arg_DOMAIN OR NOT arg_FILES)
    message(FATAL_ERROR "plurals_add_translations: TARGET, DOMAIN and FILES are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "plurals_add_translations: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET plurals::msgfmt)
    message(FATAL_ERROR "plurals_add_translations: plurals::msgfmt is missing (a package built without its tools?)")
  endif()
  if(NOT arg_OUTPUT_DIRECTORY)
    set(arg_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/locale)
  endif()
  if(NOT arg_INSTALL_DESTINATION)
    include(GNUInstallDirs)
    set(arg_INSTALL_DESTINATION ${CMAKE_INSTALL_LOCALEDIR})
  endif()
  set(options)
  if(arg_CHECK)
    list(APPEND options --check)
  endif()
  if(arg_USE_FUZZY)
    list(APPEND options --use-fuzzy)
  endif()
  set(outputs)
  foreach(po IN LISTS arg_FILES)
    get_filename_component(po ${po} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(language ${po} NAME)
    string(REGEX REPLACE "\\.po$" "" language "${language}")
    set(dir ${arg_OUTPUT_DIRECTORY}/${language}/LC_MESSAGES)
    set(mo ${dir}/${arg_DOMAIN}.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND plurals::msgfmt ${options} -o ${mo} ${po}
      DEPENDS ${po} plurals::msgfmt
      COMMENT "Compiling ${language}/LC_MESSAGES/${arg_DOMAIN}.mo"
      VERBATIM)
    list(APPEND outputs ${mo})
    if(NOT arg_NO_INSTALL)
      install(FILES ${mo} DESTINATION ${arg_INSTALL_DESTINATION}/${language}/LC_MESSAGES)
    endif()
  endforeach()
  add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
endfunction()
