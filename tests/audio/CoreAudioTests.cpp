// Against the system's real device layer: under Wine, a PulseAudio server with the null sinks
// "Speakers", "USB Headset" and "HDMI Output" (started by the test fixture).
#include "audio/DeviceHolder.h"
#include "audio/EndpointEnumeration.h"
#include "base/Handles.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <algorithm>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

// Name comes first and Id second, as the brace initialisers below rely on. The defaulted
// comparison covers both members, so comparing two vectors checks names, ids, order and count at
// once.
struct TSeenEndpoint {
    std::wstring Name;
    std::wstring Id;
    bool operator==(const TSeenEndpoint&) const = default;
};

// What the system's enumerator lists, read without the code under test.
std::vector<TSeenEndpoint> EndpointsAsTheSystemListsThem() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    // This helper returns a value, and GoogleTest's ASSERT macros need a void function, so
    // failures are recorded with EXPECT.
    EXPECT_EQ(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, IID_PPV_ARGS(&enumerator)),
              S_OK);
    ComPtr<IMMDeviceCollection> devices;
    // The list must use the same filter as the enumeration it is compared with: render endpoints
    // that are active.
    EXPECT_EQ(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, &devices), S_OK);
    UINT count = 0;
    devices->GetCount(&count);
    std::vector<TSeenEndpoint> seen;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IMMDevice> device;
        devices->Item(i, &device);
        ComPtr<IPropertyStore> store;
        device->OpenPropertyStore(STGM_READ, &store);
        TPropVariant name;
        store->GetValue(MMDeviceApi::PKEY_Device_FriendlyName, name.Put());
        LPWSTR id = nullptr;
        device->GetId(&id);
        // GetId allocates the string with the COM task allocator and leaves the freeing to its
        // caller. The owner takes it here, and push_back copies the text before the owner goes out
        // of scope.
        TCoTaskMemString ownedId(id);
        seen.push_back({name.Get().pwszVal, id});
    }
    return seen;
}

class CoreAudioTest : public testing::Test {
protected:
    // As a fixture member this is constructed before the test body and destroyed after the body's
    // local interface pointers have been released.
    TComInitialization Com;
};

TEST_F(CoreAudioTest, DeclaredIdentifiersMatchThePlatformHeaders) {
    EXPECT_TRUE(IsEqualCLSID(MMDeviceApi::CLSID_MMDeviceEnumerator, __uuidof(MMDeviceEnumerator)));
    EXPECT_TRUE(IsEqualIID(MMDeviceApi::IID_IMMDeviceEnumerator, __uuidof(IMMDeviceEnumerator)));
    EXPECT_TRUE(IsEqualIID(MMDeviceApi::IID_IMMDeviceCollection, __uuidof(IMMDeviceCollection)));
    EXPECT_TRUE(IsEqualIID(MMDeviceApi::IID_IMMDevice, __uuidof(IMMDevice)));
}

TEST_F(CoreAudioTest, ListsEverySinkWithItsNameAndIdInTheSystemsOrder) {
    TEndpointEnumeration enumeration(SystemComCreator());
    TStringList list;
    std::vector<std::wstring> announced;

    enumeration.Refresh(list, [&](const std::wstring& AName) { announced.push_back(AName); });

    std::vector<TSeenEndpoint> listed;
    for (int i = 0; i < list.Count(); ++i) {
        const auto& holder = static_cast<const TDeviceHolder&>(*list.Objects(i));
        EXPECT_EQ(holder.FriendlyName(), list.Strings(i));
        listed.push_back({holder.FriendlyName(), holder.DeviceId()});
    }
    EXPECT_EQ(listed, EndpointsAsTheSystemListsThem());
    // The comparison above would also pass if both lists lacked a sink, so the fixture's sinks are
    // looked up by name as well.
    for (const wchar_t* sink : {L"Speakers", L"USB Headset", L"HDMI Output"})
        EXPECT_NE(list.IndexOf(sink), -1) << "missing sink " << testing::PrintToString(std::wstring(sink));

    // The default is announced once per listed endpoint, with the name the system reports.
    ASSERT_EQ(announced.size(), static_cast<size_t>(list.Count()));
    std::wstring defaultName;
    // The name is read again from the retained device, which ties the announcement to
    // DefaultDevice() and not merely to some list entry.
    ASSERT_TRUE(ReadFriendlyName(enumeration.DefaultDevice().Get(), defaultName));
    EXPECT_EQ(announced.front(), defaultName);
    EXPECT_NE(list.IndexOf(defaultName), -1);
}

} // namespace
