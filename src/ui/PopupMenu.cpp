#include "ui/PopupMenu.h"

TPopupMenu::TPopupMenu() : FMenu(CreatePopupMenu()) {}

TMenuItem& TPopupMenu::Insert(int AIndex, TMenuItem AItem) {
    AItem.Id = FNextId++;
    auto item = std::make_unique<TMenuItem>(std::move(AItem));
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_ID | MIIM_FTYPE;
    info.fType = item->IsSeparator ? MFT_SEPARATOR : MFT_STRING;
    info.wID = item->Id;
    InsertMenuItemW(FMenu.get(), static_cast<UINT>(AIndex), TRUE, &info);
    FItems.insert(FItems.begin() + AIndex, std::move(item));
    Sync(AIndex);
    return *FItems[static_cast<size_t>(AIndex)];
}

void TPopupMenu::Delete(int AIndex) {
    DeleteMenu(FMenu.get(), static_cast<UINT>(AIndex), MF_BYPOSITION);
    FItems.erase(FItems.begin() + AIndex);
}

void TPopupMenu::Sync(int AIndex) {
    const TMenuItem& item = Items(AIndex);
    if (item.IsSeparator)
        return;
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_STRING | MIIM_STATE | MIIM_BITMAP;
    info.dwTypeData = const_cast<wchar_t*>(item.Caption.c_str());
    info.fState = item.Checked ? MFS_CHECKED : MFS_UNCHECKED;
    info.hbmpItem = item.Picture;
    SetMenuItemInfoW(FMenu.get(), static_cast<UINT>(AIndex), TRUE, &info);
}

void TPopupMenu::Popup(POINT AAt, HWND AOwner) {
    if (OnPopup)
        OnPopup();
    for (int i = 0; i < Count(); ++i)
        Sync(i);
    const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY |
                       (GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(FMenu.get(), flags, AAt.x, AAt.y, AOwner, nullptr));
    // Lets the menu close properly when the user clicks elsewhere.
    PostMessageW(AOwner, WM_NULL, 0, 0);
    for (int i = 0; i < Count(); ++i)
        if (chosen != 0 && Items(i).Id == chosen) {
            Click(i);
            break;
        }
}

void TPopupMenu::Click(int AIndex) {
    TMenuItem& item = Items(AIndex);
    if (item.OnClick)
        item.OnClick(item);
}
