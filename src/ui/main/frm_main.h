#pragma once

#include "platform/date_time.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class TFrm_main;
}

namespace datamodule {
class TDM;
}

namespace ui {

class TFrame_city_msg;
class TFrame_city_tree;
class TFrame_search_msg;
enum class SearchMode;
class TFrm_upload;
class TFrame_search_param;
class KeepAlive;

// The main window: the city tree, the live feed with its search, the station's own sent
// and received waybills, and the commands. Its tick logs in (first tick), keeps the line and
// drives the polling of the data module and the frames. Every gate of that polling is a time,
// so an idle tick sleeps until the first of them opens rather than waking every 50 ms.
class TFrm_main final : public QMainWindow {
    Q_OBJECT

public:
    // The tick's pace while something is under way, and the longest it sleeps: the frames'
    // polling, a line closed under it and answers that the frames take are seen that soon.
    static constexpr int tick_ms = 50;
    static constexpr int idle_tick_ms = 500;
    static constexpr int my_msg_refresh_s = 6;
    static constexpr const char* title = "Merrow Tolvane 供应链服务平台";

    explicit TFrm_main(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_main() override;

    void Timer1Timer();
    void go_to_my_msg();
    void do_close();

    // Commands of the tool bar and the menu.
    void SpeedButton_path_search_exClick(); // "路线查询" (tool bar), "全国路线" (menu)
    void SpeedButton2Click();               // "我的路线"
    void SpeedButton7Click();               // "我的操作员"
    void SpeedButton4Cick();                // "我的司机"
    void SpeedButton5Click();               // "我的车辆"
    void SpeedButton1Click();               // "发布运单" (tool bar)
    void SpeedButton3Click();               // "路线查询" (a hidden tool bar button, the simple route search)
    void N2Click();                         // the settings menu opening
    void N12Click();                        // "用户信息"
    void Button1Click();                    // "发布运单" (menu)
    void Button2Click();                    // "我的路线" (menu)
    void N10Click();                        // "手工升级"
    void N1Click();                         // "帮助"
    void Action1Execute();                  // "退出"
    void do_add_msg_huoyuan();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One page of the own waybills: its search bar and its results.
    struct MyPage {
        TFrame_search_param& param;
        TFrame_search_msg& results;
    };

    void FormCreate();
    void build_content();
    TFrame_search_msg& city_search_results();
    void build_my_pages();
    void prepare_my_page(TFrame_search_param& param, TFrame_search_msg& result, SearchMode mode,
                         void (TFrm_main::*on_search)());
    void connect_commands();
    void FormActivate();
    void do_on_timer();
    int next_tick_ms() const;
    void tick_soon();
    void show_login();
    void show_count();
    void do_normal_work();
    void do_search_city_msg();
    void do_search_my_send();
    void do_search_my_receive();
    MyPage shown_my_page();
    void do_search_my_shown();
    void refresh_my_shown();
    void do_hide_search();
    void on_city_change();
    void PageControl3Change();
    void PageControl2Change();
    void Panel4Resize();

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_main> ui_;
    QTimer* Timer1;
    QLabel* status_user_;
    // Says when the line is down; empty while it is up.
    QLabel* status_line_;
    KeepAlive* keep_alive_;
    platform::TDateTime _last_search_my_msg;
    // When the frames last passed their own 500 ms polling gate, as far as the tick can tell.
    platform::TDateTime frames_polled_ = 0;
    bool _on_timing = false;
    bool _logined = false;
    bool activated_ = false;
    // Created at the first publishing and kept, with what was typed, for the window's life.
    TFrm_upload* Frm_upload = nullptr;
    // The feed, its search bar and the city tree are built when the login is accepted: the
    // window shown under the login stays a light shell, and the login fills them anyway.
    TFrame_city_msg* Frame_city_msg1 = nullptr;
    TFrame_search_param* Frame_search_param1 = nullptr;
    TFrame_city_tree* Frame_city_tree1 = nullptr;
    // Hidden until the first city search, and built then.
    TFrame_search_msg* Frame_search_msg1 = nullptr;
    // Built when the page of the own waybills is first shown.
    TFrame_search_param* Frame_search_param_my_send = nullptr;
    TFrame_search_msg* Frame_search_msg_my_send = nullptr;
    TFrame_search_param* Frame_search_param_my_receive = nullptr;
    TFrame_search_msg* Frame_search_msg_my_receive = nullptr;
};

} // namespace ui
