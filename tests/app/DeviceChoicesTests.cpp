// Hidden and renamed devices without a window: what the choices decide (shown devices, names, the
// next shown device, the rows of the Devices window, a device back under a new id), and what the
// store reads back from the registry, hostile values included.
#include "AppFixture.h"

#include "app/DeviceChoices.h"
#include "app/DeviceSettings.h"
#include "base/Exception.h"
#include "audio/DeviceHolder.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::wstring>;

// Tests what TDeviceChoices decides and what DeviceSettings reads and writes in the registry.
// Helpers build the input as an enumeration would: a TStringList whose captions are device names
// and whose objects are holders carrying name and id. The choices tests need no registry: settings
// go in through Set or Apply, and the answers are compared. The store tests share a fixture that
// owns a registry key of its own per test; they use plain registry calls beside DeviceSettings, to
// plant values and to check what was written or removed.
std::shared_ptr<TDeviceHolder> Holder(const std::wstring& AName, const std::wstring& AId) {
    // The COM task allocator is used because the id is handed over to a TCoTaskMemString. The
    // allocation is in bytes, while wcscpy_s counts units: KSpeakers has 27 characters, so 28
    // units with the terminator, or 56 bytes.
    auto* id = static_cast<wchar_t*>(CoTaskMemAlloc((AId.size() + 1) * sizeof(wchar_t)));
    wcscpy_s(id, AId.size() + 1, AId.c_str());
    return std::make_shared<TDeviceHolder>(AName, TCoTaskMemString(id));
}

// Active devices as the enumeration lists them: name and id.
TStringList Devices(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> ADevices) {
    TStringList list;
    // Caption and holder start with the same name, so a test that finds them different knows that
    // the choices renamed the caption.
    for (const auto& [name, id] : ADevices)
        list.Add(name, Holder(name, id));
    return list;
}

// Copies the captions in list order, so one comparison checks both which devices are shown and
// their order.
Strings Captions(const TStringList& AList) {
    Strings captions;
    for (int i = 0; i < AList.Count(); ++i)
        captions.push_back(AList.Strings(i));
    return captions;
}

// The first part of an id tells the direction: {0.0.0. is playback and {0.0.1. is recording. Tests
// further down depend on it, so a made-up id needs the right prefix.
constexpr wchar_t KSpeakers[] = L"{0.0.0.00000000}.{speakers}";
constexpr wchar_t KHeadset[] = L"{0.0.0.00000000}.{headset}";
constexpr wchar_t KHdmi[] = L"{0.0.0.00000000}.{hdmi}";

// The order is part of the tests: Speakers is 0, USB Headset 1 and HDMI Output 2, and the expected
// indexes below count on it.
TStringList ThreeDevices() {
    return Devices({{L"Speakers", KSpeakers}, {L"USB Headset", KHeadset}, {L"HDMI Output", KHdmi}});
}

TEST(DeviceChoicesTest, HiddenDevicesAreLeftOutAndRenamedOnesGoByTheirOwnName) {
    TDeviceChoices choices;
    // The hidden id is spelled {HDMI} while the active list has {hdmi}; a comparison by case would
    // leave HDMI Output in the shown list.
    choices.Set({{.Id = L"{0.0.0.00000000}.{HDMI}", .Hidden = true, .SystemName = L"HDMI Output"},
                 {.Id = KSpeakers, .Name = L"Desk speakers", .SystemName = L"Speakers"}});
    const TStringList shown = choices.Shown(ThreeDevices());
    EXPECT_EQ(Captions(shown), (Strings{L"Desk speakers", L"USB Headset"})) << "ids compare ignoring case";
    // The cast holds because Devices puts a TDeviceHolder behind each caption. The rename changes
    // the caption in the new list but not the holder the two lists refer to.
    EXPECT_EQ(static_cast<const TDeviceHolder*>(shown.Objects(0).get())->FriendlyName(), L"Speakers")
        << "the holder keeps the system's name";
    EXPECT_EQ(choices.NameOf(KSpeakers, L"Speakers"), L"Desk speakers");
    // The second argument is the fallback: the headset has no setting, so the name passed in comes
    // back.
    EXPECT_EQ(choices.NameOf(KHeadset, L"USB Headset"), L"USB Headset");
    EXPECT_TRUE(choices.Hidden(KHdmi));
}

TEST(DeviceChoicesTest, TheNextShownDeviceSkipsHiddenOnesAndStartsAfterAHiddenDefault) {
    const TStringList devices = ThreeDevices();
    // Next is an index into the full device list, not into the shown ones. With the headset hidden
    // and Speakers the default, the answer is 2, HDMI Output's place in the full list, though it
    // is second of the two shown. -1 means there is nothing to go to.
    const struct {
        std::vector<const wchar_t*> Hidden;
        const wchar_t* Default;
        int Next;
        const char* Case;
    } rows[] = {
        {{}, KSpeakers, 1, "none hidden"},
        {{KHeadset}, KSpeakers, 2, "the hidden one is skipped"},
        {{KHeadset}, KHdmi, 0, "round to the first"},
        {{KHeadset}, KHeadset, 2, "from a hidden default, the next shown one"},
        {{KHdmi}, KHdmi, 0, "a hidden last default goes round"},
        {{}, L"{gone}", 0, "a default that is none of them"},
        {{KHeadset, KHdmi}, KSpeakers, -1, "one shown: nothing to cycle"},
        {{KSpeakers, KHeadset, KHdmi}, KSpeakers, -1, "none shown"},
    };
    for (const auto& row : rows) {
        // New choices for each row, so that a device hidden in one row does not stay hidden in the
        // next.
        TDeviceChoices choices;
        std::vector<TDeviceSetting> settings;
        // The system name "x" belongs to none of the three devices, so a device can be hidden here
        // by its id alone.
        for (const wchar_t* id : row.Hidden)
            settings.push_back({.Id = id, .Hidden = true, .SystemName = L"x"});
        choices.Set(settings);
        EXPECT_EQ(choices.NextShown(devices, row.Default), row.Next) << row.Case;
    }
}

TEST(DeviceChoicesTest, ANameIsTrimmedAndAnEmptyOneGivesTheSystemsNameBack) {
    TDeviceChoices choices;
    // WithName only builds the setting; the choices change when it is passed to Apply. That leaves
    // room to store the setting first and take it in afterwards.
    TDeviceSetting named = choices.WithName(KSpeakers, L"Speakers", L"  Desk speakers\t");
    EXPECT_EQ(named.Name, L"Desk speakers");
    EXPECT_EQ(named.SystemName, L"Speakers");
    choices.Apply(named);
    EXPECT_EQ(choices.NameOf(KSpeakers, L"Speakers"), L"Desk speakers");

    // Three blanks trim to nothing. As the device is not hidden either, the setting counts as
    // untouched, and Apply then drops the entry instead of keeping an empty one.
    const TDeviceSetting cleared = choices.WithName(KSpeakers, L"Speakers", L"   ");
    EXPECT_FALSE(cleared.Touched());
    choices.Apply(cleared);
    EXPECT_EQ(choices.NameOf(KSpeakers, L"Speakers"), L"Speakers");
    EXPECT_TRUE(choices.Settings().empty()) << "a device set back is no longer remembered";
}

// Unplugged, then back under a new id: the settings follow when the device is the only active one
// of its stored name; with two of that name they follow neither.
TEST(DeviceChoicesTest, ADeviceBackUnderANewIdTakesItsSettingsWhenItsNameTellsItApart) {
    // Hidden and named at once, so the move can be seen to carry both. Its id is under an old port
    // that ThreeDevices does not contain, while its system name is that of KHeadset.
    const TDeviceSetting headset{
        .Id = L"{0.0.0.00000000}.{old-port}", .Hidden = true, .Name = L"Mine", .SystemName = L"USB Headset"};
    // The first row moves; each later one breaks one condition for a move: the old id is gone, one
    // active device has the name, one stored setting has it, the new id has no setting yet, and
    // the device is of the same direction.
    const struct {
        const char* Case;
        TStringList Active;
        std::vector<TDeviceSetting> Stored;
        const wchar_t* MovedTo; // nullptr: no move
    } rows[] = {
        {"one of that name under a new id", ThreeDevices(), {headset}, KHeadset},
        {"the old id still active",
         Devices({{L"USB Headset", L"{0.0.0.00000000}.{old-port}"}, {L"USB Headset", KHeadset}}),
         {headset},
         nullptr},
        {"two of that name",
         Devices({{L"USB Headset", KHeadset}, {L"USB Headset", L"{0.0.0.00000000}.{b}"}}),
         {headset},
         nullptr},
        {"two stored of that name",
         ThreeDevices(),
         {headset, {.Id = L"{0.0.0.00000000}.{other-port}", .Hidden = true, .SystemName = L"USB Headset"}},
         nullptr},
        {"the new one has settings of its own",
         ThreeDevices(),
         {headset, {.Id = KHeadset, .Name = L"Theirs", .SystemName = L"USB Headset"}},
         nullptr},
        {"no device of that name", Devices({{L"Speakers", KSpeakers}}), {headset}, nullptr},
        {"a recording device of that name",
         Devices({{L"USB Headset", L"{0.0.1.00000000}.{headset-mic}"}}),
         {headset},
         nullptr},
    };
    for (const auto& row : rows) {
        TDeviceChoices choices;
        choices.Set(row.Stored);
        // MatchNewIds changes the choices itself and also returns what it moved, old id with new
        // setting, so that a caller can make the same move in the store.
        const std::vector<TDeviceChoices::TMove> moves = choices.MatchNewIds(row.Active);
        if (!row.MovedTo) {
            EXPECT_TRUE(moves.empty()) << row.Case;
            // Limited to the rows that store the headset's setting alone: there KHeadset could be
            // hidden only through a move that should not have happened.
            EXPECT_FALSE(choices.Hidden(KHeadset) && row.Stored.size() == 1) << row.Case;
            continue;
        }
        // Stops the test if the count is wrong, because moves[0] is read next.
        ASSERT_EQ(moves.size(), 1u) << row.Case;
        EXPECT_EQ(moves[0].OldId, headset.Id);
        EXPECT_EQ(moves[0].Setting.Id, row.MovedTo);
        EXPECT_EQ(moves[0].Setting.Name, L"Mine");
        EXPECT_TRUE(choices.Hidden(row.MovedTo)) << row.Case;
        EXPECT_EQ(choices.Find(headset.Id), nullptr) << "nothing is left under the old id";
        // After the move the setting sits under an active id, so the same list gives nothing more
        // to match.
        EXPECT_TRUE(choices.MatchNewIds(row.Active).empty()) << "moved once";
    }
}

TEST(DeviceChoicesTest, TheWindowListsActiveDevicesThenTheTouchedOnesThatAreAwayAndStillKnown) {
    TDeviceChoices choices;
    // One setting for each case: an active device, one that is away, one that is away and no
    // longer known, and a recording device that is away.
    choices.Set(
        {{.Id = KHeadset, .Name = L"Mine", .SystemName = L"USB Headset"},
         {.Id = L"{0.0.0.00000000}.{away}", .Hidden = true, .SystemName = L"Dock Speakers"},
         {.Id = L"{0.0.0.00000000}.{forgotten}", .Hidden = true, .SystemName = L"Old Monitor"},
         {.Id = L"{0.0.1.00000000}.{away-mic}", .Name = L"Desk mic", .SystemName = L"USB Microphone"}});
    // Stands in for asking the system whether it still knows an id. It answers no for the
    // forgotten monitor, which therefore gets no row.
    const auto known = [](const std::wstring& AId) { return AId.find(L"forgotten") == std::wstring::npos; };

    // False asks for playback. Three active devices and the Dock Speakers make four rows; the
    // microphone is away and known too, but its {0.0.1. id keeps it out.
    const std::vector<TDeviceChoices::TRow> playback = choices.Rows(ThreeDevices(), false, known);
    ASSERT_EQ(playback.size(), 4u);
    EXPECT_EQ(playback[1].Name, L"Mine");
    EXPECT_TRUE(playback[0].Connected && playback[1].Connected && playback[2].Connected);
    EXPECT_EQ(playback[3].SystemName, L"Dock Speakers");
    EXPECT_FALSE(playback[3].Connected);
    EXPECT_TRUE(playback[3].Hidden);

    // With no active devices and recording asked for, the one row can come only from the settings.
    // The headset and the dock are now away as well, yet stay out as playback devices.
    const std::vector<TDeviceChoices::TRow> recording = choices.Rows(TStringList{}, true, known);
    ASSERT_EQ(recording.size(), 1u);
    EXPECT_EQ(recording[0].Name, L"Desk mic");
    EXPECT_FALSE(recording[0].Connected);
}

// ---- the store ------------------------------------------------------------------------------

class DeviceStoreTest : public testing::Test {
protected:
    // Path has no leading backslash, as the registry functions want it below HKEY_CURRENT_USER;
    // DeviceSettings is given Absolute, which has one. Mixing them up would address another key.
    std::wstring DevicePath(const std::wstring& AId) const { return Key.Path() + L"\\Devices\\" + AId; }
    // Writes a value past DeviceSettings, with whatever type and size the test wants. It also
    // creates a device key that is missing, which the tests need after deleting the whole Devices
    // tree.
    void Store(const std::wstring& AId, const wchar_t* AName, DWORD AType, const void* AData, DWORD ASize) {
        RegSetKeyValueW(HKEY_CURRENT_USER, DevicePath(AId).c_str(), AName, AType, AData, ASize);
    }
    bool DeviceKeyExists(const std::wstring& AId) const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, DevicePath(AId).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // Made anew for each test and removed with the fixture, so stored devices do not leak from one
    // test into another.
    TOptionsTestKey Key;
};

TEST_F(DeviceStoreTest, WhatIsSavedIsReadBackAndADeviceSetBackLosesItsKey) {
    EXPECT_TRUE(DeviceSettings::Load(Key.Absolute()).empty()) << "no key at all";
    DeviceSettings::Save(Key.Absolute(),
                         {.Id = KSpeakers, .Hidden = true, .Name = L"Desk", .SystemName = L"Speakers"});
    DeviceSettings::Save(Key.Absolute(), {.Id = KHeadset, .Name = L"Mine", .SystemName = L"USB Headset"});
    std::vector<TDeviceSetting> loaded = DeviceSettings::Load(Key.Absolute());
    ASSERT_EQ(loaded.size(), 2u);
    // Read straight from the registry, so the stored form is checked as well: a DWORD of 1, not
    // merely something that Load understands.
    DWORD hidden = 0, size = sizeof hidden;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, DevicePath(KSpeakers).c_str(), L"Hidden", RRF_RT_REG_DWORD,
                           nullptr, &hidden, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(hidden, 1u);

    // Shown again and the name cleared: nothing is left to remember.
    DeviceSettings::Save(Key.Absolute(), {.Id = KSpeakers, .SystemName = L"Speakers"});
    EXPECT_FALSE(DeviceKeyExists(KSpeakers));
    // The name alone cleared: the value goes, the rest stays.
    DeviceSettings::Save(Key.Absolute(), {.Id = KHeadset, .Hidden = true, .SystemName = L"USB Headset"});
    loaded = DeviceSettings::Load(Key.Absolute());
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0].Hidden);
    EXPECT_TRUE(loaded[0].Name.empty());
    DWORD type = 0;
    // RRF_RT_ANY accepts a value of whatever type, so "not found" proves that Name was deleted and
    // not left behind as an empty string.
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, DevicePath(KHeadset).c_str(), L"Name", RRF_RT_ANY, &type,
                           nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);

    // The second argument is the old id, and the setting carries the new one. Afterwards the old
    // key must be gone, or the device would be remembered twice.
    DeviceSettings::Move(Key.Absolute(), KHeadset,
                         {.Id = KHdmi, .Hidden = true, .SystemName = L"USB Headset"});
    EXPECT_FALSE(DeviceKeyExists(KHeadset));
    EXPECT_TRUE(DeviceKeyExists(KHdmi));
}

// An id that names no one key below Devices (empty, from a broken driver, or a path) is refused:
// it never writes into the Devices key itself nor takes away the other devices' keys with it.
TEST_F(DeviceStoreTest, AnIdThatNamesNoDeviceKeyIsRefusedAndLosesNothing) {
    // Two sound devices are stored first, so that a bad id which reached the Devices key itself
    // would show as a changed count.
    DeviceSettings::Save(Key.Absolute(), {.Id = KSpeakers, .Hidden = true, .SystemName = L"Speakers"});
    DeviceSettings::Save(Key.Absolute(), {.Id = KHeadset, .Name = L"Mine", .SystemName = L"USB Headset"});
    // Both paths of Save are tried. The settings with only an id are untouched, so saving them
    // would delete a key, and with an empty id that key would be Devices itself; the hidden ones
    // would write.
    const TDeviceSetting bad[] = {{.Id = L""},
                                  {.Id = L"", .Hidden = true, .SystemName = L"Broken"},
                                  {.Id = L"{0.0.0.00000000}.{headset}\\sub", .Hidden = true},
                                  {.Id = L"\\"}};
    for (const TDeviceSetting& setting : bad) {
        EXPECT_THROW(DeviceSettings::Save(Key.Absolute(), setting), ERegistryException) << setting.Id.size();
        EXPECT_EQ(DeviceSettings::Load(Key.Absolute()).size(), 2u) << setting.Id.size();
    }
    DWORD type = 0;
    // Load lists device keys, so it would not show a stray value beside them; the Devices key has
    // to be asked directly.
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (Key.Path() + L"\\Devices").c_str(), L"Hidden", RRF_RT_ANY, &type,
                           nullptr, nullptr),
              ERROR_FILE_NOT_FOUND)
        << "nothing written into the Devices key itself";
    EXPECT_FALSE(DeviceKeyExists(L"{0.0.0.00000000}.{headset}\\sub"));
}

// Values of another type, odd sizes, absurd lengths: each reads as not set, and nothing else is
// lost with it.
TEST_F(DeviceStoreTest, HostileValuesReadAsNotSet) {
    const DWORD one = 1, seven = 7;
    // 65 units is one more than a name may have, and " Desk " differs from a valid name only in
    // the blanks around it.
    const std::wstring longName(65, L'x'), absurd(100000, L'y'), padded = L" Desk ";
    // 14 units with both terminators, 28 bytes. Read as a plain C string it would pass for "Desk",
    // so the reader has to look at the whole stored size.
    const wchar_t withNul[] = L"Desk\0speakers";
    const BYTE odd[3] = {1, 0, 0};
    // Size is in bytes and disagrees with the type on purpose in some rows: 5 bytes of "Desk" end
    // in the middle of the third unit, and the quadword has none at all.
    const struct {
        const char* Case;
        const wchar_t* Value;
        DWORD Type;
        const void* Data;
        DWORD Size;
    } rows[] = {
        {"a name as a number", L"Name", REG_DWORD, &one, sizeof one},
        {"a name of 65 units", L"Name", REG_SZ, longName.c_str(),
         static_cast<DWORD>((longName.size() + 1) * 2)},
        {"a name of 100000 units", L"Name", REG_SZ, absurd.c_str(),
         static_cast<DWORD>((absurd.size() + 1) * 2)},
        {"a name with a NUL inside", L"Name", REG_SZ, withNul, sizeof withNul},
        {"a name of an odd size", L"Name", REG_SZ, L"Desk", 5},
        {"a name with blanks around it", L"Name", REG_SZ, padded.c_str(),
         static_cast<DWORD>((padded.size() + 1) * 2)},
        {"an expandable name", L"Name", REG_EXPAND_SZ, L"Desk", sizeof L"Desk"},
        {"hidden as 7", L"Hidden", REG_DWORD, &seven, sizeof seven},
        {"hidden as text", L"Hidden", REG_SZ, L"1", sizeof L"1"},
        {"hidden in three bytes", L"Hidden", REG_BINARY, odd, sizeof odd},
        {"hidden as a quadword", L"Hidden", REG_QWORD, odd, 0},
    };
    for (const auto& row : rows) {
        // Each row starts from an empty Devices key; otherwise a value planted by an earlier row
        // could decide this one.
        RegDeleteTreeW(HKEY_CURRENT_USER, (Key.Path() + L"\\Devices").c_str());
        Store(KSpeakers, row.Value, row.Type, row.Data, row.Size);
        // A sound neighbour, to show that one bad value costs its own device only and does not end
        // the reading.
        Store(KHeadset, L"Name", REG_SZ, L"Mine", sizeof L"Mine");
        const std::vector<TDeviceSetting> loaded = DeviceSettings::Load(Key.Absolute());
        ASSERT_EQ(loaded.size(), 1u) << row.Case << ": only the sound key sets anything";
        EXPECT_EQ(loaded[0].Id, KHeadset) << row.Case;
        EXPECT_EQ(loaded[0].Name, L"Mine") << row.Case;
    }
    // A key name of 256 units (Wine takes one; Windows would not) is skipped whole.
    Store(std::wstring(256, L'k'), L"Hidden", REG_DWORD, &one, sizeof one);
    const std::vector<TDeviceSetting> loaded = DeviceSettings::Load(Key.Absolute());
    // 255 units is the registry's limit for a key name. The check also holds where the system
    // refused to create the longer key.
    for (const TDeviceSetting& setting : loaded)
        EXPECT_LE(setting.Id.size(), 255u);
}

TEST_F(DeviceStoreTest, RandomStoredValuesNeverGiveANameTheFieldWouldRefuse) {
    TRandomInput random("stored device settings");
    const DWORD types[] = {REG_DWORD, REG_SZ, REG_BINARY, REG_QWORD, REG_MULTI_SZ, REG_EXPAND_SZ};
    const wchar_t* names[] = {L"Hidden", L"Name", L"SystemName"};
    // Blanks, a tab and a no-break space test the trimming, and 0xD800 is half of a surrogate
    // pair, which is not valid text by itself.
    const std::wstring pool = std::wstring(L"ab {}.0\t ") + wchar_t{0xD800} + wchar_t{0x00A0};
    // A few device keys, written over and over: the reader meets every mix of their values.
    const std::wstring ids[] = {KSpeakers, KHeadset, L"{0.0.1.00000000}.{mic}", L"x",
                                L"{0.0.0.00000000}.{}}"};
    while (random.KeepGoing()) {
        const std::wstring& id = ids[random.Below(std::size(ids))];
        // About a third of the values may reach 399 bytes; the others stay within 11, near the
        // sizes of a DWORD and a quadword, where size checks matter.
        std::string bytes(random.Below(3) == 0 ? random.Below(400) : random.Below(12), '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random.Below(256));
        // Half of the values become real text, with or without the terminator: 10 units give 22 or
        // 20 bytes. Random bytes alone would seldom look like a name.
        if (random.Below(2)) {
            const std::wstring text = random.TextFrom(pool, 80);
            bytes.assign(reinterpret_cast<const char*>(text.c_str()), (text.size() + random.Below(2)) * 2);
        }
        // Drawn apart from the data, so text can land in a DWORD and raw bytes in a string.
        const DWORD type = types[random.Below(std::size(types))];
        Store(id, names[random.Below(std::size(names))], type, bytes.data(),
              static_cast<DWORD>(bytes.size()));
        // The description names the last value written, but the keys also hold what earlier rounds
        // left, so a failure may depend on more than the bytes shown.
        random.Call(TRandomInput::Show(bytes) + " of type " + std::to_string(type), [&] {
            for (const TDeviceSetting& setting : DeviceSettings::Load(Key.Absolute())) {
                // A device whose values are all unusable must be left out, not returned as an
                // empty setting.
                EXPECT_TRUE(setting.Touched());
                EXPECT_LE(setting.Name.size(), DeviceSettings::KMostNameLength);
                // Trimming a loaded name again must change nothing: the store gives back names in
                // the form in which the name field would save them.
                EXPECT_EQ(DeviceSettings::Trimmed(setting.Name), setting.Name);
                EXPECT_EQ(setting.Name.find(L'\0'), std::wstring::npos);
                EXPECT_LE(setting.SystemName.size(), DeviceSettings::KMostSystemNameLength);
            }
        });
    }
}

} // namespace
