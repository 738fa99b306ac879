#include "ui/main/frm_main.h"

#include "datamodule/tdm.h"
#include "protocol/client.h"
#include "ui/main/frm_login.h"
#include "ui/main/keep_alive.h"
#include "ui/waybills/frame_city_msg.h"
#include "ui/waybills/frame_city_tree.h"
#include "ui/waybills/frame_search_msg.h"
#include "ui/waybills/frame_search_param.h"
#include "ui_frm_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace ui {
namespace {

constexpr int status_user_width = 400;
constexpr int status_spare_width = 50;
constexpr int search_bar_height = 34;
// The frames' own polling gate. A tick planned for it comes a little later: the frames read
// the clock a moment after the tick does.
constexpr std::int64_t frame_gate_ms = 500;
constexpr std::int64_t frame_gate_margin_ms = 2;

void add_status_panel(QStatusBar& bar, QLabel* panel, const char* name, int width)
{
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedWidth(width);
    bar.addWidget(panel);
}

template <class Frame> Frame* add_to_page(QWidget& page, const char* name)
{
    auto* frame = new Frame(&page);
    frame->setObjectName(QString::fromLatin1(name));
    page.layout()->addWidget(frame);
    frame->show();
    return frame;
}

} // namespace

TFrm_main::TFrm_main(datamodule::TDM& dm, QWidget* parent)
    : QMainWindow(parent)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_main>())
    , Timer1(new QTimer(this))
    , status_user_(new QLabel(this))
    , status_line_(new QLabel(this))
    , keep_alive_(new KeepAlive(dm.client(), *status_line_, this))
{
    ui_->setupUi(this);
    // Under the login the window is a shell: its contents are laid out and painted once the
    // login has filled them.
    ui_->ClientArea->hide();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(tick_ms);
    // Never early: a tick that comes before the gate it was planned for finds nothing to do.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TFrm_main::Timer1Timer);
    add_status_panel(*ui_->StatusBar1, status_user_, "StatusBar1Panel0", status_user_width);
    add_status_panel(*ui_->StatusBar1, new QLabel(this), "StatusBar1Panel1", status_spare_width);
    status_line_->setObjectName(QStringLiteral("StatusLine"));
    ui_->StatusBar1->addWidget(status_line_, 1);
    connect(ui_->PageControl3, &QTabWidget::currentChanged, this, &TFrm_main::PageControl3Change);
    connect(ui_->PageControl2, &QTabWidget::currentChanged, this, &TFrm_main::PageControl2Change);
    ui_->Panel4->installEventFilter(this);
    connect_commands();
    FormCreate();
}

// The child widgets outlive this destructor's body (QWidget deletes them later), so nothing
// they do while they go may reach back into this half-destroyed window.
TFrm_main::~TFrm_main()
{
    Timer1->stop();
    keep_alive_->stop();
    ui_->Panel4->removeEventFilter(this);
    ui_->PageControl3->disconnect(this);
    ui_->PageControl2->disconnect(this);
}

void TFrm_main::FormCreate()
{
    ui_->PageControl3->setCurrentIndex(0);
    _logined = false;
    _on_timing = false;
    _last_search_my_msg = platform::now();
}

// All three are built before any is attached: choosing the city at once reaches the feed and
// the search bar.
void TFrm_main::build_content()
{
    ui_->ClientArea->show();
    Frame_city_msg1 = add_to_page<TFrame_city_msg>(*ui_->Panel5, "Frame_city_msg1");
    Frame_search_param1 = add_to_page<TFrame_search_param>(*ui_->Panel5, "Frame_search_param1");
    Frame_search_param1->setFixedHeight(search_bar_height);
    Frame_city_tree1 = add_to_page<TFrame_city_tree>(*ui_->Panel3, "Frame_city_tree1");
    Frame_city_tree1->attach(dm_, [this] { on_city_change(); });
    Frame_search_param1->attach([this] { do_search_city_msg(); }, [this] { do_hide_search(); });
    Frame_city_msg1->attach(dm_, [this] { go_to_my_msg(); });
    // Until its bars are built, the page of the own waybills holds the width they will need,
    // so the window's least size does not depend on whether the page was ever shown.
    if (!Frame_search_msg_my_send)
        ui_->TabSheet2->setMinimumWidth(Frame_search_param1->minimumSizeHint().width());
    // The least size the screens were laid out for, but never so small that the bars'
    // controls would be drawn over one another. The window is already laid out: the sizes its
    // layouts keep, up to the window, must be asked again (a widget's change reaches only the
    // layout of its parent, not the one that layout sits in).
    for (QWidget* part : {ui_->Panel5, ui_->Panel3})
        for (QWidget* w = part; w != this; w = w->parentWidget())
            w->updateGeometry();
    ui_->layout_body->invalidate();
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
}

// The results of the city search, hidden, are not wanted before the first city search; the
// window starts sooner without them.
TFrame_search_msg& TFrm_main::city_search_results()
{
    if (!Frame_search_msg1) {
        Frame_search_msg1 = new TFrame_search_msg;
        Frame_search_msg1->setObjectName(QStringLiteral("Frame_search_msg1"));
        Frame_search_msg1->hide();
        ui_->Splitter1->addWidget(Frame_search_msg1);
        Frame_search_msg1->attach(dm_, [this] { go_to_my_msg(); });
    }
    return *Frame_search_msg1;
}

// Nor is the page of the own waybills, which the user sees only after the login.
void TFrm_main::build_my_pages()
{
    if (Frame_search_msg_my_send)
        return;
    ui_->TabSheet2->setMinimumWidth(0);
    Frame_search_param_my_send = add_to_page<TFrame_search_param>(*ui_->TabSheet2, "Frame_search_param_my_send");
    Frame_search_msg_my_send = add_to_page<TFrame_search_msg>(*ui_->TabSheet2, "Frame_search_msg_my_send");
    prepare_my_page(*Frame_search_param_my_send, *Frame_search_msg_my_send, SearchMode::my_send,
                    &TFrm_main::do_search_my_send);
    Frame_search_param_my_receive = add_to_page<TFrame_search_param>(*ui_->TabSheet3, "Frame_search_param_my_receive");
    Frame_search_msg_my_receive = add_to_page<TFrame_search_msg>(*ui_->TabSheet3, "Frame_search_msg_my_receive");
    prepare_my_page(*Frame_search_param_my_receive, *Frame_search_msg_my_receive, SearchMode::my_receive,
                    &TFrm_main::do_search_my_receive);
}

// The own waybills need no "hide" button and no heading, but their status filter.
void TFrm_main::prepare_my_page(TFrame_search_param& param, TFrame_search_msg& result, SearchMode mode,
                                void (TFrm_main::*on_search)())
{
    param.setFixedHeight(search_bar_height);
    param.show_hide_button(false);
    result.use_own_list_layout();
    param.attach([this, on_search] { (this->*on_search)(); });
    result.attach(dm_, [this] { go_to_my_msg(); });
    result.set_search_mode(mode);
}

// The tick starts with the window's first showing; a desktop without a window manager may
// never activate the window.
void TFrm_main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormActivate();
}

void TFrm_main::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    Timer1->start();
    // The login is the first tick's; the user need not wait a tick's length for it.
    QTimer::singleShot(0, this, &TFrm_main::Timer1Timer);
}

void TFrm_main::closeEvent(QCloseEvent* event)
{
    hide();
    Timer1->stop();
    keep_alive_->stop();
    event->accept();
}

// Qt ends the program when its last visible window closes; this window is hidden first, so
// the program is told to end in so many words.
void TFrm_main::do_close()
{
    hide();
    Timer1->stop();
    keep_alive_->stop();
    close();
    QCoreApplication::quit();
}

// A tick that comes while another still runs (the login dialog and a search waiting for its
// answer both run the event loop) only keeps the line. A failure inside a tick is logged, and
// the next tick runs as usual.
void TFrm_main::Timer1Timer()
{
    if (_logined)
        keep_alive_->check();
    if (_on_timing)
        return;
    _on_timing = true;
    try {
        do_on_timer();
        show_count();
    } catch (const std::exception& e) {
        qWarning() << "timer tick failed:" << e.what();
    } catch (...) {
        qWarning() << "timer tick failed";
    }
    _on_timing = false;
    if (Timer1->isActive())
        Timer1->start(next_tick_ms());
}

// Until the first gate of the line, the data module, the frames or the own waybills' refresh
// opens.
int TFrm_main::next_tick_ms() const
{
    if (!_logined)
        return tick_ms;
    const std::int64_t my_msg_due =
        my_msg_refresh_s * 1000 - platform::milliseconds_between(platform::now(), _last_search_my_msg);
    const std::int64_t frames_due =
        frame_gate_ms + frame_gate_margin_ms - platform::milliseconds_between(platform::now(), frames_polled_);
    const std::int64_t due = std::min({keep_alive_->due_ms(), dm_.poll_due_ms(), my_msg_due, frames_due});
    return static_cast<int>(std::clamp<std::int64_t>(due, tick_ms, idle_tick_ms));
}

// Something the user did has opened a gate of the polling.
void TFrm_main::tick_soon()
{
    if (Timer1->isActive() && !_on_timing)
        Timer1->start(tick_ms);
}

void TFrm_main::show_count()
{
    const QString text = QStringLiteral("总单：") + QString::number(dm_.client().all_msg_count());
    if (ui_->Label_all_msg_count->text() != text)
        ui_->Label_all_msg_count->setText(text);
}

void TFrm_main::do_on_timer()
{
    if (!_logined) {
        show_login();
        return;
    }
    do_normal_work();
}

void TFrm_main::show_login()
{
    bool accepted = false;
    {
        TFrm_login login(dm_);
        accepted = login.exec() == QDialog::Accepted;
    }
    if (!accepted) {
        do_close();
        return;
    }
    _logined = true;
    build_content();
    keep_alive_->start();
    const protocol::TClient& client = dm_.client();
    status_user_->setText(QStringLiteral("用户：") + QString::fromStdString(client.user_info().value("User_petname")));
    setWindowTitle(QString::fromUtf8(title) + QStringLiteral(" (") +
                   QString::fromStdString(client.sent_client_version()) + QStringLiteral(")     用户:") +
                   QString::fromStdString(client.user()));
    Frame_city_tree1->select_city(QString::fromStdString(dm_.local_setting().value("login_city_id")));
}

void TFrm_main::do_normal_work()
{
    if (platform::milliseconds_between(platform::now(), frames_polled_) >= frame_gate_ms)
        frames_polled_ = platform::now();
    dm_.do_on_timer();
    Frame_city_msg1->do_on_timer();
    for (TFrame_search_msg* results : {Frame_search_msg1, Frame_search_msg_my_send, Frame_search_msg_my_receive})
        if (results)
            results->do_on_timer();
    if (platform::milliseconds_between(platform::now(), _last_search_my_msg) / 1000 >= my_msg_refresh_s) {
        _last_search_my_msg = platform::now();
        if (ui_->PageControl3->currentIndex() == 1)
            refresh_my_shown();
    }
}

void TFrm_main::do_search_city_msg()
{
    TFrame_search_msg& results = city_search_results();
    if (results.isHidden()) {
        results.show();
        Panel4Resize();
    }
    results.search(Frame_search_param1->get_param());
}

void TFrm_main::do_search_my_send()
{
    build_my_pages();
    Frame_search_msg_my_send->search(Frame_search_param_my_send->get_param());
}

void TFrm_main::do_search_my_receive()
{
    build_my_pages();
    Frame_search_msg_my_receive->search(Frame_search_param_my_receive->get_param());
}

// The sent or the received waybills, whichever page is on show; built when first needed.
TFrm_main::MyPage TFrm_main::shown_my_page()
{
    build_my_pages();
    if (ui_->PageControl2->currentIndex() != 0)
        return {*Frame_search_param_my_receive, *Frame_search_msg_my_receive};
    return {*Frame_search_param_my_send, *Frame_search_msg_my_send};
}

void TFrm_main::do_search_my_shown()
{
    const MyPage page = shown_my_page();
    page.results.search(page.param.get_param());
}

// The tick does not wait for the answer: a later tick takes it in.
void TFrm_main::refresh_my_shown()
{
    shown_my_page().results.refresh();
}

void TFrm_main::do_hide_search()
{
    if (Frame_search_msg1)
        Frame_search_msg1->hide();
}

void TFrm_main::PageControl3Change()
{
    if (ui_->PageControl3->currentIndex() == 1)
        do_search_my_shown();
}

void TFrm_main::PageControl2Change()
{
    do_search_my_shown();
}

// The page changes would each search once more; the sent waybills are searched once, with
// no criteria left from an earlier search that could hide the waybill just taken.
void TFrm_main::go_to_my_msg()
{
    build_my_pages();
    Frame_search_param_my_send->clear();
    {
        const QSignalBlocker block3(ui_->PageControl3);
        const QSignalBlocker block2(ui_->PageControl2);
        ui_->PageControl3->setCurrentIndex(1);
        ui_->PageControl2->setCurrentIndex(0);
    }
    do_search_my_send();
}

// The new city's feed is loaded by the next tick.
void TFrm_main::on_city_change()
{
    ui_->PageControl3->setCurrentIndex(0);
    Frame_city_msg1->set_title(QStringLiteral("实时运单(") + Frame_city_tree1->caption() + QStringLiteral(")"));
    Frame_search_param1->reset();
    do_hide_search();
    tick_soon();
}

bool TFrm_main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->Panel4 && event->type() == QEvent::Resize)
        Panel4Resize();
    return QMainWindow::eventFilter(watched, event);
}

// The search results take half of the page, the feed the rest.
void TFrm_main::Panel4Resize()
{
    const int page = ui_->TabSheet4->height();
    const int results = page / 2;
    ui_->Splitter1->setSizes({page - results - ui_->Splitter1->handleWidth(), results});
}

} // namespace ui
