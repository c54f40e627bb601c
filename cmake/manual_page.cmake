# Makes one manual page with help2man from what the built program prints for --help
# and --version, and the page's include files (the parts --help does not carry), so
# page and program cannot drift apart; then its gzip -9n form for installing.
# Run at build time by gat_install_program (gat_install.cmake):
#   cmake -DPROGRAM=path -DNAME=name -DSUMMARY=text -DINCLUDES=a.h2m|b.h2m
#         -DUSAGE=text -DVERSION=x.y.z -DHELP2MAN=path -DOUTPUT=page.1 -P manual_page.cmake
# USAGE, when given, stands for --help: the clients' command line belongs to the ORB,
# so they have none. A program whose --help or --version fails gets the usage line
# and "NAME VERSION" instead, so a program that is still growing its command line
# never stops the build.
foreach(variable PROGRAM NAME SUMMARY INCLUDES VERSION HELP2MAN OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "manual_page.cmake: -D${variable}=... is missing")
  endif()
endforeach()

# what OPTION: the program's standard output for OPTION, empty when it failed.
function(ask option into)
  execute_process(COMMAND ${PROGRAM} ${option} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_QUIET
                  TIMEOUT 30)
  if(NOT status EQUAL 0)
    set(out "")
  endif()
  set(${into} "${out}" PARENT_SCOPE)
endfunction()

if(DEFINED USAGE AND NOT USAGE STREQUAL "")
  set(help "Usage: ${USAGE}\n")
else()
  ask(--help help)
  if(help STREQUAL "")
    set(help "Usage: ${NAME} [options]\n")
  endif()
  # help2man finds the synopsis after "Usage:" only, and its further forms on lines
  # that begin with "or:"; a usage whose forms are aligned under the first is read so.
  string(REGEX REPLACE "^usage:" "Usage:" help "${help}")
  string(FIND "${help}" "\n" first_line_end)
  if(first_line_end GREATER 0)
    string(SUBSTRING "${help}" 0 ${first_line_end} usage_line)
    string(SUBSTRING "${help}" ${first_line_end} -1 rest)
    while(rest MATCHES "^\n[ \t]+(${NAME}( [^\n]*)?)(\n.*)?$")
      string(APPEND usage_line "\n  or: ${CMAKE_MATCH_1}")
      set(rest "${CMAKE_MATCH_3}")
    endwhile()
    set(help "${usage_line}${rest}")
  endif()
endif()
ask(--version version)
if(version STREQUAL "")
  set(version "${NAME} ${VERSION}\n")
endif()

# help2man runs a program of the page's name: a script that replays the two answers.
get_filename_component(work ${OUTPUT} DIRECTORY)
set(work ${work}/.${NAME})
file(MAKE_DIRECTORY ${work})
file(WRITE ${work}/help.txt "${help}")
file(WRITE ${work}/version.txt "${version}")
file(WRITE ${work}/${NAME} "#!/bin/sh\nif [ \"$1\" = --version ]; then cat '${work}/version.txt'; else cat '${work}/help.txt'; fi\n")
file(CHMOD ${work}/${NAME} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(include_options "")
string(REPLACE "|" ";" includes "${INCLUDES}")
foreach(include IN LISTS includes)
  list(APPEND include_options --include=${include})
endforeach()
execute_process(COMMAND ${HELP2MAN} --no-info --section=1 --name=${SUMMARY} --source=gat-test-clients\ ${VERSION}
                        --manual=GAT\ test\ clients ${include_options} --output=${OUTPUT} ${work}/${NAME}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "help2man could not make ${OUTPUT}: ${errors}")
endif()
execute_process(COMMAND gzip -9n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${OUTPUT}")
endif()
