// The hotkey field as a user types into it: every chord comes from another program of the prefix
// through the system's input queue (the key sender), as a keyboard sends it.
#include "AppFixture.h"
#include "KeySender.h"

#include "app/NextDeviceHotkey.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <string>

namespace {

// The chord the field holds while no other key has been stored. Refusal tests compare with it to
// show that a refused chord changed nothing.
constexpr TKeyChord KCtrlAltF11{MOD_CONTROL | MOD_ALT, VK_F11};
constexpr wchar_t KTwoModifiers[] = L"Choose a key with two of Ctrl, Alt, Shift and Win.";
constexpr wchar_t KTypesCharacter[] = L"This key types a character on your keyboard. Choose another.";

// What a screen reader hears of the field: its value and its description.
std::wstring AccessibleText(HWND AField, bool ADescription) {
    // Asks through MSAA, as assistive programs do, so it sees what the window answers and not the
    // control's own members. A failed lookup gives a text that no test here expects, so the
    // comparison fails.
    Microsoft::WRL::ComPtr<IAccessible> field;
    if (AccessibleObjectFromWindow(AField, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(field.GetAddressOf())) != S_OK)
        return L"(no object)";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (ADescription)
        field->get_accDescription(self, &text);
    else
        field->get_accValue(self, &text);
    // The text stays null when the call yields none, and a std::wstring must not be built from
    // null. The BSTR is the caller's to free; SysFreeString accepts null.
    std::wstring result = text ? text : L"";
    SysFreeString(text);
    return result;
}

// A keyboard layout with AltGr, as German's: Ctrl+Alt+Q types @, Ctrl+Alt+E types €, Ctrl+Alt+7 {.
class TGermanLayout {
public:
    // Puts its own query in place and keeps the one SetLayoutQuery hands back. It answers by key
    // alone, whatever the modifiers: Ctrl+Shift+E gets true here too, so a test that sees that
    // chord taken shows that the modifiers are weighed outside the query.
    TGermanLayout()
        : FSaved(SetLayoutQuery([](const TKeyChord& AChord) {
              return AChord.Key == 'Q' || AChord.Key == 'E' || AChord.Key == '7' || AChord.Key == VK_OEM_PLUS;
          })) {}
    TGermanLayout(const TGermanLayout&) = delete;
    TGermanLayout& operator=(const TGermanLayout&) = delete;
    // Runs also when a failed ASSERT leaves the test early, so that later tests do not run with
    // this layout.
    ~TGermanLayout() { SetLayoutQuery(FSaved); }

private:
    TLayoutQuery FSaved;
};

class HotkeyFieldTest : public MainFormTest {
protected:
    int Balloons() { return Form().RzTrayIcon.BalloonCount(); }
};

// The rows run on one form with nothing reset between them. The first seven have fewer than two
// modifiers; the last five have two and so pass that rule, which leaves the keys Windows keeps as
// the reason to refuse them.
TEST_F(HotkeyFieldTest, AChordOfOneModifierOrOneWindowsKeepsIsRefusedAndTheOldKeyStays) {
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    // Without a key registered beforehand, the check after each row that it is still registered
    // would prove nothing.
    ASSERT_TRUE(form.NextDeviceHotkey().Registered());
    const struct {
        TKeyChord Chord;
        const wchar_t* Why;
    } rows[] = {
        {{MOD_CONTROL, 'C'}, KTwoModifiers},
        {{MOD_CONTROL, 'V'}, KTwoModifiers},
        {{MOD_CONTROL, 'Z'}, KTwoModifiers},
        {{MOD_SHIFT, VK_F10}, KTwoModifiers},
        {{MOD_CONTROL, VK_F4}, KTwoModifiers},
        {{MOD_CONTROL, VK_F5}, KTwoModifiers},
        {{0, VK_F9}, KTwoModifiers},
        {{MOD_CONTROL | MOD_ALT, VK_F12}, L"Windows keeps this key for itself. Choose another."},
        {{MOD_CONTROL | MOD_SHIFT, VK_ESCAPE}, L"Windows keeps this key for itself. Choose another."},
        // Tab in a chord moves between windows and tabs: the previous tab, the task switcher.
        {{MOD_CONTROL | MOD_SHIFT, VK_TAB}, L"Windows keeps this key for itself. Choose another."},
        {{MOD_CONTROL | MOD_ALT, VK_TAB}, L"Windows keeps this key for itself. Choose another."},
        {{MOD_ALT | MOD_SHIFT, VK_TAB}, L"Windows keeps this key for itself. Choose another."},
    };
    for (const auto& row : rows) {
        const std::string name = testing::PrintToString(row.Chord.Text());
        TypeIntoHotkeyField(form, row.Chord);
        EXPECT_EQ(form.hkNextDevice().Chord(), KCtrlAltF11) << name;
        EXPECT_EQ(form.hkNextDevice().Refusal(), row.Why) << name;
        EXPECT_EQ(form.hkNextDevice().Shown(), row.Why) << name << ": the field says why";
        EXPECT_EQ(AccessibleText(form.hkNextDevice().Handle(), true), row.Why) << name;
        EXPECT_EQ(AccessibleText(form.hkNextDevice().Handle(), false), L"Ctrl + Alt + F11") << name;
        EXPECT_EQ(form.NextDeviceHotkey().Chord(), KCtrlAltF11) << name;
        EXPECT_TRUE(form.NextDeviceHotkey().Registered()) << name;
    }
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkeyKey"), -1) << "no refused key stored";
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(HotkeyFieldTest, ChordsOfTwoModifiersAreTakenAndTheWordsOfARefusalGo) {
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    // A refusal first, so that there are words to clear. Only the first chord of the loop removes
    // them; the other two start from an empty refusal.
    TypeIntoHotkeyField(form, {MOD_CONTROL, 'C'});
    ASSERT_EQ(form.hkNextDevice().Refusal(), KTwoModifiers);
    for (const TKeyChord chord :
         {TKeyChord{MOD_CONTROL | MOD_SHIFT, VK_F9}, TKeyChord{MOD_WIN | MOD_ALT, 'K'},
          TKeyChord{MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'M'}}) {
        const std::string name = testing::PrintToString(chord.Text());
        TypeIntoHotkeyField(form, chord);
        EXPECT_EQ(form.hkNextDevice().Chord(), chord) << name;
        EXPECT_EQ(form.hkNextDevice().Refusal(), L"") << name;
        EXPECT_EQ(form.NextDeviceHotkey().Chord(), chord) << name;
        EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkeyKey"), static_cast<int>(chord.Packed())) << name;
    }
}

TEST_F(HotkeyFieldTest, TheWindowsOwnKeysDoWhatTheyDoElsewhereInTheWindow) {
    TMainForm& form = Create();
    form.RzTrayIconLButtonDown();
    const HWND field = form.hkNextDevice().Handle();
    // The helper focuses the field anew on each call and answers where the focus was once the key
    // was handled. So Shift+Tab starts from the field too, not from where Tab went.
    EXPECT_NE(TypeIntoHotkeyField(form, {0, VK_TAB}), field) << "Tab moves on";
    EXPECT_NE(TypeIntoHotkeyField(form, {MOD_SHIFT, VK_TAB}), field) << "Shift+Tab moves back";
    EXPECT_TRUE(IsWindowVisible(form.Handle()));

    TypeIntoHotkeyField(form, {MOD_ALT, VK_F4});
    EXPECT_FALSE(IsWindowVisible(form.Handle())) << "Alt+F4 closes the window (closing hides it)";
    // Shown again before Escape is sent. With a hidden window the helper would show it and hide it
    // again itself, and the check below would pass whatever Escape did.
    form.RzTrayIconLButtonDown();
    TypeIntoHotkeyField(form, {0, VK_ESCAPE});
    EXPECT_FALSE(IsWindowVisible(form.Handle())) << "Escape too";
    EXPECT_EQ(form.hkNextDevice().Chord(), KCtrlAltF11);
    EXPECT_EQ(form.hkNextDevice().Refusal(), L"");
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkeyKey"), -1);
}

TEST_F(HotkeyFieldTest, OnALayoutWithAltGrAChordThatTypesACharacterIsRefused) {
    const TGermanLayout german;
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    for (const TKeyChord chord :
         {TKeyChord{MOD_CONTROL | MOD_ALT, 'E'}, TKeyChord{MOD_CONTROL | MOD_ALT | MOD_SHIFT, '7'}}) {
        // Shift on top of Ctrl+Alt does not exempt a chord: Ctrl+Alt+Shift+7 is refused like
        // Ctrl+Alt+E.
        TypeIntoHotkeyField(form, chord);
        EXPECT_EQ(form.hkNextDevice().Chord(), KCtrlAltF11);
        EXPECT_EQ(form.hkNextDevice().Refusal(), KTypesCharacter);
    }
    // Win is no part of AltGr; F9 types nothing.
    for (const TKeyChord chord :
         {TKeyChord{MOD_WIN | MOD_CONTROL | MOD_ALT, 'E'}, TKeyChord{MOD_CONTROL | MOD_ALT, VK_F9},
          TKeyChord{MOD_CONTROL | MOD_SHIFT, 'E'}}) {
        // The query answers true for both E chords, so they are taken because of their modifiers:
        // Win is added in one, Alt is missing in the other.
        TypeIntoHotkeyField(form, chord);
        EXPECT_EQ(form.hkNextDevice().Chord(), chord) << testing::PrintToString(chord.Text());
    }
}

TEST_F(HotkeyFieldTest, AStoredKeyThatTypesACharacterHereIsRefusedAtStart) {
    // Both values are written before Create, since the form reads them at start: one says that the
    // hotkey is on, the other which chord it is, packed into a DWORD.
    const DWORD on = 1, ctrlAltQ = TKeyChord{MOD_CONTROL | MOD_ALT, 'Q'}.Packed();
    RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"NextDeviceHotkey", REG_DWORD, &on,
                    sizeof on);
    RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"NextDeviceHotkeyKey", REG_DWORD,
                    &ctrlAltQ, sizeof ctrlAltQ);
    // The stored key is judged during Create, so the layout must already be in force.
    const TGermanLayout german;
    TMainForm& form = Create();
    EXPECT_FALSE(form.NextDeviceHotkey().Registered());
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Ctrl + Alt + Q is already used by another program. Choose another key.");
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Icon, TBalloonIcon::biError);
    EXPECT_FALSE(form.cbNextDeviceHotkey().Checked());
}

// Checking the box again after that refusal asks for the same key: refused again, not registered.
TEST_F(HotkeyFieldTest, CheckingTheBoxDoesNotRegisterAKeyThatTypesACharacterHere) {
    const DWORD on = 1, ctrlAltQ = TKeyChord{MOD_CONTROL | MOD_ALT, 'Q'}.Packed();
    RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"NextDeviceHotkey", REG_DWORD, &on,
                    sizeof on);
    RegSetKeyValueW(HKEY_CURRENT_USER, OptionsKey.Path().c_str(), L"NextDeviceHotkeyKey", REG_DWORD,
                    &ctrlAltQ, sizeof ctrlAltQ);
    const TGermanLayout german;
    TMainForm& form = Create();
    // A click flips the box. Were it still checked, the click would clear it and ask for no key.
    ASSERT_FALSE(form.cbNextDeviceHotkey().Checked());
    // Start already showed a balloon with the same text, so the text alone could not tell a new
    // refusal from the old one. The count can: one more after the click.
    const int balloons = Balloons();
    ClickBox(form.gboxSettings(), form.cbNextDeviceHotkey());
    EXPECT_FALSE(form.NextDeviceHotkey().Registered()) << "Ctrl + Alt + Q would take @ from every program";
    EXPECT_FALSE(form.cbNextDeviceHotkey().Checked());
    EXPECT_EQ(OptionsKey.Flag(L"NextDeviceHotkey"), 0);
    EXPECT_EQ(Balloons(), balloons + 1);
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text,
              L"Ctrl + Alt + Q is already used by another program. Choose another key.");
}

TEST_F(HotkeyFieldTest, KeysOfTheNavigationBlockAndTheNumberPadReadByTheirNames) {
    TMainForm& form = Create();
    const struct {
        UINT Key;
        const wchar_t* Name;
    } rows[] = {
        {VK_LEFT, L"Left"},     {VK_UP, L"Up"},           {VK_RIGHT, L"Right"},      {VK_DOWN, L"Down"},
        {VK_HOME, L"Home"},     {VK_END, L"End"},         {VK_PRIOR, L"Page Up"},    {VK_NEXT, L"Page Down"},
        {VK_INSERT, L"Insert"}, {VK_DELETE, L"Delete"},   {VK_NUMLOCK, L"Num Lock"}, {VK_NUMPAD0, L"Num 0"},
        {VK_NUMPAD7, L"Num 7"}, {VK_MULTIPLY, L"Num *"},  {VK_ADD, L"Num +"},        {VK_SUBTRACT, L"Num -"},
        {VK_DIVIDE, L"Num /"},  {VK_DECIMAL, L"Num Del"},
        {VK_CANCEL, L"Break"}, // Pause, as it arrives with Ctrl held
    };
    for (const auto& row : rows) {
        TypeIntoHotkeyField(form, {MOD_CONTROL | MOD_SHIFT, row.Key});
        // Reads the chord the field now holds, so a key that was not taken shows up as the row
        // before it: a refused Up would still read "Ctrl + Shift + Left".
        EXPECT_EQ(form.hkNextDevice().Chord().Text(), std::wstring(L"Ctrl + Shift + ") + row.Name)
            << "virtual key " << row.Key;
    }
    // Num Lock back as it was.
    TypeIntoHotkeyField(form, {MOD_CONTROL | MOD_SHIFT, VK_NUMLOCK});
}

} // namespace
