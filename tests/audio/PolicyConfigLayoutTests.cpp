// Our declaration of the undocumented policy-configuration interface, pinned against the values
// the system's object is known by, independently of the stand-in that shares the declaration.
#include "audio/PolicyConfig.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

constexpr bool SameGuid(const GUID& A, unsigned long AData1, unsigned short AData2, unsigned short AData3,
                        std::array<unsigned char, 8> AData4) {
    for (size_t i = 0; i < 8; ++i)
        if (A.Data4[i] != AData4[i])
            return false;
    return A.Data1 == AData1 && A.Data2 == AData2 && A.Data3 == AData3;
}

static_assert(SameGuid(PolicyConfig::IID_IPolicyConfig, 0xF8679F50, 0x850A, 0x41CF,
                       {0x9C, 0x72, 0x43, 0x0F, 0x29, 0x02, 0x90, 0xC8}),
              "IPolicyConfig is {F8679F50-850A-41CF-9C72-430F290290C8}");
static_assert(SameGuid(PolicyConfig::CLSID_PolicyConfig, 0x870AF99C, 0x171D, 0x4F9E,
                       {0xAF, 0x0D, 0xE6, 0x3D, 0xF4, 0x0C, 0x2B, 0xC9}),
              "the policy-configuration class is {870AF99C-171D-4F9E-AF0D-E63DF40C2BC9}");

// A COM object by hand: a table of entries that each record their own number when called.
int GSlotCalled = -1;

template <int N> HRESULT STDMETHODCALLTYPE Slot(void*, LPCWSTR, ERole) {
    GSlotCalled = N;
    return S_OK;
}

template <int... N> constexpr std::array<void*, sizeof...(N)> SlotTable(std::integer_sequence<int, N...>) {
    return {reinterpret_cast<void*>(&Slot<N>)...};
}

TEST(PolicyConfigLayoutTest, MakeDefaultEndpointIsTheFourteenthEntry) {
    static const std::array<void*, 20> table = SlotTable(std::make_integer_sequence<int, 20>{});
    // The object is its pointer to the table, as every COM object begins.
    static const void* object[1] = {table.data()};
    void* raw = object;
    static_cast<IPolicyConfig*>(raw)->MakeDefaultEndpoint(L"{id}", eConsole);

    EXPECT_EQ(GSlotCalled + 1, 14) << "entry " << GSlotCalled + 1 << " was called";
}

} // namespace
