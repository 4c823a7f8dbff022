# Copies the product sources in SRC to the staged product folder DST. Every "*.sql"
# file becomes the SQLite database of the same name without ".sql"; it runs in its own
# folder, so that one source may ".read" another beside it.
# Stale files go; the program linked into the installation folder stays, since staging
# again after a data change does not relink it.
file(GLOB_RECURSE old LIST_DIRECTORIES false "${DST}/*")
list(FILTER old EXCLUDE REGEX "/Orbel Project/OrbelProject$")
if(old)
  file(REMOVE ${old})
endif()
file(MAKE_DIRECTORY "${DST}")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
find_program(SQLITE3 sqlite3 REQUIRED)
foreach(f IN LISTS files)
  get_filename_component(dir "${DST}/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  if(f MATCHES "\\.sql$")
    string(REGEX REPLACE "\\.sql$" "" db "${DST}/${f}")
    file(REMOVE "${db}")
    get_filename_component(srcdir "${SRC}/${f}" DIRECTORY)
    execute_process(COMMAND "${SQLITE3}" "${db}" INPUT_FILE "${SRC}/${f}" WORKING_DIRECTORY "${srcdir}"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Building ${db} failed: ${err}")
    endif()
  else()
    file(COPY "${SRC}/${f}" DESTINATION "${dir}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${DST}/Orbel Project")
