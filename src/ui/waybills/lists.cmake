# The waybill lists: the table model, the list frame and the frames that embed it.
set(dir ${CMAKE_CURRENT_LIST_DIR})
add_library(ui_waybill_lists STATIC
  ${dir}/waybill_table_model.cpp
  ${dir}/waybill_delegate.cpp
  ${dir}/waybill_match.cpp
  ${dir}/frame_msg_list.cpp ${dir}/frame_msg_list.ui
  ${dir}/frame_city_msg.cpp ${dir}/frame_city_msg.ui
  ${dir}/frame_city_tree.cpp ${dir}/frame_city_tree.ui
  ${dir}/frame_select_statue.cpp ${dir}/frame_select_statue.ui
  ${dir}/frame_search_msg.cpp ${dir}/frame_search_msg.ui
  ${dir}/frame_search_param.cpp ${dir}/frame_search_param.ui)
target_link_libraries(ui_waybill_lists PUBLIC ui_waybill_view ui_common datamodule)
