# The waybill view: its frame, status timeline and form.
add_library(ui_waybill_view STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frm_viewmsg.cpp)
target_include_directories(ui_waybill_view PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(ui_waybill_view PUBLIC ui_common datamodule Qt6::Widgets)
