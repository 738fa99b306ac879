# The client's start-up and its idle cost, measured as whole processes from outside:
#   /usr/bin/time -v bench/ui/startup_login_dialog   against   /usr/bin/time -v bench/ui/startup_bare_dialog
# (both with QT_QPA_PLATFORM=offscreen; goal: the login dialog within 1.5 times the bare dialog), and
#   waybill-testserver --port 27373 &  bench/ui/idle_probe 27373 60 sh01 sh01pass
# which prints the CPU of a logged-in, idle client as a share of one core (goal: at most 1%), and
#   bench/ui/line_probe 20
# which prints the window's longest stall with a good line and with the server gone, and how soon
# the client is logged in again once the line is back, with and without a dialog open.
add_executable(startup_bare_dialog ${CMAKE_CURRENT_LIST_DIR}/startup_bare_dialog.cpp)
target_link_libraries(startup_bare_dialog PRIVATE Qt6::Widgets)
add_executable(startup_login_dialog ${CMAKE_CURRENT_LIST_DIR}/startup_login_dialog.cpp)
target_link_libraries(startup_login_dialog PRIVATE client_program)
add_executable(idle_probe ${CMAKE_CURRENT_LIST_DIR}/idle_probe.cpp)
target_link_libraries(idle_probe PRIVATE ui_main)
add_executable(line_probe ${CMAKE_CURRENT_LIST_DIR}/line_probe.cpp)
target_link_libraries(line_probe PRIVATE ui_main seeded_server test_support)
