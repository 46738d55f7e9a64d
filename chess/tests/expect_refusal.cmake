# Runs chess-cli with ARGS (a |-separated list) and expects exit status 2 with exactly one
# line on stderr and nothing on stdout.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${CLI}" ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "\n" newlines "${err}")
list(LENGTH newlines lines)
if(NOT rc EQUAL 2 OR NOT lines EQUAL 1 OR NOT out STREQUAL "")
  message(FATAL_ERROR "status ${rc}, stdout '${out}', stderr '${err}'")
endif()
message("${err}")
