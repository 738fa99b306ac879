freight_ui_tests(ui_waybill_entry_tests
  ${CMAKE_CURRENT_LIST_DIR}/entry_frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_publish_test.cpp
  LIBS ui_waybill_entry ui_e2e_support)
