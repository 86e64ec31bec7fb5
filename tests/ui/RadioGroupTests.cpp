/*
 * Checks that a radio group's item index and its button windows agree after changes from code, a
 * click and a refill. The buttons are read through the group's window handle, so an index that
 * changed without its button is noticed.
 */
#include "ui/Form.h"
#include "ui/RadioGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TTestForm : public TForm {
public:
    TTestForm() : TForm(L"TonelatchRadioGroupTestForm", {300, 200}) {}
};

TStringList Names(std::initializer_list<const wchar_t*> ANames) {
    TStringList list;
    for (const wchar_t* name : ANames)
        list.Add(name);
    return list;
}

// Gives the button's place among the group's child windows, or -1 if none is checked.
int CheckedButton(const TRadioGroup& AGroup) {
    int index = 0, checked = -1;
    for (HWND b = GetWindow(AGroup.Handle(), GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT), ++index)
        if (SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED)
            checked = index;
    return checked;
}

TEST(RadioGroupTest, EveryChangeAsksFirstAndMayBeRefused) {
    TTestForm form;
    TRadioGroup group(form, {0, 0, 300, 160}, {});
    group.SetItems(Names({L"a", L"b", L"c"}));
    std::vector<int> asked;
    bool allow = true;
    group.OnChanging = [&](int ANewIndex, bool& AAllow) {
        asked.push_back(ANewIndex);
        AAllow = allow;
    };

    group.SetItemIndex(1);
    group.SetItemIndex(1); // no change, no question
    allow = false;
    group.ClickItem(2);

    // The repeated 1 asks nothing, while the refused click on 2 has asked before being turned
    // down.
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(CheckedButton(group), 1);
}

TEST(RadioGroupTest, RefillingKeepsButtonsInStepWithTheItems) {
    TTestForm form;
    TRadioGroup group(form, {0, 0, 300, 160}, {});
    group.SetItems(Names({L"a", L"b", L"c"}));
    group.SetItemIndex(2);

    // The old index 2 has no item in a list of two, so the selection must be dropped and the three
    // old buttons replaced.
    group.SetItems(Names({L"x", L"y"}));

    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(CheckedButton(group), -1);
    std::vector<std::wstring> captions;
    for (HWND b = GetWindow(group.Handle(), GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
        wchar_t text[16]{};
        GetWindowTextW(b, text, 16);
        captions.push_back(text);
    }
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"x", L"y"}));
}

} // namespace
