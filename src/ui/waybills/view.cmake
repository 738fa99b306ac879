# The waybill view: its detail frame with the status actions, the timeline and the form.
add_library(ui_waybill_view STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frame_msg_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_msg_view.ui
  ${CMAKE_CURRENT_LIST_DIR}/frame_msg_view_deal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_viewmsg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_viewmsg.ui
  ${CMAKE_CURRENT_LIST_DIR}/msg_view_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_track.cpp
  ${CMAKE_CURRENT_LIST_DIR}/track_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_split.cpp)
target_include_directories(ui_waybill_view PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(ui_waybill_view PUBLIC ui_common ui_pickers datamodule Qt6::Widgets)
