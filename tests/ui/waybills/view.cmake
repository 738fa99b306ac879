freight_ui_tests(ui_waybill_view_tests
  frame_actions_test.cpp
  LIBS ui_waybill_view ui_e2e_support)
