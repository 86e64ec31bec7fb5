/*
 * Checks how calls on the settings interface are dispatched, with no real storage behind them. One
 * store logs a label for each operation it overrides, and the other overrides nothing, so a test
 * can tell a call that reaches an override from one answered by the base class. The log belongs to
 * the test and the store only refers to it. The last test uses the store's destructor to watch
 * reference counting through smart pointers.
 */
#include "base/Exception.h"
#include "settings/P1Settings.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Overrides every operation of the interface and records which one ran.
class TRecordingStore : public TP1Settings {
public:
    // ACalls is held by reference, so the vector must outlive the store. ADestroyed may be null,
    // in which case destruction goes unreported.
    explicit TRecordingStore(std::vector<std::string>& ACalls, bool* ADestroyed = nullptr)
        : FCalls(ACalls), FDestroyed(ADestroyed) {}
    // The flag lives outside the object because the object itself can't be asked once its last
    // reference is gone.
    ~TRecordingStore() override {
        if (FDestroyed)
            *FDestroyed = true;
    }

// Each label must match its row in the table of the dispatch test character for character. The
// suffix is the number of parameters, which keeps the overloads with and without a default value
// apart.
#define RECORD(Name) FCalls.push_back(Name)
    std::wstring ReadString(const std::wstring&, const std::wstring&) override {
        RECORD("ReadString/2");
        // The results here and below are neutral fillers; the tests look at the log and ignore
        // what the calls return.
        return L"";
    }
    int32_t ReadInteger(const std::wstring&, int32_t) override {
        RECORD("ReadInteger/2");
        return 0;
    }
    TDateTime ReadDate(const std::wstring&, TDateTime) override {
        RECORD("ReadDate/2");
        return {};
    }
    TDateTime ReadTime(const std::wstring&, TDateTime) override {
        RECORD("ReadTime/2");
        return {};
    }
    TDateTime ReadDateTime(const std::wstring&, TDateTime) override {
        RECORD("ReadDateTime/2");
        return {};
    }
    bool ReadBool(const std::wstring&, bool) override {
        RECORD("ReadBool/2");
        return false;
    }
    double ReadFloat(const std::wstring&, double) override {
        RECORD("ReadFloat/2");
        return 0;
    }
    std::wstring ReadString(const std::wstring&) override {
        RECORD("ReadString/1");
        return L"";
    }
    int32_t ReadInteger(const std::wstring&) override {
        RECORD("ReadInteger/1");
        return 0;
    }
    TDateTime ReadDate(const std::wstring&) override {
        RECORD("ReadDate/1");
        return {};
    }
    TDateTime ReadTime(const std::wstring&) override {
        RECORD("ReadTime/1");
        return {};
    }
    TDateTime ReadDateTime(const std::wstring&) override {
        RECORD("ReadDateTime/1");
        return {};
    }
    bool ReadBool(const std::wstring&) override {
        RECORD("ReadBool/1");
        return false;
    }
    double ReadFloat(const std::wstring&) override {
        RECORD("ReadFloat/1");
        return 0;
    }
    int32_t ReadSections(TStringList&) override {
        RECORD("ReadSections");
        return 0;
    }
    int32_t ReadSectionValues(TStringList&) override {
        RECORD("ReadSectionValues");
        return 0;
    }
    TPoint ReadPosition(const std::wstring&, TPoint) override {
        RECORD("ReadPosition/2");
        return {};
    }
    TPoint ReadPosition(const std::wstring&) override {
        RECORD("ReadPosition/1");
        return {};
    }
    void WriteSections(const TStringList&) override {
        RECORD("WriteSections");
    }
    void WriteString(const std::wstring&, const std::wstring&) override {
        RECORD("WriteString");
    }
    void WriteInteger(const std::wstring&, int32_t) override {
        RECORD("WriteInteger");
    }
    void WriteDate(const std::wstring&, TDateTime) override {
        RECORD("WriteDate");
    }
    void WriteBool(const std::wstring&, bool) override {
        RECORD("WriteBool");
    }
    void WriteFloat(const std::wstring&, double) override {
        RECORD("WriteFloat");
    }
    void WriteDateTime(const std::wstring&, TDateTime) override {
        RECORD("WriteDateTime");
    }
    void WriteTime(const std::wstring&, TDateTime) override {
        RECORD("WriteTime");
    }
    void WritePosition(const std::wstring&, TPoint) override {
        RECORD("WritePosition");
    }
    bool DeleteKey(const std::wstring&) override {
        RECORD("DeleteKey");
        return true;
    }
    bool DeleteValue(const std::wstring&) override {
        RECORD("DeleteValue");
        return true;
    }
#undef RECORD

private:
    std::vector<std::string>& FCalls;
    bool* FDestroyed;
};

// Implements nothing at all.
class TBareStore : public TP1Settings {};

TEST(SettingsContractTest, EveryInterfaceCallReachesTheStoresOverride) {
    std::vector<std::string> calls;
    TRecordingStore store(calls);
    // Calling through the interface rather than the concrete class makes each call go through
    // virtual dispatch, as it does for code that holds just an IP1Settings.
    IP1Settings& settings = store;
    TStringList list;
    // Each row pairs the expected label with the call that should produce it. The lambdas capture
    // settings and list by reference, so both are declared before the table and outlive it.
    const std::vector<std::pair<std::string, std::function<void()>>> methods{
        {"ReadString/2", [&] { settings.ReadString(L"n", L"d"); }},
        {"ReadInteger/2", [&] { settings.ReadInteger(L"n", 1); }},
        {"ReadDate/2", [&] { settings.ReadDate(L"n", TDateTime{}); }},
        {"ReadTime/2", [&] { settings.ReadTime(L"n", TDateTime{}); }},
        {"ReadDateTime/2", [&] { settings.ReadDateTime(L"n", TDateTime{}); }},
        {"ReadBool/2", [&] { settings.ReadBool(L"n", true); }},
        {"ReadFloat/2", [&] { settings.ReadFloat(L"n", 1.0); }},
        {"ReadString/1", [&] { settings.ReadString(L"n"); }},
        {"ReadInteger/1", [&] { settings.ReadInteger(L"n"); }},
        {"ReadDate/1", [&] { settings.ReadDate(L"n"); }},
        {"ReadTime/1", [&] { settings.ReadTime(L"n"); }},
        {"ReadDateTime/1", [&] { settings.ReadDateTime(L"n"); }},
        {"ReadBool/1", [&] { settings.ReadBool(L"n"); }},
        {"ReadFloat/1", [&] { settings.ReadFloat(L"n"); }},
        {"ReadSections", [&] { settings.ReadSections(list); }},
        {"ReadSectionValues", [&] { settings.ReadSectionValues(list); }},
        {"ReadPosition/2", [&] { settings.ReadPosition(L"n", TPoint{}); }},
        {"ReadPosition/1", [&] { settings.ReadPosition(L"n"); }},
        {"WriteSections", [&] { settings.WriteSections(list); }},
        {"WriteString", [&] { settings.WriteString(L"n", L"v"); }},
        {"WriteInteger", [&] { settings.WriteInteger(L"n", 1); }},
        {"WriteDate", [&] { settings.WriteDate(L"n", TDateTime{}); }},
        {"WriteBool", [&] { settings.WriteBool(L"n", true); }},
        {"WriteFloat", [&] { settings.WriteFloat(L"n", 1.0); }},
        {"WriteDateTime", [&] { settings.WriteDateTime(L"n", TDateTime{}); }},
        {"WriteTime", [&] { settings.WriteTime(L"n", TDateTime{}); }},
        {"WritePosition", [&] { settings.WritePosition(L"n", TPoint{}); }},
        {"DeleteKey", [&] { settings.DeleteKey(L"k"); }},
        {"DeleteValue", [&] { settings.DeleteValue(L"v"); }},
    };
    // 14 typed reads, 2 list reads, 2 position reads, 9 writes and 2 deletions make 29. A new
    // operation needs its override, its row and this number changed together; a mismatch stops the
    // test before the loop.
    ASSERT_EQ(methods.size(), 29u);
    for (const auto& [name, call] : methods) {
        calls.clear();
        call();
        // Comparing the whole log, cleared before each call, catches a missing call, a wrong
        // overload and an extra one. If ReadString/1 forwarded to ReadString/2, for example, the
        // log would hold a second entry and fail.
        EXPECT_EQ(calls, std::vector<std::string>{name});
    }
}

// TBareStore can be instantiated although it implements nothing, so a missing operation shows up
// when it is called and not when the code is compiled. The calls are a sample of opening, reading,
// writing, listing, deleting and copying.
TEST(SettingsContractTest, OperationsAStoreDoesNotImplementRaiseAbstractError) {
    TBareStore store;
    TStringList list;
    const std::vector<std::function<void()>> calls{[&] { store.Open(); },
                                                   [&] { store.OpenKey(L"k", true); },
                                                   [&] { store.ReadString(L"n", L"d"); },
                                                   [&] { store.WriteInteger(L"n", 1); },
                                                   [&] { store.GetKeyNames(list); },
                                                   [&] { store.DeleteValues(); },
                                                   [&] { static_cast<IP1Settings&>(store).ReadFloat(L"n"); },
                                                   [&] { store.CopySection(L"a", L"b"); }};
    for (const auto& call : calls) {
        try {
            call();
            // Reached only when the call returned normally. The failure is non-fatal, so the
            // remaining calls are still tried; an exception of another type leaves the loop and
            // fails the test.
            ADD_FAILURE() << "no error";
        } catch (const EAbstractError& e) {
            EXPECT_EQ(e.Message(), L"Abstract Error");
        }
    }
}

// GetDataType is the exception to the abstract error: the base answers it itself, even for an
// empty name. The recording store doesn't override it, so it gives the same answer and logs
// nothing.
TEST(SettingsContractTest, TheBaseAnswersUnknownForEveryValueType) {
    TBareStore bare;
    std::vector<std::string> calls;
    TRecordingStore recording(calls);
    for (const wchar_t* name : {L"", L"anything", L"existing"}) {
        EXPECT_EQ(bare.GetDataType(name), rdUnknown);
        EXPECT_EQ(recording.GetDataType(name), rdUnknown);
    }
}

TEST(SettingsContractTest, HoldersByInterfaceCountReferences) {
    std::vector<std::string> calls;
    // Declared outside the inner block because the store's destructor writes to it when the block
    // ends.
    bool destroyed = false;
    {
        // ComPtr adds a reference to a raw pointer it is given. The count is thus 1 here, 2 after
        // the copy, 1 after Reset and 0 at the end of the block, where the store deletes itself.
        // It must therefore come from new and never sit on the stack in this test.
        Microsoft::WRL::ComPtr<IP1Settings> first(new TRecordingStore(calls, &destroyed));
        Microsoft::WRL::ComPtr<IP1Settings> second = first;
        first.Reset();
        EXPECT_FALSE(destroyed);
        second->WriteString(L"n", L"v");
        void* queried = nullptr;
        EXPECT_EQ(second->QueryInterface(GUID{}, &queried), E_NOINTERFACE)
            << "the interface has no identifier";
    }
    // The block has ended, so second has dropped the last reference by now.
    EXPECT_TRUE(destroyed);
}

} // namespace
