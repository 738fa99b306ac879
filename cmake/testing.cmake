# How a test program becomes CTest tests. A program runs whole, as one test: a process per case
# would start a thousand processes and repeat the Qt and sanitizer start-up in each, while gtest's
# own output already names a failed case.
#
# freight_add_test(<program> [THREADED] [SCREENS] [SHARDS <count>])
#   THREADED  the program runs threads: the ThreadSanitizer build builds it (target threaded_tests)
#             and runs it (label threads), so no preset names a program
#   SCREENS   the program shows windows: offscreen, in UTC, and once more in FREIGHT_TEST_TIME_ZONE
#             when the configuration names one
#   SHARDS    the program runs long: <count> tests that each run every <count>-th case, side by side

set(FREIGHT_TEST_TIME_ZONE "" CACHE STRING "Time zone the screen tests run in once more, e.g. Asia/Shanghai")

add_custom_target(threaded_tests)

function(freight_add_test program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED;SCREENS" "SHARDS" "")
  set(labels)
  if(arg_THREADED)
    add_dependencies(threaded_tests ${program})
    list(APPEND labels threads)
  endif()
  if(NOT arg_SCREENS)
    freight_add_shards(${program} ${program} "${arg_SHARDS}" "" "${labels}")
    return()
  endif()
  list(APPEND labels screens)
  freight_add_shards(${program} ${program} "${arg_SHARDS}" "QT_QPA_PLATFORM=offscreen;TZ=UTC" "${labels}")
  if(FREIGHT_TEST_TIME_ZONE)
    string(MAKE_C_IDENTIFIER "${FREIGHT_TEST_TIME_ZONE}" zone)
    freight_add_shards(${program} ${program}_in_${zone} "${arg_SHARDS}"
      "QT_QPA_PLATFORM=offscreen;TZ=${FREIGHT_TEST_TIME_ZONE}" "${labels}")
  endif()
endfunction()

# One test per shard of the program, or the program whole without a shard count. A program takes
# well under a minute even under a sanitizer; one that hangs is stopped long before CTest's 25
# minutes would end it.
function(freight_add_shards program name shards environment labels)
  if(NOT shards)
    add_test(NAME ${name} COMMAND ${program})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" LABELS "${labels}" TIMEOUT 300)
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(shard ${name}_${number}of${shards})
    add_test(NAME ${shard} COMMAND ${program})
    set(shard_environment ${environment} GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
    set_tests_properties(${shard} PROPERTIES ENVIRONMENT "${shard_environment}" LABELS "${labels}" TIMEOUT 300)
  endforeach()
endfunction()
