# Runs the chart reader fuzzer for a bounded time on a fresh corpus seeded
# with the test streams. Fails on any crash, hang, leak or sanitizer report.
# -DFUZZER= -DSEED_WRITER= -DDATA= -DWORK= -DSECONDS=
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/seeds ${WORK}/artifacts)

execute_process(COMMAND ${SEED_WRITER} ${WORK}/seeds RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "writing the seed corpus failed (${result})")
endif()
file(GLOB_RECURSE data_files ${DATA}/*.bytes)
if(data_files)
  file(COPY ${data_files} DESTINATION ${WORK}/seeds)
endif()

execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2560 -max_len=16384
          -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${WORK}/seeds
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(GLOB artifacts ${WORK}/artifacts/*)
  message(FATAL_ERROR "the chart reader fuzzer failed (exit ${result}); inputs: ${artifacts}")
endif()
