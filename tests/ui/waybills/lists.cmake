# The waybill lists: model, frames, and the frames against the local server.
set(dir ${CMAKE_CURRENT_LIST_DIR})
freight_ui_tests(ui_waybill_lists_tests
  ${dir}/waybill_table_model_test.cpp
  ${dir}/frame_msg_list_test.cpp
  ${dir}/frame_city_msg_test.cpp
  ${dir}/frame_city_tree_test.cpp
  ${dir}/frame_select_statue_test.cpp
  ${dir}/frame_search_param_test.cpp
  ${dir}/frame_search_msg_test.cpp
  ${dir}/search_refresh_test.cpp
  ${dir}/lists_end_to_end_test.cpp
  LIBS ui_waybill_lists ui_e2e_support)
