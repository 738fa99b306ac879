#pragma once

#include "ui/waybills/frame_action.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QTreeWidgetItem;

namespace datamodule {
class TDM;
}

namespace protocol {
class TClientMsg;
}

namespace Ui {
class TFrm_viewmsg;
}

namespace ui {

class TFrame_msg_view;

// The modal view of one waybill: reloads it with the waybills split from it, then shows it
// with the actions the user's station may take. The tree of split waybills stays hidden; it
// only decides which waybills count as the shown one's sub-waybills.
class TFrm_viewmsg : public QDialog {
    Q_OBJECT
public:
    // go_to_my_msg switches the main window to the user's own waybills after a won deal.
    TFrm_viewmsg(datamodule::TDM& dm, std::function<void()> go_to_my_msg, QWidget* parent = nullptr);
    ~TFrm_viewmsg() override;

    // Keeps a copy of msg as the waybill to view. The view shows one waybill at a time: while
    // refresh_msg runs, this and refresh_msg do nothing.
    void set_msg(const protocol::TClientMsg& msg);
    // Loads the waybill family from the server and shows the form modally; tells the user
    // "读取运单失败" with the reason and stays hidden when the server does not answer or its
    // answer lacks the waybill.
    void refresh_msg();
    // The loading of refresh_msg without showing the form: what the user is told when it
    // failed, empty when the waybill is shown.
    QString load_msg();

    TFrame_msg_view& frame();

private:
    void FormCreate();
    void TreeView1Click();
    void do_frame_action(QObject* sender, FrameAction action, const QString& v);
    void build_msg_tree();
    void show_msg_node(QTreeWidgetItem* node);
    void collect_sub_msg(QTreeWidgetItem* node, std::vector<protocol::TClientMsg>& sub_msg);

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_viewmsg> ui_;
    std::unique_ptr<protocol::TClientMsg> _msg;
    // The form's own copies of the waybills last read, which the tree's nodes and the
    // dictionary point into: the server client's list goes with its next read.
    std::vector<std::unique_ptr<protocol::TClientMsg>> family_;
    std::unordered_map<std::int64_t, protocol::TClientMsg*> _dict_msg;
    std::unordered_map<std::int64_t, QTreeWidgetItem*> _dict_node;
    // refresh_msg runs: the waybill is loaded or shown.
    bool busy_ = false;
};

} // namespace ui
