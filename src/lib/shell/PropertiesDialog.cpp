#include "lib/Lib.h"

#include "base/Handles.h"

#include <shlobj.h>
#include <wrl/client.h>

#include <system_error>
#include <thread>

using Microsoft::WRL::ComPtr;

namespace {

// The "properties" command of the item's context menu, as the shell's own windows carry it out.
void InvokeProperties(const std::wstring& AFileName) noexcept {
    TComInitialization com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    PIDLIST_ABSOLUTE parsed = nullptr;
    if (FAILED(SHParseDisplayName(AFileName.c_str(), nullptr, &parsed, 0, nullptr)))
        return;
    const TItemIdList item(parsed);
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD child = nullptr;
    if (FAILED(SHBindToParent(item.get(), IID_PPV_ARGS(&parent), &child)))
        return;
    ComPtr<IContextMenu> menu;
    if (FAILED(parent->GetUIObjectOf(nullptr, 1, &child, IID_IContextMenu, nullptr, &menu)))
        return;
    CMINVOKECOMMANDINFO command{};
    command.cbSize = sizeof command;
    command.lpVerb = "properties";
    command.nShow = SW_SHOWNORMAL;
    menu->InvokeCommand(&command);
}

} // namespace

void TLib::FilePropertiesDialog(const std::wstring& AFileName) {
    // Some shells show the dialog modally on the calling thread; a thread of its own lets the
    // caller go on at once either way. The thread ends when the shell's call returns: with the
    // dialog where the shell shows it modally, at once where it shows it on a thread of its own.
    try {
        std::thread(InvokeProperties, AFileName).detach();
    } catch (const std::system_error&) {
        InvokeProperties(AFileName);
    }
}
