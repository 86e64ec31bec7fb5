// The program against Wine's real device layer (PulseAudio null sinks) and, for switching, the
// policy-configuration stand-in that the test fixture registered in the prefix.
#include "AppFixture.h"

#include "app/DeviceSettings.h"
#include "app/MainForm.h"
#include "audio/DeviceHolder.h"
#include "audio/PolicyConfig.h"
#include "base/Handles.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Its value DefaultOutput holds the endpoint id of the chosen sink, so a switch made by these
// tests changes the Wine prefix itself.
constexpr wchar_t KDriverKey[] = L"Software\\Wine\\Drivers\\winepulse.drv";
constexpr wchar_t KStandInRecord[] = L"Software\\Tonelatch\\PolicyConfigStandIn";
constexpr wchar_t KPolicyClassKey[] = L"Software\\Classes\\CLSID\\{870AF99C-171D-4F9E-AF0D-E63DF40C2BC9}";

// Gives nullopt for a missing value, for one that is not REG_SZ and for a text that does not fit
// the buffer. RegGetValueW takes the size in bytes and ensures the terminating null. A null AName
// reads the key's default value.
std::optional<std::wstring> ReadText(HKEY ARoot, const wchar_t* AKey, const wchar_t* AName) {
    wchar_t buffer[512];
    DWORD size = sizeof buffer;
    if (RegGetValueW(ARoot, AKey, AName, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

// The size is in bytes and includes the terminating null: a text of three characters is written as
// 8 bytes.
void WriteText(HKEY ARoot, const wchar_t* AKey, const wchar_t* AName, const std::wstring& AValue) {
    RegSetKeyValueW(ARoot, AKey, AName, REG_SZ, AValue.c_str(),
                    static_cast<DWORD>((AValue.size() + 1) * sizeof(wchar_t)));
}

class RealDevicesTest : public testing::Test {
protected:
    // An absent value is remembered as nullopt, so that TearDown() deletes it again instead of
    // leaving an empty text behind.
    void SetUp() override { FSavedDefault = ReadText(HKEY_CURRENT_USER, KDriverKey, L"DefaultOutput"); }
    // Wine's default output goes back to what it was.
    void TearDown() override {
        if (FSavedDefault)
            WriteText(HKEY_CURRENT_USER, KDriverKey, L"DefaultOutput", *FSavedDefault);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, KDriverKey, L"DefaultOutput");
    }

    // Returns the first entry with this caption, or -1 if there is none.
    int EntryOf(TMainForm& AForm, const std::wstring& ACaption) {
        for (int i = 0; i < AForm.popAudioDevices.Count(); ++i)
            if (AForm.popAudioDevices.Items(i).Caption == ACaption)
                return i;
        return -1;
    }

    // A sink that is not the default and whose name is unique in the menu.
    std::wstring AnotherSink(TMainForm& AForm) {
        // Tried in this order. With USB Headset as the default the answer is HDMI Output, or
        // Speakers if that sink is not listed; the empty text means that no other sink is there.
        for (const wchar_t* sink : {L"USB Headset", L"HDMI Output", L"Speakers"})
            if (AForm.DefaultDeviceName() != sink && AForm.DeviceList().IndexOf(sink) != -1)
                return sink;
        return L"";
    }

    // Declared first, so COM is initialised before the other members and released after them. The
    // forms are locals of the test bodies and are gone by then.
    TComInitialization Com;
    TAppSettings Settings;
    TMessageRecorder Messages;
    std::optional<std::wstring> FSavedDefault;
};

TEST_F(RealDevicesTest, TheMenuListsTheSinksWithTheSystemsDefaultChecked) {
    // No creator is passed, unlike in the tests over the fake, so the form works with the system's
    // own audio objects.
    TMainForm form(Settings);

    form.popAudioDevicesPopup();

    for (const wchar_t* sink : {L"Speakers", L"USB Headset", L"HDMI Output"})
        EXPECT_NE(EntryOf(form, sink), -1) << testing::PrintToString(std::wstring(sink));
    std::wstring defaultName;
    // The expected name is read from the device itself, so the check does not rest on the name the
    // form has stored.
    ASSERT_TRUE(ReadFriendlyName(form.Endpoints().DefaultDevice().Get(), defaultName));
    ASSERT_NE(EntryOf(form, defaultName), -1);
    EXPECT_TRUE(form.popAudioDevices.Items(EntryOf(form, defaultName)).Checked);
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: " + defaultName);
}

TEST_F(RealDevicesTest, ChoosingAnotherSinkMakesItTheDefaultThroughEntryFourteen) {
    TMainForm form(Settings);
    form.popAudioDevicesPopup();
    const std::wstring target = AnotherSink(form);
    ASSERT_FALSE(target.empty());
    // The cast relies on the list keeping a TDeviceHolder as the object of each entry.
    const auto& holder =
        static_cast<const TDeviceHolder&>(*form.DeviceList().Objects(form.DeviceList().IndexOf(target)));
    // A copy, so the comparison after the click does not depend on the list entry still being
    // there.
    const std::wstring targetId = holder.DeviceId();

    form.popAudioDevices.Click(EntryOf(form, target));

    EXPECT_EQ(Messages.Count(), 0) << (Messages.Count() ? testing::PrintToString(Messages.LastText()) : "");
    EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: " + target);
    // The stand-in received our identifier for the console role, then the multimedia role...
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, KStandInRecord, L"LastDeviceId"), targetId);
    const std::optional<std::wstring> roles = ReadText(HKEY_CURRENT_USER, KStandInRecord, L"Roles");
    ASSERT_TRUE(roles);
    // The record can hold digits of earlier switches, so only the last two count: 0 for eConsole,
    // then 1 for eMultimedia. The size test matters because size() - 2 would wrap around for a
    // shorter text and make substr throw.
    EXPECT_EQ(roles->substr(roles->size() >= 2 ? roles->size() - 2 : 0), L"01");
    // ...and the system reports the new default at the next look.
    form.popAudioDevicesPopup();
    ASSERT_NE(EntryOf(form, target), -1);
    EXPECT_TRUE(form.popAudioDevices.Items(EntryOf(form, target)).Checked);
    EXPECT_EQ(form.DefaultDeviceName(), target);
}

TEST_F(RealDevicesTest, WithoutThePolicyObjectTheSwitchReportsClassNotRegistered) {
    // Take the stand-in's registration away for this test and put it back afterwards.
    const auto server =
        ReadText(HKEY_LOCAL_MACHINE, (std::wstring(KPolicyClassKey) + L"\\InprocServer32").c_str(), nullptr);
    ASSERT_TRUE(server) << "the test prefix registers the stand-in";
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, KPolicyClassKey), ERROR_SUCCESS);
    // The destructor puts the registration back even when an ASSERT leaves the test early. The
    // form is declared after it and is therefore destroyed first.
    struct TRegisterAgain {
        std::wstring Server;
        ~TRegisterAgain() {
            const std::wstring key = std::wstring(KPolicyClassKey) + L"\\InprocServer32";
            WriteText(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, Server);
            WriteText(HKEY_LOCAL_MACHINE, key.c_str(), L"ThreadingModel", L"Apartment");
        }
    } registerAgain{*server};

    TMainForm form(Settings);
    form.popAudioDevicesPopup();
    const std::wstring before = form.DefaultDeviceName();
    const int balloons = form.RzTrayIcon.BalloonCount();

    form.popAudioDevices.Click(EntryOf(form, AnotherSink(form)));

    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.LastText(), L"Class not registered");
    // A policy object that cannot be created is reported by the box alone, with no balloon added.
    EXPECT_EQ(form.RzTrayIcon.BalloonCount(), balloons);
    // Asks the system again, so that the name compared next is its answer and not one left over in
    // the form.
    form.RefreshDeviceList();
    EXPECT_EQ(form.DefaultDeviceName(), before);
}

} // namespace

namespace {

// Choices stored for Wine's own endpoints (PulseAudio's sinks): a hidden one is missing from the
// menu and the window, a renamed one goes by its name there, in the hint and in the balloon.
TEST_F(RealDevicesTest, StoredChoicesHideAndRenameWinesOwnEndpoints) {
    // The ids are read with a form of their own, before any choice is stored, because afterwards
    // the devices no longer go by these names.
    std::wstring speakersId, hdmiId;
    {
        TMainForm look(Settings);
        look.popAudioDevicesPopup();
        const TStringList& devices = look.DeviceList();
        ASSERT_NE(devices.IndexOf(L"Speakers"), -1);
        ASSERT_NE(devices.IndexOf(L"HDMI Output"), -1);
        speakersId = static_cast<const TDeviceHolder&>(*devices.Objects(devices.IndexOf(L"Speakers"))).DeviceId();
        hdmiId = static_cast<const TDeviceHolder&>(*devices.Objects(devices.IndexOf(L"HDMI Output"))).DeviceId();
    }
    TOptionsTestKey key;
    // Has to be set before the second form is built, so that the form reads the choices from the
    // same key that Save() writes to.
    Settings.OptionsKey = key.Absolute();
    // Choices belong to an endpoint by its Id. Members not named here keep their defaults, so this
    // entry has no new name and the next one is not hidden.
    DeviceSettings::Save(Settings.OptionsKey, {.Id = hdmiId, .Hidden = true, .SystemName = L"HDMI Output"});
    DeviceSettings::Save(Settings.OptionsKey, {.Id = speakersId, .Name = L"Desk speakers", .SystemName = L"Speakers"});

    TMainForm form(Settings);
    form.popAudioDevicesPopup();
    EXPECT_EQ(EntryOf(form, L"HDMI Output"), -1);
    EXPECT_EQ(EntryOf(form, L"Speakers"), -1);
    ASSERT_NE(EntryOf(form, L"Desk speakers"), -1);
    form.RzTrayIconLButtonDown();
    EXPECT_EQ(form.gboxDevices().Items().IndexOf(L"HDMI Output"), -1);
    EXPECT_NE(form.gboxDevices().Items().IndexOf(L"Desk speakers"), -1);

    // Which sink is the default at this point depends on the system. The switch is made only if
    // needed, and the checks after it hold either way.
    if (form.DefaultDeviceName() != L"Desk speakers") {
        form.popAudioDevicesPopup();
        form.popAudioDevices.Click(EntryOf(form, L"Desk speakers"));
        EXPECT_EQ(form.RzTrayIcon.LastBalloon().Text, L"New default audio playback: Desk speakers");
    }
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, KDriverKey, L"DefaultOutput"), speakersId);
    EXPECT_EQ(form.RzTrayIcon.Hint(), L"Current Audio: Desk speakers");
    EXPECT_EQ(Messages.Count(), 0);
}

} // namespace
