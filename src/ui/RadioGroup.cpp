#include "ui/RadioGroup.h"

#include "ui/Accessible.h"
#include "ui/Style.h"
#include "ui/Toggle.h"

#include <algorithm>

namespace {

constexpr UINT KItemClicked = WM_APP + 1;
constexpr int KItemLeft = 12, KItemTop = 10, KItemHeight = 22, KItemSpacing = 2, KBottomMargin = 6;

} // namespace

// One radio button of the group, in the dark style; it does not check itself, so the group alone
// decides what is selected.
class TRadioGroup::TItemButton : public TToggle {
public:
    TItemButton(TRadioGroup& AGroup, int AIndex, const std::wstring& ACaption)
        : TToggle(AGroup, {}, ACaption, TKind::tkRadioButton, AGroup.Font()), FGroup(AGroup), FIndex(AIndex) {
    }

    void Command(WORD ACode) override {
        // Posted, not handled here: the change may rebuild the group and destroy this button
        // while the button is still inside its own click.
        if (ACode == BN_CLICKED)
            PostMessageW(FGroup.Handle(), KItemClicked, static_cast<WPARAM>(FIndex), 0);
    }

private:
    TRadioGroup& FGroup;
    int FIndex;
};

TRadioGroup::TRadioGroup(TControlParent& AParent, const RECT& ABounds96, TFontSpec AItemFont)
    : TPanel(AParent, ABounds96, std::move(AItemFont), L"TonelatchRadioGroup") {}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetItems(const TStringList& AItems) {
    FItems.Assign(AItems);
    FItemIndex = -1;
    // Reuse the buttons there are; make or drop only the difference.
    const size_t count = static_cast<size_t>(FItems.Count());
    while (FButtons.size() > count)
        FButtons.pop_back();
    for (size_t i = 0; i < count; ++i) {
        if (i < FButtons.size())
            FButtons[i]->SetText(FItems.Strings(static_cast<int>(i)));
        else
            FButtons.push_back(std::make_unique<TItemButton>(*this, static_cast<int>(i),
                                                             FItems.Strings(static_cast<int>(i))));
    }
    LayoutButtons();
    ShowSelection();
}

void TRadioGroup::SetItemIndex(int AIndex) {
    if (AIndex < -1 || AIndex >= FItems.Count() || AIndex == FItemIndex)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(AIndex, allow);
    // The handler may have replaced the items (a switch refills the group): an index past their
    // end selects nothing new, and the refill's own selection stays.
    if (!allow || AIndex >= FItems.Count())
        return;
    FItemIndex = AIndex;
    ShowSelection();
}

void TRadioGroup::FocusSelectedItem() {
    if (FButtons.empty())
        return;
    SetFocus(FButtons[static_cast<size_t>(std::max(FItemIndex, 0))]->Handle());
}

bool TRadioGroup::Holds(HWND AWindow) const noexcept {
    return AWindow && (AWindow == Handle() || IsChild(Handle(), AWindow));
}

bool TRadioGroup::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = ROLE_SYSTEM_GROUPING;
    return true;
}

void TRadioGroup::ApplyDpi(UINT ADpi) {
    TPanel::ApplyDpi(ADpi);
    LayoutButtons();
}

int TRadioGroup::HeightForRows(int ARows) noexcept {
    return KItemTop + ARows * (KItemHeight + KItemSpacing) + KBottomMargin;
}

void TRadioGroup::SetColumns(int AColumns) {
    FColumns = std::max(1, AColumns);
    LayoutButtons();
}

void TRadioGroup::LayoutButtons() {
    // Items are stacked from the top, one row each, column after column.
    const int count = static_cast<int>(FButtons.size());
    const int rows = std::max(1, (count + FColumns - 1) / FColumns);
    const int columnWidth = (Bounds96().right - Bounds96().left) / FColumns;
    for (int i = 0; i < count; ++i) {
        const int left = (i / rows) * columnWidth + KItemLeft;
        const int top = KItemTop + (i % rows) * (KItemHeight + KItemSpacing);
        TItemButton& button = *FButtons[static_cast<size_t>(i)];
        button.SetBounds96({left, top, left + columnWidth - 2 * KItemLeft, top + KItemHeight});
        // A name cut with "..." can be read whole in the button's hint.
        button.SetHint(button.CaptionCut() ? button.Text() : L"");
    }
}

void TRadioGroup::ShowSelection() {
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->ShowChecked(static_cast<int>(i) == FItemIndex);
}

LRESULT TRadioGroup::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == KItemClicked) {
        ClickItem(static_cast<int>(AWParam));
        return 0;
    }
    if (AMessage == WM_ENABLE) {
        for (auto& button : FButtons)
            button->SetEnabled(AWParam != FALSE);
        return 0;
    }
    return TPanel::HandleMessage(AMessage, AWParam, ALParam);
}

void TRadioGroup::Paint(HDC ADC, const RECT& AClient) {
    // The frame: a thin border in the style's border colour, inset by one pixel.
    TBrushHandle frame(CreateSolidBrush(TStyle::Active().Colors().Border));
    RECT r = AClient;
    InflateRect(&r, -Scale(3, CurrentDpi()), -Scale(3, CurrentDpi()));
    FrameRect(ADC, &r, frame.get());
}
