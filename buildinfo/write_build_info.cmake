# Run at every build (cmake -P): writes OUTPUT from INPUT with the source tree's commit,
# touching it only when the text changes, so an unchanged commit rebuilds nothing.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE GAT_BUILD_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE not_a_checkout ERROR_QUIET)
if(not_a_checkout OR GAT_BUILD_COMMIT STREQUAL "")
  set(GAT_BUILD_COMMIT unknown)
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT changes STREQUAL "")
    string(APPEND GAT_BUILD_COMMIT "-dirty")
  endif()
endif()
set(GAT_BUILD_VERSION "${VERSION}")
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
