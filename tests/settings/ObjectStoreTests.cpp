// The object store frees what it holds in the order of adding, past errors, and can be reused.
#include "base/Exception.h"
#include "settings/ObjectStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes its name into a shared log when it goes; its teardown fails when asked to.
class TLoggedObject : public TObject {
public:
    // ALog is kept by reference, so the vector must outlive the object; the tests declare it
    // before the store for that reason.
    TLoggedObject(std::vector<std::wstring>& ALog, std::wstring AName, bool AFailing = false)
        : FLog(ALog), FName(std::move(AName)), FFailing(AFailing) {}
    // The name is logged here and not in BeforeDestruction, so an object whose teardown threw
    // still shows up once it is really destroyed.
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

// Notes the store's count when it goes, and may add objects of its own to the store or raise
// something that is no ordinary error while it is torn down.
class TStoreWatcher : public TObject {
public:
    TStoreWatcher(TObjectStore& AStore, std::vector<int>& ACounts, int AAdds = 0, bool AThrowsOther = false)
        : FStore(AStore), FCounts(ACounts), FAdds(AAdds), FThrowsOther(AThrowsOther) {}
    // The count is read while the store is still at work on this object, so it shows whether the
    // object's own entry is still there.
    ~TStoreWatcher() override { FCounts.push_back(FStore.Count()); }
    // The additions come before the throw, so one watcher could do both. An int does not derive
    // from Exception, so a handler for Exception does not catch it.
    void BeforeDestruction() override {
        for (int i = 0; i < FAdds; ++i)
            FStore.AddObject(std::make_unique<TStringList>());
        if (FThrowsOther)
            throw 42;
    }

private:
    TObjectStore& FStore;
    std::vector<int>& FCounts;
    int FAdds;
    bool FThrowsOther;
};

TEST(ObjectStoreTest, EachObjectGoesBeforeItsEntry) {
    std::vector<int> counts;
    {
        TObjectStore store;
        for (int i = 0; i < 3; ++i)
            store.AddObject(std::make_unique<TStoreWatcher>(store, counts));
        store.FreeAll();
    }
    // The first watcher still counts itself and the two behind it, giving 3. Had the entry been
    // removed before its object, the counts would be 2, 1, 0.
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1}));
}

TEST(ObjectStoreTest, ATeardownMayAddObjectsToTheStore) {
    std::vector<int> counts;
    TObjectStore store;
    // Two entries plus 40 additions make 42 when the first destructor runs. Its entry goes,
    // leaving 41, and the second watcher adds one more, so it sees 42 as well. The 41 added lists
    // are then freed by the same FreeAll, which therefore has to look at the count afresh as it
    // goes.
    store.AddObject(std::make_unique<TStoreWatcher>(store, counts, 40));
    store.AddObject(std::make_unique<TStoreWatcher>(store, counts, 1));
    store.FreeAll();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(counts, (std::vector<int>{42, 42})) << "the additions stand behind the entry freed";
}

TEST(ObjectStoreTest, AnExtraordinaryErrorReachesFreeAllsCallerButNeverLeavesTheDestructor) {
    std::vector<int> counts;
    {
        TObjectStore store;
        store.AddObject(std::make_unique<TStoreWatcher>(store, counts));
        // FreeAll records 3 for the first watcher and 2 for this one, then leaves with the int, so
        // the third object stays in the store.
        store.AddObject(std::make_unique<TStoreWatcher>(store, counts, 0, true));
        store.AddObject(std::make_unique<TStoreWatcher>(store, counts));
        EXPECT_THROW(store.FreeAll(), int);
        EXPECT_EQ(store.Count(), 1) << "the failing object's entry went with it";
        // This makes two entries for the store's destructor: the older watcher records 2 and this
        // one records 1 while its teardown throws.
        store.AddObject(std::make_unique<TStoreWatcher>(store, counts, 0, true));
    } // the destructor meets the error again and goes on
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 2, 1}));
}

TEST(ObjectStoreTest, NoObjectIsRefused) {
    TObjectStore store;
    try {
        store.AddObject(std::unique_ptr<TStringList>());
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), L"ObjectStore: Object not assigned");
    }
    EXPECT_EQ(store.Count(), 0);
}

TEST(ObjectStoreTest, AnEmptyStoreFreesNothing) {
    TObjectStore store;
    EXPECT_NO_THROW(store.FreeAll());
    EXPECT_EQ(store.Count(), 0);
}

TEST(ObjectStoreTest, FreesInTheOrderOfAddingWithClassNamesAsEntries) {
    std::vector<std::wstring> log;
    {
        // FreeAll is not called here, so the log is filled by the store's destructor at the end of
        // the block.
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
    // The Exception thrown here stays inside FreeAll, unlike the int above, and the object is
    // still destroyed in its turn, between its neighbours.
    store.AddObject(std::make_unique<TLoggedObject>(log, L"second", true));
    store.AddObject(std::make_unique<TLoggedObject>(log, L"third"));
    EXPECT_NO_THROW(store.FreeAll());
    EXPECT_EQ(log, (std::vector<std::wstring>{L"first", L"second", L"third"}));
    EXPECT_EQ(store.Count(), 0);
}

TEST(ObjectStoreTest, AddObjectHandsBackTheObjectUnderItsClassName) {
    TObjectStore store;
    auto list = std::make_unique<TStringList>();
    // The address is taken before the move, because list is null afterwards.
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
        // A plain Add makes an entry with no object behind it; freeing has to pass over it and
        // adds nothing to the log.
        store.Add(L"no object");
        EXPECT_EQ(log, std::vector<std::wstring>{L"before"});
    }
    EXPECT_EQ(log, (std::vector<std::wstring>{L"before", L"after"}));
}

} // namespace
