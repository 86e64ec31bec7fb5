#pragma once

#include "base/Handles.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPopupMenu;

// One entry of a popup menu. Separators have an empty caption and IsSeparator set. An entry with a
// submenu opens it (with the mouse, or Right and Enter) instead of being chosen.
struct TMenuItem {
    std::wstring Caption;
    INT_PTR Tag = 0;
    bool Checked = false;
    bool IsSeparator = false;
    HICON Picture = nullptr; // not owned: the owner of the menu keeps the pictures
    TPopupMenu* SubMenu = nullptr; // not owned either; it lives at least as long as the entry
    bool Enabled = true;
    std::function<void(TMenuItem& ASender)> OnClick;
    UINT Id = 0; // command identifier, given by the menu
};

// A popup menu whose entries are objects that can be inserted, deleted and clicked. The system
// menu is kept in step with the entries and drawn in the program's style by the menu itself
// (the owner window passes it WM_MEASUREITEM and WM_DRAWITEM).
class TPopupMenu {
public:
    // Its entries' command identifiers come from AFirstId on, KIdRange of them, each the lowest
    // one free at its insertion: a list deleted and inserted again at every opening takes the
    // same ones again. A submenu's range must not meet its parent's, since one menu loop answers
    // for both (Insert refuses one that does), and all stay below 0x10000, the most that
    // WM_MENUSELECT's word can name.
    static constexpr UINT KIdRange = 0x0FFF;
    explicit TPopupMenu(UINT AFirstId = 1);
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;
    // Submenus are taken out first: their owners destroy them.
    ~TPopupMenu();

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TMenuItem& Items(int AIndex) { return *FItems.at(static_cast<size_t>(AIndex)); }
    const TMenuItem& Items(int AIndex) const { return *FItems.at(static_cast<size_t>(AIndex)); }

    TMenuItem& Insert(int AIndex, TMenuItem AItem);
    TMenuItem& Add(TMenuItem AItem) { return Insert(Count(), std::move(AItem)); }
    void Delete(int AIndex);

    // Runs before the menu is shown.
    std::function<void()> OnPopup;

    // Shows the menu at the screen point and waits for the choice; runs the chosen entry's
    // OnClick after the menu has closed. AOwner receives the menu's messages.
    void Popup(POINT AAt, HWND AOwner);
    // The first half of Popup: shows the menu and returns the index of the chosen entry, -1 when
    // none was chosen. The caller clicks it once it has finished with the menu.
    int Track(POINT AAt, HWND AOwner);
    // Track's answer for the command identifier the system returned: the index of the entry, or
    // of the entry whose submenu holds it (which Click then passes on); -1 for none.
    int Chosen(UINT AId);

    // What choosing entry AIndex does; for an entry with a submenu, what choosing the submenu's
    // entry that Track returned it for does.
    void Click(int AIndex);
    // Entry AIndex enabled or unavailable (shown dimmed, never chosen).
    void SetEnabled(int AIndex, bool AEnabled);

    // This menu or the submenu of one of its entries with that handle, else nullptr: the owner
    // routes the open menu's messages by it.
    TPopupMenu* MenuOf(HMENU AMenu) noexcept;

    // The answer to WM_MENUCHAR while the menu is open: the first letter of an entry chooses it
    // (owner-drawn entries have no mnemonics of the system's).
    LRESULT MenuChar(wchar_t AKey) const;
    // The owner passes on WM_MENUSELECT for this menu: the entry the user has moved to, named by
    // its identifier, or by its position when it opens a submenu (MF_POPUP in AFlags).
    void NoteHighlighted(UINT AItem, UINT AFlags) noexcept;

    HMENU Handle() const noexcept { return FMenu.get(); }

    // The open menu's own window (the owner hears of it with WM_ENTERIDLE): its frame is drawn in
    // the style's border colour over the system's light 3-D edge.
    static void StyleMenuWindow(HWND AMenuWindow);

    // Owner drawing, for the owner window to call; false when the item is not this menu's.
    bool MeasureItem(MEASUREITEMSTRUCT& AItem, UINT ADpi) const;
    bool DrawItem(const DRAWITEMSTRUCT& AItem, UINT ADpi) const;

private:
    void Sync(int AIndex);
    UINT FreeId() const;
    bool MeetsRangeOf(const TPopupMenu& AOther) const noexcept;
    const TMenuItem* Find(ULONG_PTR AData) const;

    TMenuHandle FMenu;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
    UINT FFirstId;
    UINT FHighlightedId = 0;
    int FChosenInSubMenu = -1; // the submenu entry chosen by the last Track
};
