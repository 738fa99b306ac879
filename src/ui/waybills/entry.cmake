# The waybill entry: its frame and the publish form.
add_library(ui_waybill_entry STATIC
  ${CMAKE_CURRENT_LIST_DIR}/entry_waybill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_msg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_msg.ui
  ${CMAKE_CURRENT_LIST_DIR}/frm_upload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_upload.ui)
target_include_directories(ui_waybill_entry PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(ui_waybill_entry PUBLIC ui_pickers ui_common datamodule regions Qt6::Widgets)
