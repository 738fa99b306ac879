freight_ui_tests(ui_waybill_view_tests
  frame_actions_test.cpp
  frm_viewmsg_test.cpp
  status_track_test.cpp
  transfer_split_test.cpp
  view_end_to_end_test.cpp
  view_texts_test.cpp
  LIBS ui_waybill_view ui_waybill_entry ui_e2e_support)
