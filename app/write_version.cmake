# Writes version.cpp with the current git commit. Run at every build, so the commit is never stale; the file
# is only rewritten when its text changes, so an unchanged commit rebuilds nothing.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE LIMO_GIT_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE git_result)
if(NOT git_result EQUAL 0 OR LIMO_GIT_COMMIT STREQUAL "")
  set(LIMO_GIT_COMMIT "unknown")
endif()
configure_file("${SOURCE_DIR}/app/version.cpp.in" "${OUTPUT}" @ONLY)
