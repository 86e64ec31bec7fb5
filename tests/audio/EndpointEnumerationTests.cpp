/*
 * Checks how an endpoint enumeration fills a string list, keeps the default device and announces
 * its name, using a scripted audio system in place of the real one. Each test adjusts the fake's
 * endpoints, default index or result codes, calls the fixture's Refresh, and then inspects the
 * list, the announcements and the fake's counters. The enumeration, the list and the announcements
 * live in the fixture, so a second Refresh in the same test starts from what the first one left.
 * Tests that look at the second call's announcements alone therefore clear them in between.
 */
#include "audio/DeviceHolder.h"
#include "audio/EndpointEnumeration.h"
#include "support/FakeCoreAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class EndpointEnumerationTest : public testing::Test {
protected:
    // Three endpoints with distinct names and ids, the first being the default. Counts of 3 in the
    // tests below come from here.
    void SetUp() override {
        System.Endpoints = {
            {L"Speakers", L"{0.0.0}.{a}"}, {L"Headset", L"{0.0.0}.{b}"}, {L"HDMI", L"{0.0.0}.{c}"}};
        System.DefaultIndex = 0;
    }

    // Announcements are appended and never cleared here, so two successful refreshes with this
    // setup would leave six of them.
    void Refresh() {
        Enumeration.Refresh(List, [this](const std::wstring& AName) { Announced.push_back(AName); });
    }

    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < List.Count(); ++i)
            names.push_back(List.Strings(i));
        return names;
    }

    // The index must be in range and the entry must carry a TDeviceHolder, because the cast is
    // unchecked.
    static const TDeviceHolder& Holder(const TStringList& AList, int AIndex) {
        return static_cast<const TDeviceHolder&>(*AList.Objects(AIndex));
    }

    // System must stay declared before Enumeration, whose initialiser calls System.Creator().
    // Members are destroyed in reverse order, so the fake also outlives the enumeration and the
    // list.
    TFakeAudioSystem System;
    TEndpointEnumeration Enumeration{System.Creator()};
    TStringList List;
    std::vector<std::wstring> Announced;
};

TEST_F(EndpointEnumerationTest, ListsEveryEndpointInOrderWithItsHolder) {
    Refresh();

    ASSERT_EQ(Names(), (std::vector<std::wstring>{L"Speakers", L"Headset", L"HDMI"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Holder(List, i).FriendlyName(), List.Strings(i));
        EXPECT_STREQ(Holder(List, i).DeviceId(), System.Endpoints[static_cast<size_t>(i)].Id.c_str());
    }
    EXPECT_EQ(System.LastEnumFlow, 0);   // eRender
    EXPECT_EQ(System.LastEnumMask, 1u);  // DEVICE_STATE_ACTIVE
    EXPECT_EQ(System.LastStoreMode, 0u); // STGM_READ
    EXPECT_EQ(Enumeration.HRES, S_OK);
}

TEST_F(EndpointEnumerationTest, AsksForTheMultimediaDefaultOncePerEndpoint) {
    Refresh();

    // The query is made per endpoint and not per refresh: three endpoints give three queries and,
    // with "Speakers" as default, three equal announcements.
    EXPECT_EQ(System.DefaultQueries, 3);
    EXPECT_EQ(System.LastDefaultFlow, 0); // eRender
    EXPECT_EQ(System.LastDefaultRole, 1); // eMultimedia
    EXPECT_EQ(Announced, (std::vector<std::wstring>(3, L"Speakers")));
    ASSERT_TRUE(Enumeration.DefaultDevice());
}

struct TStepFailure {
    const char* Step;
    // A pointer to member picks which of the fake endpoint's result codes is made to fail, so one
    // test body serves the four steps.
    HRESULT TFakeEndpoint::*Result;
};

class EndpointStepFailureTest : public EndpointEnumerationTest,
                                public testing::WithParamInterface<TStepFailure> {};

TEST_P(EndpointStepFailureTest, LeavesOnlyThatEndpointOutAndStillAsksForTheDefault) {
    // Endpoint 1 is "Headset". With it left out, "HDMI" moves from index 2 to index 1, which is
    // why the id ending in {c} is expected there.
    System.Endpoints[1].*(GetParam().Result) = E_FAIL;

    Refresh();

    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Speakers", L"HDMI"}));
    EXPECT_STREQ(Holder(List, 1).DeviceId(), L"{0.0.0}.{c}");
    // The failed endpoint still counts as a pass, so the default is asked for three times although
    // two names are listed.
    EXPECT_EQ(System.DefaultQueries, 3);
}

// Step becomes the suffix of the test name, so it has to be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(EachStep, EndpointStepFailureTest,
                         testing::Values(TStepFailure{"Item", &TFakeEndpoint::ItemResult},
                                         TStepFailure{"OpenPropertyStore", &TFakeEndpoint::StoreResult},
                                         TStepFailure{"GetValue", &TFakeEndpoint::NameResult},
                                         TStepFailure{"GetId", &TFakeEndpoint::IdResult}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Step); });

TEST_F(EndpointEnumerationTest, FailedEnumeratorCreationEmptiesTheListAndKeepsTheDefault) {
    Refresh();
    // Both values are taken before the failing refresh, to show that a failed creation replaces
    // neither of them although the list is emptied.
    const auto defaultDevice = Enumeration.DefaultDevice();
    const auto devices = Enumeration.Devices();
    Announced.clear();
    System.CreateResult = E_OUTOFMEMORY;

    Refresh();

    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(Enumeration.HRES, E_OUTOFMEMORY);
    EXPECT_EQ(Enumeration.DefaultDevice(), defaultDevice);
    EXPECT_EQ(Enumeration.Devices(), devices);
    EXPECT_TRUE(Announced.empty());
}

TEST_F(EndpointEnumerationTest, FailedEnumerationEmptiesTheListWithoutAskingForTheDefault) {
    System.EnumResult = E_FAIL;

    Refresh();

    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(System.DefaultQueries, 0);
    // No refresh has succeeded in this test, so there is no earlier collection that could remain.
    // The enumerator is released on this failing path too.
    EXPECT_FALSE(Enumeration.Devices());
    EXPECT_FALSE(Enumeration.DeviceEnumerator());
}

TEST_F(EndpointEnumerationTest, FailedCountCountsAsNoEndpoints) {
    // The enumeration itself succeeds here. A failed count is treated as zero, so no pass runs and
    // the default is not queried.
    System.CountResult = E_FAIL;

    Refresh();

    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(System.DefaultQueries, 0);
}

TEST_F(EndpointEnumerationTest, NoEndpointsKeepsThePreviousDefault) {
    Refresh();
    const auto defaultDevice = Enumeration.DefaultDevice();
    Announced.clear();
    System.Endpoints.clear();

    Refresh();

    EXPECT_EQ(List.Count(), 0);
    // The counter adds up over both refreshes: 3 from the first and 0 from the second, which has
    // no endpoint to ask for.
    EXPECT_EQ(System.DefaultQueries, 3); // only the first refresh asked
    EXPECT_EQ(Enumeration.DefaultDevice(), defaultDevice);
    EXPECT_TRUE(Announced.empty());
}

TEST_F(EndpointEnumerationTest, NoDefaultLeavesTheDefaultEmptyAndAnnouncesNothing) {
    Refresh();
    Announced.clear();
    // The fake now reports no default. Unlike the case without endpoints, the query is made and
    // fails, so the device kept from the first refresh is dropped.
    System.DefaultIndex = -1;

    Refresh();

    EXPECT_EQ(List.Count(), 3);
    EXPECT_FALSE(Enumeration.DefaultDevice());
    EXPECT_TRUE(Announced.empty());
}

TEST_F(EndpointEnumerationTest, UnreadableDefaultNameAnnouncesNothing) {
    // "HDMI" is both the default and the endpoint whose name fails. It is missing from the list,
    // leaving two entries, yet it is still held as the default device; only the announcement needs
    // the name.
    System.DefaultIndex = 2;
    System.Endpoints[2].NameResult = E_FAIL;

    Refresh();

    EXPECT_EQ(List.Count(), 2);
    EXPECT_TRUE(Enumeration.DefaultDevice());
    EXPECT_TRUE(Announced.empty());
}

TEST_F(EndpointEnumerationTest, NameWithoutTextIsEmpty) {
    // Reading the name succeeds but yields no text. That differs from a failed read: the endpoint
    // stays listed under an empty name, and being the default it is announced with that name.
    System.Endpoints[0].NameHasText = false;

    Refresh();

    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Strings(0), L"");
    EXPECT_EQ(Announced.front(), L"");
}

TEST_F(EndpointEnumerationTest, DuplicateNamesAreBothListedWithTheirOwnIds) {
    System.Endpoints[2].Name = L"Speakers";

    Refresh();

    ASSERT_EQ(Names(), (std::vector<std::wstring>{L"Speakers", L"Headset", L"Speakers"}));
    // Names are not unique keys. The holder's id is what tells the two entries called "Speakers"
    // apart.
    EXPECT_STRNE(Holder(List, 0).DeviceId(), Holder(List, 2).DeviceId());
}

TEST_F(EndpointEnumerationTest, DefaultChangingDuringARefreshIsSeenByTheLaterPasses) {
    // Queries are numbered from 1, and the hook takes effect before the query is answered. Query 1
    // gives "Speakers"; query 2 switches the index to 1, so queries 2 and 3 give "Headset".
    System.OnDefaultQuery = [this](int AQuery) {
        if (AQuery == 2)
            System.DefaultIndex = 1;
    };

    Refresh();

    EXPECT_EQ(Announced, (std::vector<std::wstring>{L"Speakers", L"Headset", L"Headset"}));
}

TEST_F(EndpointEnumerationTest, HoldsOnlyTheCollectionAndTheDefaultBetweenRefreshes) {
    Refresh();

    EXPECT_FALSE(Enumeration.DeviceEnumerator());
    // The collection and the default endpoint; the enumerator, items and stores are released.
    EXPECT_EQ(System.LiveObjects, 2);
    EXPECT_EQ(System.EnumeratorsCreated, 1);
}

TEST_F(EndpointEnumerationTest, HoldersLiveExactlyAsLongAsSomeoneRefersToThem) {
    Refresh();
    TStringList radioItems;
    radioItems.Assign(List); // as the main window's radio group copies the list
    // Weak pointers observe the holders without keeping them alive, so expiry shows whether a list
    // still owns them.
    std::weak_ptr<TObject> kept = List.Objects(0);
    std::weak_ptr<TObject> dropped = List.Objects(1);
    // This removes the copy's reference to holder 1, leaving List as its owner. The next refresh
    // replaces List's entries, so holder 1 dies while holder 0 lives on through radioItems.
    radioItems.Delete(1);

    Refresh();

    ASSERT_FALSE(kept.expired());
    EXPECT_EQ(Holder(radioItems, 0).FriendlyName(), L"Speakers");
    EXPECT_STREQ(Holder(radioItems, 0).DeviceId(), L"{0.0.0}.{a}");
    EXPECT_TRUE(dropped.expired());
}

TEST_F(EndpointEnumerationTest, ThousandsOfRefreshesKeepOnlyTheLatestObjects) {
    for (int i = 0; i < 5000; ++i)
        Refresh();

    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(System.LiveObjects, 2);
    // A count of 1 means List is the sole owner, with no reference left behind by earlier
    // refreshes.
    EXPECT_EQ(List.Objects(0).use_count(), 1);
}

} // namespace
