/*
 * Shows one waybill in a modal dialog after reloading it with its family from the server. set_msg
 * stores a clone. refresh_msg calls load_msg, which asks the server, copies the answered waybills
 * and builds a hidden tree with each split waybill under the one it came from. It then hands the
 * asked waybill and all its descendants to the view frame before the dialog runs modally. The
 * frame's reload action repeats load_msg while the dialog is open, and a failure closes the
 * dialog. busy_ keeps set_msg and refresh_msg from acting while a refresh runs.
 */
#include "ui/waybills/frm_viewmsg.h"

#include "datamodule/tdm.h"
#include "protocol/client_msg.h"
#include "ui/common/failure_text.h"
#include "ui/common/message_box.h"
#include "ui_frm_viewmsg.h"

#include <QScopeGuard>

namespace ui {
namespace {

// Passed to get_msg_and_wait so the answer brings the waybill's family along with it.
constexpr std::int32_t load_with_family = 1;

protocol::TClientMsg* msg_of(const QTreeWidgetItem* node)
{
    // The item's user data is a raw pointer into family_, valid only until the next
    // build_msg_tree.
    return static_cast<protocol::TClientMsg*>(node->data(0, Qt::UserRole).value<void*>());
}

template <class Map> typename Map::mapped_type find_or_null(const Map& map, std::int64_t id)
{
    auto it = map.find(id);
    // The maps here hold pointers, so a missing id yields null.
    return it == map.end() ? nullptr : it->second;
}

} // namespace

TFrm_viewmsg::TFrm_viewmsg(datamodule::TDM& dm, std::function<void()> go_to_my_msg, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_viewmsg>())
{
    ui_->setupUi(this);
    ui_->Frame_msg1->attach(dm, std::move(go_to_my_msg));
    connect(ui_->TreeView1, &QTreeWidget::itemClicked, this, &TFrm_viewmsg::TreeView1Click);
    FormCreate();
}

TFrm_viewmsg::~TFrm_viewmsg() = default;

TFrame_msg_view& TFrm_viewmsg::frame()
{
    return *ui_->Frame_msg1;
}

void TFrm_viewmsg::FormCreate()
{
    ui_->TreeView1->hide();
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
    setFixedSize(ui_->Panel4->maximumWidth(), height());
    // This form's copy of the frame is a little narrower.
    const int widths[] = {150, 155, 155, 101};
    ui_->Frame_msg1->set_grid_column_widths(widths);
    connect(ui_->Frame_msg1, &TFrame_msg_view::DoActionEvent, this, &TFrm_viewmsg::do_frame_action);
    ui_->Frame_msg1->set_mode_read();
}

void TFrm_viewmsg::set_msg(const protocol::TClientMsg& msg)
{
    if (busy_)
        return;
    protocol::TClientMsg copy = msg;
    // _msg takes ownership of the clone, and any earlier waybill is dropped.
    _msg = copy.clone();
}

QString TFrm_viewmsg::load_msg()
{
    const QString failed = QStringLiteral("读取运单失败");
    if (!_msg)
        return failed;
    // A missing answer and an answer with v at zero or below both give "读取运单" followed by the
    // reason from failure_text.
    const protocol::WaitResult r =
        dm_.client().get_msg_and_wait(_msg->id(), load_with_family, datamodule::TDM::request_timeout_ms);
    // A read changes nothing on the server, so an answer that did not come leaves nothing unknown.
    if (!r || r->v <= 0)
        return QStringLiteral("读取运单") + failure_text(r);
    build_msg_tree();
    // An answer without the asked waybill shows nothing: the frame would keep the waybill
    // viewed before, and its buttons would act on that one.
    auto* node = find_or_null(_dict_node, _msg->id());
    if (!node)
        return failed;
    ui_->TreeView1->setCurrentItem(node);
    show_msg_node(node);
    return {};
}

void TFrm_viewmsg::refresh_msg()
{
    if (busy_)
        return;
    busy_ = true;
    // busy_ is lowered on every way out, including after exec returns.
    const auto done = qScopeGuard([this] { busy_ = false; });
    if (const QString failure = load_msg(); !failure.isEmpty()) {
        show_info(failure);
        // On failure the dialog is never shown modally; it only stays hidden.
        hide();
        return;
    }
    exec();
}

void TFrm_viewmsg::build_msg_tree()
{
    _dict_msg.clear();
    _dict_node.clear();
    // The tree and the maps are emptied before family_, because both point into the copies it
    // owns.
    ui_->TreeView1->clear();
    family_.clear();
    // The client's list goes with its next read, so each waybill is copied and the form owns the
    // copies.
    for (const auto& read : dm_.client().client_msg_get())
        family_.push_back(std::make_unique<protocol::TClientMsg>(*read));
    for (const auto& owned : family_) {
        auto* m = owned.get();
        QTreeWidgetItem* parent = nullptr;
        // A negative prior id marks a top-level waybill.
        if (m->prior_msg_id() >= 0) {
            auto* prior = find_or_null(_dict_msg, m->prior_msg_id());
            // Both legs of one split carry the publishing station of the waybill they were
            // split from; the second names the first, yet both hang under the split waybill.
            if (prior && prior->station() == m->station())
                prior = find_or_null(_dict_msg, prior->prior_msg_id());
            // Example: leg C names leg B, which names A, and both carry A's station, so C hangs
            // under A. If that ancestor is not in the map yet, C hangs under B's node. If B is
            // missing too, C goes to the top level.
            parent = prior ? find_or_null(_dict_node, prior->id()) : find_or_null(_dict_node, m->prior_msg_id());
        }
        // A parent is found only if it came earlier in the list; otherwise the node is top-level.
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui_->TreeView1);
        node->setText(0, QString::fromUtf8(m->path()));
        node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(m)));
        if (parent)
            parent->setExpanded(true);
        _dict_msg[m->id()] = m;
        _dict_node[m->id()] = node;
    }
}

void TFrm_viewmsg::show_msg_node(QTreeWidgetItem* node)
{
    std::vector<protocol::TClientMsg> sub_msg;
    collect_sub_msg(node, sub_msg);
    ui_->Frame_msg1->set_msg(*msg_of(node), std::move(sub_msg));
}

void TFrm_viewmsg::collect_sub_msg(QTreeWidgetItem* node, std::vector<protocol::TClientMsg>& sub_msg)
{
    // Collects depth first: each child, then its whole subtree. A child without a waybill is
    // skipped along with everything under it.
    for (int i = 0; i < node->childCount(); ++i) {
        auto* child = node->child(i);
        if (auto* m = msg_of(child)) {
            sub_msg.push_back(*m);
            collect_sub_msg(child, sub_msg);
        }
    }
}

void TFrm_viewmsg::TreeView1Click()
{
    // currentItem may be null, and then nothing is shown.
    if (auto* node = ui_->TreeView1->currentItem())
        show_msg_node(node);
}

void TFrm_viewmsg::do_frame_action(QObject*, FrameAction action, const QString& v)
{
    switch (action) {
    case FrameAction::cancel:
    case FrameAction::done: reject(); break;
    case FrameAction::caption: setWindowTitle(v); break;
    case FrameAction::reload:
        // A failed reload tells the user why and closes the dialog.
        if (const QString failure = load_msg(); !failure.isEmpty()) {
            show_info(failure);
            reject();
        }
        break;
    }
}

} // namespace ui
