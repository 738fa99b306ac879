#pragma once

#include "data_action_peer.h"
#include "station.h"
#include "ui/pickers/frm_search_station.h"
#include "ui/pickers/speed_button.h"
#include "widgets.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

namespace route_test {

// A route line as the server sends it: from 甲站 (北京市市辖区) to 乙站 (河北省石家庄市), distance
// 280, leaving at 08:00, key 17.
inline const std::string sample_route = "110100\t甲站\t130100\t乙站\t280\t08:00\t17\t";

inline void click(QWidget& w, const char* name)
{
    QTest::mouseClick(ui_test::child<QPushButton>(&w, name), Qt::LeftButton);
}

// The station 甲站, logged in to a peer that answers the route actions with what the test sets.
struct RoutePeer : ::testing::Test {
    ui_test::DataActionPeer peer;
    ui_test::Station station{peer.port()};

    RoutePeer() = default;
    // A peer that leaves each action the test did not script unanswered, when made `silent`.
    explicit RoutePeer(ui_test::DataActionPeer::Unscripted unscripted)
        : peer(unscripted)
    {
    }

    void SetUp() override
    {
        station.dm().client().set_user("甲站");
        station.dm().local_setting().set_value("login_city_id", "110100");
        ASSERT_TRUE(station.dm().client().connect());
    }

    std::vector<protocol::DataActionRequest> sent(const std::string& action) const
    {
        std::vector<protocol::DataActionRequest> found;
        for (auto& q : peer.requests())
            if (q.action == action)
                found.push_back(q);
        return found;
    }
};

inline QStringList row_texts(const QTableWidget& grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid.columnCount(); ++column)
        texts << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
    return texts;
}

// Clicks, in a shown station picker, the city whose code is cid and then the station named name.
inline void pick_station(QWidget* modal, const QString& cid, const QString& name)
{
    auto* picker = qobject_cast<ui::TFrm_search_station*>(modal);
    ASSERT_TRUE(picker);
    picker->goto_city(cid);
    for (auto* b : ui_test::child<QGroupBox>(picker, "GroupBox4")->findChildren<ui::TSpeedButton*>())
        if (!b->isHidden() && b->text() == name) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    picker->reject();
    ADD_FAILURE() << "no station " << name.toStdString();
}

} // namespace route_test
