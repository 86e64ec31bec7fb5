// The object store frees what it holds in the order of adding, past errors, and can be reused.
#include "base/Exception.h"
#include "settings/ObjectStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes its name into a shared log when it goes; its teardown fails when asked to.
class TLoggedObject : public TObject {
public:
    TLoggedObject(std::vector<std::wstring>& ALog, std::wstring AName, bool AFailing = false)
        : FLog(ALog), FName(std::move(AName)), FFailing(AFailing) {}
    ~TLoggedObject() override { FLog.push_back(FName); }
    void BeforeDestruction() override {
        if (FFailing)
            throw Exception(L"teardown of " + FName + L" failed");
    }

private:
    std::vector<std::wstring>& FLog;
    std::wstring FName;
    bool FFailing;
};

TEST(ObjectStoreTest, AnEmptyStoreFreesNothing) {
    TObjectStore store;
    EXPECT_NO_THROW(store.FreeAll());
    EXPECT_EQ(store.Count(), 0);
}

TEST(ObjectStoreTest, FreesInTheOrderOfAddingWithClassNamesAsEntries) {
    std::vector<std::wstring> log;
    {
        TObjectStore store;
        store.AddObject(std::make_unique<TLoggedObject>(log, L"first"));
        store.AddObject(std::make_unique<TLoggedObject>(log, L"second"));
        store.AddObject(std::make_unique<TLoggedObject>(log, L"third"));
        EXPECT_EQ(store.Strings(0), L"TLoggedObject");
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::wstring>{L"first", L"second", L"third"}));
}

TEST(ObjectStoreTest, AFailingTeardownDoesNotKeepTheRest) {
    std::vector<std::wstring> log;
    TObjectStore store;
    store.AddObject(std::make_unique<TLoggedObject>(log, L"first"));
    store.AddObject(std::make_unique<TLoggedObject>(log, L"second", true));
    store.AddObject(std::make_unique<TLoggedObject>(log, L"third"));
    EXPECT_NO_THROW(store.FreeAll());
    EXPECT_EQ(log, (std::vector<std::wstring>{L"first", L"second", L"third"}));
    EXPECT_EQ(store.Count(), 0);
}

TEST(ObjectStoreTest, AddObjectHandsBackTheObjectUnderItsClassName) {
    TObjectStore store;
    auto list = std::make_unique<TStringList>();
    TStringList* added = list.get();
    TStringList& returned = store.AddObject(std::move(list));
    EXPECT_EQ(&returned, added);
    EXPECT_EQ(store.Strings(0), L"TStringList");
    EXPECT_EQ(store.Objects(0).get(), added);
    returned.Add(L"still in use");
    EXPECT_EQ(added->Count(), 1);
}

TEST(ObjectStoreTest, TakesNewObjectsAfterFreeAll) {
    std::vector<std::wstring> log;
    {
        TObjectStore store;
        store.AddObject(std::make_unique<TLoggedObject>(log, L"before"));
        store.FreeAll();
        store.AddObject(std::make_unique<TLoggedObject>(log, L"after"));
        store.Add(L"no object");
        EXPECT_EQ(log, std::vector<std::wstring>{L"before"});
    }
    EXPECT_EQ(log, (std::vector<std::wstring>{L"before", L"after"}));
}

} // namespace
