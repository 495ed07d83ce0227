# brisel_config_schema(OUT DIR SCHEMAS ... [EXTERN ...] [ROUTES] [WRITERS NAME]
#                      [EXTERN_WRITERS NAME...] [MODELS NAME] SOURCES var
#                      FIXTURE_SOURCES var)
# Runs config/schema/generate.py over the schema files at build time into
# DIR and hands back the generated sources: the table classes (SOURCES) and
# the test writers and table models (FIXTURE_SOURCES). The file list is asked of the
# generator when CMake configures, so a schema error already stops the
# configure step with the file, line and reason; CMake configures again when
# a schema file or the generator changes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(BRISEL_PYTHON ${Python3_EXECUTABLE} CACHE INTERNAL "The Python that runs the table generator")
set(BRISEL_CONFIG_GENERATOR ${PROJECT_SOURCE_DIR}/config/schema/generate.py CACHE INTERNAL "The table generator")

function(brisel_config_schema)
  cmake_parse_arguments(ARG "ROUTES" "OUT;WRITERS;MODELS;SOURCES;FIXTURE_SOURCES" "SCHEMAS;EXTERN;EXTERN_WRITERS" ${ARGN})
  set(cmd ${BRISEL_PYTHON} ${BRISEL_CONFIG_GENERATOR} --out ${ARG_OUT})
  foreach(e ${ARG_EXTERN})
    list(APPEND cmd --extern ${e})
  endforeach()
  if(ARG_ROUTES)
    list(APPEND cmd --routes)
  endif()
  if(ARG_WRITERS)
    list(APPEND cmd --writers ${ARG_WRITERS})
  endif()
  foreach(w ${ARG_EXTERN_WRITERS})
    list(APPEND cmd --extern-writers ${w})
  endforeach()
  if(ARG_MODELS)
    list(APPEND cmd --models ${ARG_MODELS})
  endif()
  execute_process(COMMAND ${cmd} --list ${ARG_SCHEMAS}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE problems RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "table schema (status ${status}): ${problems}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_SCHEMAS} ${ARG_EXTERN} ${BRISEL_CONFIG_GENERATOR})
  string(STRIP "${listing}" listing)
  string(REPLACE "\n" ";" files "${listing}")
  # The generator rewrites only files whose text changed; the stamp tells
  # the build that it ran.
  add_custom_command(OUTPUT ${ARG_OUT}/generated.stamp
                     BYPRODUCTS ${files}
                     COMMAND ${cmd} --stamp ${ARG_OUT}/generated.stamp ${ARG_SCHEMAS}
                     DEPENDS ${ARG_SCHEMAS} ${ARG_EXTERN} ${BRISEL_CONFIG_GENERATOR}
                     COMMENT "Generating table classes in ${ARG_OUT}"
                     VERBATIM)
  set(sources ${ARG_OUT}/generated.stamp)
  set(fixtures)
  foreach(f ${files})
    if(f MATCHES "\\.cpp$")
      if(f MATCHES "/config/fixtures/")
        list(APPEND fixtures ${f})
      else()
        list(APPEND sources ${f})
      endif()
    endif()
  endforeach()
  set(${ARG_SOURCES} ${sources} PARENT_SCOPE)
  if(ARG_FIXTURE_SOURCES)
    set(${ARG_FIXTURE_SOURCES} ${fixtures} PARENT_SCOPE)
  endif()
endfunction()
