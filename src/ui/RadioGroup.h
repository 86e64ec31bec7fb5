#pragma once

#include "base/StringList.h"
#include "ui/Panel.h"

#include <functional>
#include <memory>
#include <vector>

// A framed group of radio buttons, one per item. Items are strings with attached objects.
// Every change of the selection, by a click or by the program, first asks OnChanging, which may
// refuse it.
class TRadioGroup : public TPanel {
public:
    TRadioGroup(TControlParent& AParent, const RECT& ABounds96, TFontSpec AItemFont);
    ~TRadioGroup() override;

    const TStringList& Items() const noexcept { return FItems; }
    // Replaces the items; the selection becomes -1 (no OnChanging for that).
    void SetItems(const TStringList& AItems);

    int ItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(int AIndex);

    // Puts the keyboard focus on the selected item's button (the first one's when none is).
    void FocusSelectedItem();
    // Whether AWindow is the group or one of its buttons.
    bool Holds(HWND AWindow) const noexcept;

    // What a click on item AIndex does (the button's click arrives here a moment later).
    void ClickItem(int AIndex) { SetItemIndex(AIndex); }

    std::function<void(int ANewIndex, bool& AAllowChange)> OnChanging;

    // Items fill the columns from top to bottom, then left to right.
    int Columns() const noexcept { return FColumns; }
    void SetColumns(int AColumns);
    // The height (at 96 DPI) that shows ARows rows of items.
    static int HeightForRows(int ARows) noexcept;

    void ApplyDpi(UINT ADpi) override;
    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
    void Paint(HDC ADC, const RECT& AClient) override;

private:
    class TItemButton;
    void LayoutButtons();
    void ShowSelection();

    TStringList FItems;
    std::vector<std::unique_ptr<TItemButton>> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
};
