/*
 * Tests ui::typed_refusal, which takes a list of fields and returns either nothing or a refusal
 * whose text begins with the failing field's label. Each field is given as a brace list: a first
 * member left null here, the label, the text, and an optional Typed kind. The table covers each
 * kind alone, and the second test covers the order in which fields are checked.
 */
#include "ui/common/typed_input.h"

#include <gtest/gtest.h>

namespace {

using ui::Typed;

TEST(TypedInput, RefusesWhatCouldNotBeSentAsTyped)
{
    struct Case {
        Typed kind;
        const char* text;
        const char* refusal; // none: sent as typed
    };
    // Whole numbers accept only digits: "007" and an empty field pass, while a sign, a point or
    // "99999999999" are refused. Amounts accept "0.5" but not a negative or "1e999". For text, the
    // refusal quotes the first unsendable character, so "김😀" names 김, not 😀.
    const Case cases[] = {
        {Typed::text, "王五 €", nullptr},
        {Typed::text, "王😀五", "字段中有无法发送的字符“😀”，请删去后再试！"},
        {Typed::text, "김😀", "字段中有无法发送的字符“김”，请删去后再试！"},
        {Typed::text, "ʃ", "字段中有无法发送的字符“ʃ”，请删去后再试！"},
        {Typed::text, "a\tb", "字段不能包含制表符或换行！"},
        {Typed::text, "a\rb", "字段不能包含制表符或换行！"},
        {Typed::whole_number, "", nullptr},
        {Typed::whole_number, "007", nullptr},
        {Typed::whole_number, "abc", "字段请填写整数！"},
        {Typed::whole_number, "+5", "字段请填写整数！"},
        {Typed::whole_number, "-1", "字段请填写整数！"},
        {Typed::whole_number, "2.5", "字段请填写整数！"},
        {Typed::whole_number, "99999999999", "字段请填写整数！"},
        {Typed::amount, "0.5", nullptr},
        {Typed::amount, "1e999", "字段请填写数字！"},
        {Typed::amount, "-0.5", "字段请填写数字！"},
    };
    for (const auto& c : cases) {
        // A single field labelled 字段 is checked per case. An absent refusal compares as the empty
        // string, and the input is streamed into any failure message.
        const auto refusal = ui::typed_refusal({{nullptr, QStringLiteral("字段"), QString::fromUtf8(c.text), c.kind}});
        EXPECT_EQ(refusal ? refusal->text.toStdString() : std::string(), c.refusal ? c.refusal : "") << c.text;
    }
}

TEST(TypedInput, TheFirstFieldThatFailsIsNamed)
{
    // The second and third fields are both invalid, yet only 年龄 is named, so checking stops at the
    // first failure in list order.
    const auto refusal =
        ui::typed_refusal({{nullptr, QStringLiteral("姓名"), QStringLiteral("张三")},
                           {nullptr, QStringLiteral("年龄"), QStringLiteral("三十"), Typed::whole_number},
                           {nullptr, QStringLiteral("住址"), QStringLiteral("😀")}});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, QStringLiteral("年龄请填写整数！"));
}

} // namespace
