#include "ui/PopupMenu.h"

#include "ui/Dpi.h"
#include "ui/Style.h"
#include "ui/Subclass.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

constexpr int KGutter = 28, KItemHeight = 24, KSeparatorHeight = 9, KTextRightMargin = 24, KPicture = 16;

TFontHandle MenuFont(UINT ADpi) {
    NONCLIENTMETRICSW metrics{};
    if (NonClientMetricsForDpi(metrics, ADpi))
        return TFontHandle(CreateFontIndirectW(&metrics.lfMenuFont));
    return CreateFontFor({.Face = L"Tahoma", .Points = 8}, ADpi);
}

// A check mark in the accent colour, drawn as two strokes.
void DrawCheck(HDC ADC, const RECT& ABox, UINT ADpi) {
    TGdiObject<HPEN> pen(
        CreatePen(PS_SOLID, std::max(2, Scale(2, ADpi)), TStyle::Active().Colors().Accent));
    const HGDIOBJ old = SelectObject(ADC, pen.get());
    const int w = ABox.right - ABox.left, h = ABox.bottom - ABox.top;
    // The points are tenths of the box, multiplied before dividing so that integer division loses
    // little: a 16 by 16 box gives (3,8), (6,11) and (12,4) from its corner.
    MoveToEx(ADC, ABox.left + w * 2 / 10, ABox.top + h * 5 / 10, nullptr);
    LineTo(ADC, ABox.left + w * 4 / 10, ABox.top + h * 7 / 10);
    LineTo(ADC, ABox.left + w * 8 / 10, ABox.top + h * 3 / 10);
    // The pen must be out of the device context before it goes out of scope, as a selected object
    // must not be deleted.
    SelectObject(ADC, old);
}

// Paints the menu window's frame after the system has drawn its own.
void PaintMenuFrame(HWND AMenuWindow) {
    RECT window{};
    GetWindowRect(AMenuWindow, &window);
    OffsetRect(&window, -window.left, -window.top);
    const HDC dc = GetWindowDC(AMenuWindow);
    const TStyleColors& colors = TStyle::Active().Colors();
    TBrushHandle border(CreateSolidBrush(colors.Border));
    FrameRect(dc, &window, border.get());
    InflateRect(&window, -1, -1);
    FrameRect(dc, &window, TStyle::Active().PanelBrush());
    ReleaseDC(AMenuWindow, dc);
}

LRESULT MenuFrameProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam, void*) {
    // The original goes first: whatever it draws on the frame would otherwise cover ours.
    const LRESULT result = CallOriginal(AWindow, AMessage, AWParam, ALParam);
    if (AMessage == WM_PAINT || AMessage == WM_NCPAINT || AMessage == WM_PRINT)
        PaintMenuFrame(AWindow);
    return result;
}

} // namespace

// Can be called repeatedly for one window: a second call finds it subclassed and returns. The
// first also paints at once, since the frame may already be on screen.
void TPopupMenu::StyleMenuWindow(HWND AMenuWindow) {
    if (!AMenuWindow || IsSubclassed(AMenuWindow))
        return;
    Subclass(AMenuWindow, MenuFrameProc, nullptr);
    PaintMenuFrame(AMenuWindow);
}

TPopupMenu::TPopupMenu(UINT AFirstId) : FMenu(CreatePopupMenu()), FFirstId(AFirstId) {
    if (AFirstId == 0 || AFirstId > 0x10000 - KIdRange)
        throw std::logic_error("A menu's command identifiers lie between 1 and 0xFFFF");
    MENUINFO info{sizeof info};
    info.fMask = MIM_BACKGROUND;
    info.hbrBack = TStyle::Active().PanelBrush();
    SetMenuInfo(FMenu.get(), &info);
}

TPopupMenu::~TPopupMenu() {
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i).SubMenu)
            RemoveMenu(FMenu.get(), static_cast<UINT>(i), MF_BYPOSITION);
}

UINT TPopupMenu::FreeId() const {
    for (UINT id = FFirstId; id < FFirstId + KIdRange; ++id)
        if (std::none_of(FItems.begin(), FItems.end(), [id](const auto& AItem) { return AItem->Id == id; }))
            return id;
    throw std::length_error("A menu holds no more entries than it has command identifiers");
}

bool TPopupMenu::MeetsRangeOf(const TPopupMenu& AOther) const noexcept {
    return FFirstId < AOther.FFirstId + KIdRange && AOther.FFirstId < FFirstId + KIdRange;
}

TMenuItem& TPopupMenu::Insert(int AIndex, TMenuItem AItem) {
    if (AItem.SubMenu) {
        const bool meets = AItem.SubMenu->MeetsRangeOf(*this) ||
                           std::any_of(FItems.begin(), FItems.end(), [&](const auto& AEntry) {
                               return AEntry->SubMenu && AEntry->SubMenu != AItem.SubMenu &&
                                      AEntry->SubMenu->MeetsRangeOf(*AItem.SubMenu);
                           });
        if (meets)
            throw std::logic_error("A submenu's command identifiers must not meet its parent's or another's");
    }
    AItem.Id = FreeId();
    auto item = std::make_unique<TMenuItem>(std::move(AItem));
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA;
    info.fType = MFT_OWNERDRAW | (item->IsSeparator ? MFT_SEPARATOR : 0);
    info.wID = item->Id;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(item.get());
    // The entry keeps its text for the system next to our drawing: what a screen reader reads.
    // The system also takes an "&" there as a mnemonic and a tab as the start of a shortcut's
    // column; a caption (a device's name, the user's own) means neither: "&" is doubled, a tab is
    // a blank. The letters that choose are ours (MenuChar).
    std::wstring caption;
    for (const wchar_t c : item->Caption) {
        caption += c == L'\t' ? L' ' : c;
        if (c == L'&')
            caption += L'&';
    }
    if (!item->IsSeparator) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = caption.data();
    }
    if (item->SubMenu) {
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = item->SubMenu->Handle();
    }
    InsertMenuItemW(FMenu.get(), static_cast<UINT>(AIndex), TRUE, &info);
    FItems.insert(FItems.begin() + AIndex, std::move(item));
    Sync(AIndex);
    return *FItems[static_cast<size_t>(AIndex)];
}

void TPopupMenu::Delete(int AIndex) {
    // A submenu belongs to its owner: taken out, never destroyed with the entry.
    if (Items(AIndex).SubMenu)
        RemoveMenu(FMenu.get(), static_cast<UINT>(AIndex), MF_BYPOSITION);
    else
        DeleteMenu(FMenu.get(), static_cast<UINT>(AIndex), MF_BYPOSITION);
    FItems.erase(FItems.begin() + AIndex);
}

void TPopupMenu::Sync(int AIndex) {
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_STATE;
    info.fState = (Items(AIndex).Checked ? MFS_CHECKED : MFS_UNCHECKED) |
                  (Items(AIndex).Enabled ? MFS_ENABLED : MFS_DISABLED);
    SetMenuItemInfoW(FMenu.get(), static_cast<UINT>(AIndex), TRUE, &info);
}

void TPopupMenu::SetEnabled(int AIndex, bool AEnabled) {
    Items(AIndex).Enabled = AEnabled;
    Sync(AIndex);
}

TPopupMenu* TPopupMenu::MenuOf(HMENU AMenu) noexcept {
    if (AMenu == FMenu.get())
        return this;
    for (const auto& item : FItems)
        if (item->SubMenu && item->SubMenu->Handle() == AMenu)
            return item->SubMenu;
    return nullptr;
}

void TPopupMenu::Popup(POINT AAt, HWND AOwner) {
    const int chosen = Track(AAt, AOwner);
    if (chosen >= 0)
        Click(chosen);
}

int TPopupMenu::Track(POINT AAt, HWND AOwner) {
    FHighlightedId = 0;
    // The background of the style that applies now (high contrast may have come or gone).
    MENUINFO background{sizeof background};
    background.fMask = MIM_BACKGROUND;
    background.hbrBack = TStyle::Active().PanelBrush();
    SetMenuInfo(FMenu.get(), &background);
    if (OnPopup)
        OnPopup();
    for (int i = 0; i < Count(); ++i)
        Sync(i);
    const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON |
                       (GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenuEx(FMenu.get(), flags, AAt.x, AAt.y, AOwner, nullptr));
    // Lets the menu close properly when the user clicks elsewhere.
    PostMessageW(AOwner, WM_NULL, 0, 0);
    return Chosen(chosen);
}

void TPopupMenu::NoteHighlighted(UINT AItem, UINT AFlags) noexcept {
    if (!(AFlags & MF_POPUP)) {
        FHighlightedId = AItem;
        return;
    }
    FHighlightedId = AItem < FItems.size() ? FItems[AItem]->Id : 0;
}

int TPopupMenu::Chosen(UINT AId) {
    FChosenInSubMenu = -1;
    if (AId == 0)
        return -1;
    const UINT chosen = AId;
    for (int i = 0; i < Count(); ++i) {
        if (Items(i).Id == chosen)
            return i;
        if (const TPopupMenu* sub = Items(i).SubMenu)
            for (int j = 0; j < sub->Count(); ++j)
                if (sub->Items(j).Id == chosen) {
                    FChosenInSubMenu = j;
                    return i;
                }
    }
    return -1;
}

LRESULT TPopupMenu::MenuChar(wchar_t AKey) const {
    // The entries whose caption starts with the letter; one is chosen at once, between several
    // the letter moves on to the next after the one that is highlighted.
    std::vector<int> matches;
    int highlighted = -1;
    for (int i = 0; i < Count(); ++i) {
        const TMenuItem& item = Items(i);
        if (!item.IsSeparator && !item.Caption.empty() &&
            CompareStringOrdinal(item.Caption.c_str(), 1, &AKey, 1, TRUE) == CSTR_EQUAL)
            matches.push_back(i);
        if (item.Id == FHighlightedId ||
            (GetMenuState(FMenu.get(), static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE))
            highlighted = i;
    }
    if (matches.empty())
        return MAKELRESULT(0, MNC_IGNORE);
    if (matches.size() == 1)
        return MAKELRESULT(matches.front(), MNC_EXECUTE);
    // The matches are in ascending order, so the first index past the highlighted one is next,
    // wrapping at the end: with matches 1, 4 and 6, a highlight on 4 gives 6 and one on 6 gives 1.
    // With nothing highlighted, -1 gives 1.
    const auto next = std::find_if(matches.begin(), matches.end(), [&](int AIndex) { return AIndex > highlighted; });
    return MAKELRESULT(next == matches.end() ? matches.front() : *next, MNC_SELECT);
}

void TPopupMenu::Click(int AIndex) {
    TMenuItem& item = Items(AIndex);
    if (item.SubMenu) {
        const int chosen = std::exchange(FChosenInSubMenu, -1);
        if (chosen >= 0 && chosen < item.SubMenu->Count())
            item.SubMenu->Click(chosen);
        return;
    }
    if (item.OnClick && item.Enabled)
        item.OnClick(item);
}

// Compares addresses without dereferencing AData, so item data from another menu yields nullptr.
const TMenuItem* TPopupMenu::Find(ULONG_PTR AData) const {
    for (const auto& item : FItems)
        if (reinterpret_cast<ULONG_PTR>(item.get()) == AData)
            return item.get();
    return nullptr;
}

bool TPopupMenu::MeasureItem(MEASUREITEMSTRUCT& AItem, UINT ADpi) const {
    const TMenuItem* item = AItem.CtlType == ODT_MENU ? Find(AItem.itemData) : nullptr;
    if (!item) {
        for (const auto& entry : FItems)
            if (entry->SubMenu && entry->SubMenu->MeasureItem(AItem, ADpi))
                return true;
        return false;
    }
    if (item->IsSeparator) {
        AItem.itemWidth = 0;
        AItem.itemHeight = static_cast<UINT>(Scale(KSeparatorHeight, ADpi));
        return true;
    }
    const TFontHandle font = MenuFont(ADpi);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font.get());
    SIZE text{};
    GetTextExtentPoint32W(dc, item->Caption.c_str(), static_cast<int>(item->Caption.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    AItem.itemWidth = static_cast<UINT>(Scale(KGutter, ADpi) + text.cx + Scale(KTextRightMargin, ADpi));
    AItem.itemHeight =
        static_cast<UINT>(std::max(static_cast<int>(text.cy) + Scale(8, ADpi), Scale(KItemHeight, ADpi)));
    return true;
}

bool TPopupMenu::DrawItem(const DRAWITEMSTRUCT& AItem, UINT ADpi) const {
    const TMenuItem* item = AItem.CtlType == ODT_MENU ? Find(AItem.itemData) : nullptr;
    if (!item) {
        for (const auto& entry : FItems)
            if (entry->SubMenu && entry->SubMenu->DrawItem(AItem, ADpi))
                return true;
        return false;
    }
    const TStyleColors& colors = TStyle::Active().Colors();
    HDC dc = AItem.hDC;
    RECT r = AItem.rcItem;
    const bool selected = (AItem.itemState & ODS_SELECTED) != 0 && !item->IsSeparator;
    TBrushHandle back(CreateSolidBrush(selected ? colors.PanelHot : colors.Panel));
    FillRect(dc, &r, back.get());
    if (item->IsSeparator) {
        RECT line{r.left + Scale(KGutter, ADpi), (r.top + r.bottom) / 2, r.right - Scale(4, ADpi),
                  (r.top + r.bottom) / 2 + std::max(1, Scale(1, ADpi))};
        TBrushHandle border(CreateSolidBrush(colors.Border));
        FillRect(dc, &line, border.get());
        return true;
    }
    const int gutter = Scale(KGutter, ADpi), picture = Scale(KPicture, ADpi);
    RECT box{r.left + (gutter - picture) / 2, r.top + (r.bottom - r.top - picture) / 2, 0, 0};
    box.right = box.left + picture;
    box.bottom = box.top + picture;
    if (item->Checked)
        DrawCheck(dc, box, ADpi);
    else if (item->Picture)
        DrawIconEx(dc, box.left, box.top, item->Picture, picture, picture, 0, nullptr, DI_NORMAL);
    const TFontHandle font = MenuFont(ADpi);
    const HGDIOBJ old = SelectObject(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    const bool unavailable = (AItem.itemState & (ODS_DISABLED | ODS_GRAYED)) != 0 || !item->Enabled;
    SetTextColor(dc, unavailable ? colors.TextDim : colors.Text);
    RECT text = r;
    text.left += gutter;
    DrawTextW(dc, item->Caption.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    return true;
}
