#pragma once

#include "ui/common/typed_input.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TFrame_search_param;
}

namespace ui {

// The criteria of a waybill search, as the parameter bar holds them (trimmed UTF-8).
struct SearchParam {
    std::string str_id, to_1, to_2, to_3, to_4, keyword;
};

// The criteria as the typed-input checks take them, each named as the bar names it: text that
// GBK cannot hold, or a TAB or line break, cannot go to the server as typed. `where` holds the
// bar's fields in the criteria's order, for the cursor; none when the criteria come otherwise.
std::vector<TypedField> typed_criteria(const SearchParam& param, const std::array<QWidget*, 5>& where = {});

// The one-line bar in which the user enters a waybill search. It searches nothing itself:
// "查询" calls the host back, which reads the criteria with get_param.
class TFrame_search_param : public QWidget {
    Q_OBJECT

public:
    explicit TFrame_search_param(QWidget* parent = nullptr);
    ~TFrame_search_param() override;

    void attach(std::function<void()> on_search, std::function<void()> on_hide_search = {});

    SearchParam get_param() const;
    // Clears the place and the keyword; the waybill number stays.
    void reset();
    // Clears every criterion, the waybill number too.
    void clear();
    void do_search();
    void hide_search();
    // The "hide" button; hosts whose bar cannot be hidden take it away.
    void show_hide_button(bool shown);

    void Button1Click();

private:
    void Button2Click();
    void ComboBox1Change();
    void ComboBox2Change();

    std::unique_ptr<Ui::TFrame_search_param> _ui;
    std::function<void()> _on_search;
    std::function<void()> _on_hide_search;
};

} // namespace ui
