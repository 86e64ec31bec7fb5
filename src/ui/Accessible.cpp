#include "ui/Accessible.h"

#include "ui/Subclass.h"
#include "ui/Window.h"

#include <wrl/client.h>

#include <atomic>

using Microsoft::WRL::ComPtr;

namespace {

// oleacc is loaded on the first request: a static import would load it before the tray icon.
struct TOleAcc {
    using TCreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using TFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    // Both pointers stay null when the library or an export cannot be found;
    // AnswerAccessibleObject then declines the request.
    TCreateStd CreateStd = nullptr;
    TFromObject FromObject = nullptr;
};

const TOleAcc& OleAcc() {
    // Runs once, on the first call, even when several threads arrive together. A failed load is
    // remembered as well and not tried again. The module is not freed, since the pointers kept
    // here lead into it.
    static const TOleAcc functions = [] {
        TOleAcc found;
        if (const HMODULE module = LoadLibraryW(L"oleacc.dll")) {
            found.CreateStd = reinterpret_cast<TOleAcc::TCreateStd>(
                reinterpret_cast<void*>(GetProcAddress(module, "CreateStdAccessibleObject")));
            found.FromObject = reinterpret_cast<TOleAcc::TFromObject>(
                reinterpret_cast<void*>(GetProcAddress(module, "LresultFromObject")));
        }
        return found;
    }();
    return functions;
}

// CHILDID_SELF (0) stands for the object itself and other numbers for its parts, which our facts
// do not describe.
bool IsSelf(const VARIANT& AChild) {
    return AChild.vt == VT_I4 && AChild.lVal == CHILDID_SELF;
}

// The system's standard object for a window, answering role, name and state from the window's
// own facts, asked afresh on every call (the control's state changes while a reader holds it).
class TAccessibleObject final : public IAccessible {
public:
    TAccessibleObject(HWND AWindow, ComPtr<IAccessible> AStandard)
        : FWindow(AWindow), FStandard(std::move(AStandard)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AId, void** AObject) override {
        if (!AObject)
            return E_POINTER;
        // The standard object is not asked for further interfaces: a request for IEnumVARIANT, for
        // example, ends in E_NOINTERFACE.
        if (AId == __uuidof(IUnknown) || AId == __uuidof(IDispatch) || AId == __uuidof(IAccessible)) {
            *AObject = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *AObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local, because the member is gone once the object has deleted
        // itself.
        const ULONG left = --FReferences;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* ACount) override { return FStandard->GetTypeInfoCount(ACount); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT AIndex, LCID ALocale, ITypeInfo** AInfo) override {
        return FStandard->GetTypeInfo(AIndex, ALocale, AInfo);
    }
    // Name lookup and Invoke both go to the standard object, so the ids handed out by the one fit
    // the other.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID AId, LPOLESTR* ANames, UINT ACount, LCID ALocale,
                                            DISPID* AIds) override {
        return FStandard->GetIDsOfNames(AId, ANames, ACount, ALocale, AIds);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID AMember, REFIID AId, LCID ALocale, WORD AFlags, DISPPARAMS* AParams,
                                     VARIANT* AResult, EXCEPINFO* AException, UINT* AArgument) override {
        return FStandard->Invoke(AMember, AId, ALocale, AFlags, AParams, AResult, AException, AArgument);
    }

    // IAccessible: what is ours
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT AChild, VARIANT* ARole) override {
        TAccessibleFacts facts;
        // A child element, or a window that is gone or has no facts, gets the standard object's
        // answer.
        if (!IsSelf(AChild) || !Facts(facts))
            return FStandard->get_accRole(AChild, ARole);
        if (!ARole)
            return E_POINTER;
        ARole->vt = VT_I4;
        ARole->lVal = facts.Role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT AChild, BSTR* AName) override {
        TAccessibleFacts facts;
        if (!IsSelf(AChild) || !Facts(facts))
            return FStandard->get_accName(AChild, AName);
        if (!AName)
            return E_POINTER;
        *AName = facts.Name.empty() ? nullptr : SysAllocString(facts.Name.c_str());
        // An empty name goes out as a null string with S_FALSE, the usual sign for "no name";
        // otherwise the caller owns the new BSTR and frees it.
        return facts.Name.empty() ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT AChild, VARIANT* AState) override {
        TAccessibleFacts facts;
        if (!IsSelf(AChild) || !Facts(facts))
            return FStandard->get_accState(AChild, AState);
        if (!AState)
            return E_POINTER;
        // The window's own states (focused, focusable, invisible, unavailable) with ours.
        VARIANT standard;
        VariantInit(&standard);
        long state = 0;
        // A failed call or an answer of another type counts as no states, so that ours are still
        // reported.
        if (SUCCEEDED(FStandard->get_accState(AChild, &standard)) && standard.vt == VT_I4)
            state = standard.lVal;
        if (!IsWindowEnabled(FWindow))
            state |= STATE_SYSTEM_UNAVAILABLE;
        // GetFocus knows only the focus of the calling thread's message queue. The bit is ORed in,
        // so it does no harm when the standard object has already set it.
        if (GetFocus() == FWindow)
            state |= STATE_SYSTEM_FOCUSED;
        AState->vt = VT_I4;
        // For a focused default button, FOCUSED (0x4) joined with the facts' FOCUSABLE and DEFAULT
        // (0x100100) gives 0x100104, plus whatever else the standard object reports.
        AState->lVal = state | facts.State;
        return S_OK;
    }

    // IAccessible: the system's
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** AParent) override { return FStandard->get_accParent(AParent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* ACount) override { return FStandard->get_accChildCount(ACount); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT AChild, IDispatch** AObject) override {
        return FStandard->get_accChild(AChild, AObject);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT AChild, BSTR* AValue) override {
        TAccessibleFacts facts;
        if (!IsSelf(AChild) || !Facts(facts) || facts.Value.empty())
            return FStandard->get_accValue(AChild, AValue);
        if (!AValue)
            return E_POINTER;
        *AValue = SysAllocString(facts.Value.c_str());
        return *AValue ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT AChild, BSTR* AText) override {
        TAccessibleFacts facts;
        if (!IsSelf(AChild) || !Facts(facts) || facts.Description.empty())
            return FStandard->get_accDescription(AChild, AText);
        if (!AText)
            return E_POINTER;
        *AText = SysAllocString(facts.Description.c_str());
        return *AText ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT AChild, BSTR* AHelp) override {
        return FStandard->get_accHelp(AChild, AHelp);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* AFile, VARIANT AChild, long* ATopic) override {
        return FStandard->get_accHelpTopic(AFile, AChild, ATopic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT AChild, BSTR* AShortcut) override {
        return FStandard->get_accKeyboardShortcut(AChild, AShortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* AChild) override { return FStandard->get_accFocus(AChild); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* AChildren) override {
        return FStandard->get_accSelection(AChildren);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT AChild, BSTR* AAction) override {
        return FStandard->get_accDefaultAction(AChild, AAction);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long AFlags, VARIANT AChild) override {
        return FStandard->accSelect(AFlags, AChild);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* ALeft, long* ATop, long* AWidth, long* AHeight,
                                          VARIANT AChild) override {
        return FStandard->accLocation(ALeft, ATop, AWidth, AHeight, AChild);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long ADirection, VARIANT AStart, VARIANT* AEnd) override {
        return FStandard->accNavigate(ADirection, AStart, AEnd);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long ALeft, long ATop, VARIANT* AChild) override {
        return FStandard->accHitTest(ALeft, ATop, AChild);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT AChild) override {
        return FStandard->accDoDefaultAction(AChild);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT AChild, BSTR AName) override {
        return FStandard->put_accName(AChild, AName);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT AChild, BSTR AValue) override {
        return FStandard->put_accValue(AChild, AValue);
    }

private:
    // Private, so that Release is the one way to destroy the object: neither an instance on the
    // stack nor a delete from outside compiles.
    ~TAccessibleObject() = default;

    // False when the handle no longer names a window, has no TWindow or the TWindow offers no
    // facts. IsWindow comes first, so a dead handle is not looked up.
    bool Facts(TAccessibleFacts& AFacts) const {
        const TWindow* window = IsWindow(FWindow) ? TWindow::FromHandle(FWindow) : nullptr;
        return window && window->AccessibleFacts(AFacts);
    }

    // A handle and not a TWindow pointer, which would dangle if a reader kept this object after
    // the window was destroyed.
    HWND FWindow;
    // Must not be null, as the forwarding methods use it unchecked; AnswerAccessibleObject builds
    // the wrapper only once it has a standard object.
    ComPtr<IAccessible> FStandard;
    // Starts at one for the creator, whose share AnswerAccessibleObject gives back with Release.
    std::atomic<ULONG> FReferences{1};
};

} // namespace

// The window and its facts are checked before OleAcc is called, so other requests do not load the
// library. On false AResult is left untouched.
bool AnswerAccessibleObject(HWND AWindow, WPARAM AWParam, LPARAM ALParam, LRESULT& AResult) {
    TAccessibleFacts facts;
    const TWindow* window = TWindow::FromHandle(AWindow);
    // OBJID_CLIENT is -4. In a 64-bit process the id may arrive as 0x00000000FFFFFFFC, which
    // equals -4 only after the cast to LONG. The facts read here merely show that there are some;
    // the wrapper reads them afresh.
    if (static_cast<LONG>(ALParam) != OBJID_CLIENT || !window || !window->AccessibleFacts(facts))
        return false;
    const TOleAcc& oleacc = OleAcc();
    if (!oleacc.CreateStd || !oleacc.FromObject)
        return false;
    ComPtr<IAccessible> standard;
    if (FAILED(oleacc.CreateStd(AWindow, OBJID_CLIENT, __uuidof(IAccessible),
                                reinterpret_cast<void**>(standard.GetAddressOf()))) ||
        !standard)
        return false;
    IAccessible* ours = new TAccessibleObject(AWindow, std::move(standard));
    // LresultFromObject needs the message's own WPARAM to prepare the object for the asking
    // process, so it is passed on unchanged.
    AResult = oleacc.FromObject(__uuidof(IAccessible), AWParam, ours);
    ours->Release(); // LresultFromObject holds its own reference
    return true;
}

LRESULT AccessibleSubclassProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam, void*) {
    LRESULT answer = 0;
    // A request that is declined, such as one for OBJID_WINDOW, goes on to CallOriginal like any
    // other message.
    if (AMessage == WM_GETOBJECT && AnswerAccessibleObject(AWindow, AWParam, ALParam, answer))
        return answer;
    return CallOriginal(AWindow, AMessage, AWParam, ALParam);
}

// Names the same object that WM_GETOBJECT is answered for, so a reader following the event arrives
// at the wrapper and its facts.
void NotifyAccessible(HWND AWindow, DWORD AEvent) noexcept {
    NotifyWinEvent(AEvent, AWindow, OBJID_CLIENT, CHILDID_SELF);
}
