# The waybill view: opening it must cost little beyond the server's round trip, and painting a
# long timeline must fit well inside one frame. Opening needs the local server of the tests.
if(TARGET ui_e2e_support)
  add_executable(waybill_view_bench ${CMAKE_CURRENT_LIST_DIR}/waybill_view_bench.cpp)
  target_link_libraries(waybill_view_bench PRIVATE ui_waybill_view ui_e2e_support qt_benchmark_main)
endif()
