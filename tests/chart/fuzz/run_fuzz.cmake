# Runs one fuzzer for a bounded time on a fresh corpus seeded with the
# SEED_WRITER's output and the files matching DATA_GLOB under DATA. Fails on
# any crash, hang, leak or sanitizer report.
# -DFUZZER= -DSEED_WRITER= -DDATA= -DDATA_GLOB= -DWORK= -DSECONDS= -DMAX_LEN=
# [-DLSAN_SUPPRESSIONS=file]
if(NOT DATA_GLOB)
  set(DATA_GLOB "*.bytes")
endif()
if(NOT MAX_LEN)
  set(MAX_LEN 16384)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/seeds ${WORK}/artifacts)

execute_process(COMMAND ${SEED_WRITER} ${WORK}/seeds RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "writing the seed corpus failed (${result})")
endif()
file(GLOB_RECURSE data_files ${DATA}/${DATA_GLOB})
if(data_files)
  file(COPY ${data_files} DESTINATION ${WORK}/seeds)
endif()

if(LSAN_SUPPRESSIONS)
  set(ENV{LSAN_OPTIONS} "suppressions=${LSAN_SUPPRESSIONS}")
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2560 -max_len=${MAX_LEN}
          -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${WORK}/seeds
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(GLOB artifacts ${WORK}/artifacts/*)
  message(FATAL_ERROR "the fuzzer ${FUZZER} failed (exit ${result}); inputs: ${artifacts}")
endif()
