# The waybill grid: a rebind and a city load cost little beside the repaint they cause, a load
# that changes no row paints nothing, and painting a page must cost little more than drawing its
# texts.
add_executable(waybill_lists_bench ${CMAKE_CURRENT_LIST_DIR}/waybill_lists_bench.cpp)
target_include_directories(waybill_lists_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/ui/waybills)
target_link_libraries(waybill_lists_bench PRIVATE ui_waybill_lists test_support qt_benchmark_main)
