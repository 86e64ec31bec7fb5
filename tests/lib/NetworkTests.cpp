// The network helpers against a real HTTP server on loopback (Python's standard library, started
// by ctest with a few handlers of ours) and the system's own view of the machine.
#include "base/Exception.h"
#include "base/TextConversion.h"
#include "lib/Lib.h"
#include "lib/network/HttpClient.h"
#include "lib/network/InternetLimits.h"
#include "support/HostPath.h"
#include "support/MessageRecorder.h"
#include "support/RandomInput.h"
#include "ui/MessageDialog.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The server's folder as Wine sees the host's path.
std::wstring ServerFile(const char* AName) {
    const char* folder = std::getenv("TONELATCH_HTTP_DIR");
    return HostPath(std::string(folder ? folder : "") + "/" + AName);
}

std::wstring ReadSmallFile(const std::wstring& APath) {
    const HANDLE file =
        CreateFileW(APath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char text[64] = {};
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, nullptr);
    CloseHandle(file);
    return FromUtf8(std::string(text, read));
}

class NetworkTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("TONELATCH_HTTP_DIR"))
            GTEST_SKIP() << "run by ctest, which starts the loopback server";
        Base = L"http://127.0.0.1:" + ReadSmallFile(ServerFile("port"));
        Nobody = L"http://127.0.0.1:" + ReadSmallFile(ServerFile("unused-port"));
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        Target =
            std::wstring(temp) + L"tonelatch-download-" + std::to_wstring(GetCurrentProcessId()) + L".bin";
    }
    void TearDown() override { DeleteFileW(Target.c_str()); }

    void WriteTarget(const std::string& AContent) const {
        const HANDLE file = CreateFileW(Target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, AContent.data(), static_cast<DWORD>(AContent.size()), &written, nullptr);
        CloseHandle(file);
    }
    std::string ReadTarget() const {
        std::ifstream file(ToUtf8(Target), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::wstring Base, Nobody, Target;
};

TEST_F(NetworkTest, GetReadsTheBodyAsItIsErrorPagesToo) {
    EXPECT_EQ(TLib::Get(ToUtf8(Base + L"/text")), L"first line\nsecond line\nlast line");
    EXPECT_EQ(TLib::Get(ToUtf8(Base + L"/error")), L"not here\n");
    EXPECT_EQ(TLib::Get(ToUtf8(Base + L"/empty")), L"");
    try {
        TLib::Get(ToUtf8(Nobody + L"/text"));
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), L"Cannot open URL " + Nobody + L"/text");
    }
}

TEST_F(NetworkTest, GetAsStringGivesLinesEndedByCrLf) {
    EXPECT_EQ(TLib::GetAsString(Base + L"/text"), L"first line\r\nsecond line\r\nlast line\r\n");
    EXPECT_EQ(TLib::GetAsString(Base + L"/redirect"), L"first line\r\nsecond line\r\nlast line\r\n");
    EXPECT_EQ(TLib::GetAsString(Base + L"/empty"), L"");
    EXPECT_EQ(TLib::GetAsString(Base + L"/bom"), L"r\u00e4ksm\u00f6rg\u00e5s\r\n\u65e5\u672c\r\n");
    EXPECT_THROW(TLib::GetAsString(Base + L"/error"), EHTTPError);
    EXPECT_THROW(TLib::GetAsString(Nobody + L"/text"), EHTTPError);
}

TEST_F(NetworkTest, HTTPPostSendsAFormAndReplacesTheAnswerLines) {
    TStringList form;
    for (const wchar_t* line : {L"name=Tone latch", L"sign=a&b=c+d", L"empty=", L"\u00e5=\u00f6 100%"})
        form.Add(line);
    TStringList answer;
    answer.Add(L"old");
    ASSERT_TRUE(TLib::HTTPPost(Base + L"/form", form, answer));
    ASSERT_EQ(answer.Count(), 6) << ToUtf8(answer.Text());
    EXPECT_EQ(answer.Strings(0), L"content-type=application/x-www-form-urlencoded");
    EXPECT_EQ(answer.Strings(1), L"raw=name=Tone+latch&sign=a%26b%3Dc%2Bd&empty=&%C3%A5=%C3%B6+100%25");
    // The server decodes each pair back (and answers in UTF-8 without a mark, read as ANSI).
    EXPECT_EQ(answer.Strings(2), L"name=Tone latch");
    EXPECT_EQ(answer.Strings(3), L"sign=a&b=c+d");
    EXPECT_EQ(answer.Strings(4), L"empty=");

    TStringList kept;
    kept.Add(L"kept");
    EXPECT_FALSE(TLib::HTTPPost(Nobody + L"/form", form, kept));
    EXPECT_EQ(kept.Text(), L"kept\r\n");
    EXPECT_FALSE(TLib::HTTPPost(Base + L"/nowhere", form, kept)) << "an error status";
    EXPECT_EQ(kept.Text(), L"kept\r\n");
}

TEST_F(NetworkTest, DownloadFileStreamsALargeBodyWithProgressInOrder) {
    constexpr uint64_t KSize = 64ull << 20;
    WriteTarget("an older file");
    std::vector<uint64_t> counts;
    bool wellFormed = true;
    const uint64_t size = TLib::DownloadFile(Base + L"/large?size=" + std::to_wstring(KSize), Target,
                                             [&](const std::wstring& AInfo, uint64_t ACount, uint64_t AMax) {
                                                 wellFormed = wellFormed && AInfo.empty() && AMax == 0;
                                                 counts.push_back(ACount);
                                             });
    EXPECT_EQ(size, KSize);
    ASSERT_FALSE(counts.empty());
    EXPECT_TRUE(wellFormed);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(counts.back(), KSize);
    EXPECT_GT(counts.size(), 10u);
    const std::wstring served = TLib::GetAsString(Base + L"/large-md5?size=" + std::to_wstring(KSize));
    EXPECT_EQ(TLib::MD5CheckSum(Target) + L"\r\n", served);
}

TEST_F(NetworkTest, AFailedRequestLeavesAnExistingFileAlone) {
    for (const std::wstring& url : {Base + L"/error", Nobody + L"/large?size=100"}) {
        WriteTarget("precious");
        const TMessageRecorder messages;
        EXPECT_EQ(TLib::DownloadFile(url, Target, nullptr), 0u) << ToUtf8(url);
        EXPECT_EQ(ReadTarget(), "precious");
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.LastText(), L"Nedladdningen misslyckades");
        EXPECT_EQ(messages.Shown.back().Icon, TDialogIcon::diError);
    }
}

TEST_F(NetworkTest, ADroppedConnectionIsAnErrorAndKeepsWhatArrived) {
    constexpr uint64_t KSize = 4ull << 20;
    const TMessageRecorder messages;
    const uint64_t size = TLib::DownloadFile(Base + L"/drop?size=" + std::to_wstring(KSize), Target, nullptr);
    EXPECT_EQ(messages.Count(), 1) << "never a complete download";
    EXPECT_GT(size, 0u);
    EXPECT_LT(size, KSize);
    EXPECT_EQ(ReadTarget().size(), size);
}

// A server that sends bytes past the length it announced: every reader takes the announced five
// and succeeds, as the system's own reader would on Windows.
TEST_F(NetworkTest, BytesPastTheAnnouncedLengthAreNoPartOfTheBody) {
    const std::wstring url = Base + L"/extra";
    EXPECT_EQ(TLib::Get(ToUtf8(url)), L"hello");
    EXPECT_EQ(TLib::GetAsString(url), L"hello\r\n");
    TStringList answer;
    EXPECT_TRUE(TLib::HTTPPost(url, TStringList(), answer));
    EXPECT_EQ(answer.Text(), L"hello\r\n");
    const TMessageRecorder messages;
    EXPECT_EQ(TLib::DownloadFile(url, Target, nullptr), 5u);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(ReadTarget(), "hello");
}

// The library sends no cookie and keeps none, neither a lasting one in the user's profile nor one
// for the session, on either path.
TEST_F(NetworkTest, ACookieOfTheServerIsNeitherKeptNorSent) {
    const std::wstring url = Base + L"/cookie";
    EXPECT_EQ(TLib::GetAsString(url), L"cookie\r\n");
    EXPECT_EQ(TLib::Get(ToUtf8(url)), L"cookie");
    TStringList answer;
    EXPECT_TRUE(TLib::HTTPPost(url, TStringList(), answer));
    DWORD size = 0;
    EXPECT_FALSE(InternetGetCookieW(url.c_str(), nullptr, nullptr, &size)) << "a cookie was kept";
    const std::wstring headers = TLib::Get(ToUtf8(Base + L"/headers"));
    EXPECT_EQ(headers.find(L"Cookie"), std::wstring::npos) << ToUtf8(headers);
}

TEST_F(NetworkTest, WithoutAProgressProcedureNothingIsReported) {
    int earlierCalls = 0;
    TLib::DownloadFile(Base + L"/text", Target,
                       [&](const std::wstring&, uint64_t, uint64_t) { ++earlierCalls; });
    const int afterFirst = earlierCalls;
    EXPECT_GT(afterFirst, 0);
    EXPECT_EQ(TLib::DownloadFile(Base + L"/text", Target, nullptr), 32u);
    EXPECT_EQ(earlierCalls, afterFirst);
}

TEST_F(NetworkTest, ADestinationThatCannotBeCreatedRaises) {
    EXPECT_THROW(TLib::DownloadFile(Base + L"/text", L"C:\\no such folder\\file.bin", nullptr),
                 EFCreateError);
}

// Seeded random bodies, with and without byte-order marks: the text comes back as lines ended by
// CR LF, and nothing raises.
TEST_F(NetworkTest, RandomBodies) {
    TRandomInput random("GetAsString");
    while (random.KeepGoing()) {
        const std::wstring url = Base + L"/random?seed=" + std::to_wstring(random.Below(1u << 30));
        random.Call(ToUtf8(url), [&] {
            const std::wstring text = TLib::GetAsString(url);
            EXPECT_TRUE(text.empty() || (text.size() >= 2 && text.substr(text.size() - 2) == L"\r\n"))
                << ToUtf8(url);
        });
    }
}

// A limit of the Internet functions set for the test's span.
template <typename T> class TLimit {
public:
    TLimit(T& ALimit, T AValue) : FLimit(ALimit), FPrevious(ALimit) { ALimit = AValue; }
    TLimit(const TLimit&) = delete;
    TLimit& operator=(const TLimit&) = delete;
    ~TLimit() { FLimit = FPrevious; }

private:
    T& FLimit;
    T FPrevious;
};

// Each helper's own way to fail, for the misbehaving server's paths: Get and GetAsString raise,
// HTTPPost says False, DownloadFile shows its error once and keeps what arrived.
void ExpectEveryHelperFails(const std::wstring& AURL, const std::wstring& ATarget) {
    const std::string shown = ToUtf8(AURL);
    try {
        TLib::Get(ToUtf8(AURL));
        ADD_FAILURE() << "Get: no error for " << shown;
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), L"Cannot open URL " + AURL) << shown;
    }
    EXPECT_THROW(TLib::GetAsString(AURL), EHTTPError) << shown;
    TStringList answer;
    answer.Add(L"kept");
    EXPECT_FALSE(TLib::HTTPPost(AURL, TStringList(), answer)) << shown;
    EXPECT_EQ(answer.Text(), L"kept\r\n") << shown;
    const TMessageRecorder messages;
    TLib::DownloadFile(AURL, ATarget, nullptr);
    ASSERT_EQ(messages.Count(), 1) << shown;
    EXPECT_EQ(messages.LastText(), L"Nedladdningen misslyckades");
}

// A server that accepts and never answers, or stops half way through a body, holds no request
// longer than the silence limit (shortened here from 30 s).
TEST_F(NetworkTest, ASilentServerEndsTheRequestAfterTheSilenceLimit) {
    const TLimit<int32_t> silence(LibDetail::InternetSilenceLimit(), 1500);
    ExpectEveryHelperFails(Base + L"/silent", Target);

    const TMessageRecorder messages;
    EXPECT_LT(TLib::DownloadFile(Base + L"/stall?size=100", Target, nullptr), 100u);
    EXPECT_EQ(messages.Count(), 1) << "a stalled download is a failed one";
    EXPECT_THROW(TLib::GetAsString(Base + L"/stall?size=100"), EHTTPError);
    EXPECT_EQ(TLib::Get(ToUtf8(Base + L"/stall?size=100")).size() < 100, true)
        << "Get ends a body whose read fails early";
}

// A server that redirects for ever gets a bounded number of requests, and the request fails.
TEST_F(NetworkTest, ARedirectLoopEndsAfterTenRedirects) {
    const auto loopRequests = [&] { return std::stoi(TLib::GetAsString(Base + L"/loop-count")); };
    const int before = loopRequests();
    ExpectEveryHelperFails(Base + L"/loop", Target);
    // Four helpers, each allowed its first request and ten redirects.
    EXPECT_LE(loopRequests() - before, 4 * (1 + LibDetail::KMostRedirects));
    EXPECT_EQ(TLib::Get(ToUtf8(Base + L"/redirect")), L"first line\nsecond line\nlast line")
        << "an ordinary redirect is still followed";
}

// A URL holding a control character is refused before anything is sent: a CR LF in it would
// otherwise start a header line of its own.
TEST_F(NetworkTest, AURLWithAControlCharacterIsNeverSent) {
    for (const std::wstring& tail : {std::wstring(L"?a=1\r\nX-Injected: yes"), std::wstring(L"?a=1\nX-Injected: yes"),
                                     std::wstring(L"?a=\t1"), std::wstring(L"?a=\x7f"), std::wstring(L"?a=\x01"),
                                     std::wstring(L"?a=1\0X-Injected: yes", 21)})
        ExpectEveryHelperFails(Base + L"/headers" + tail, Target);
    EXPECT_EQ(TLib::GetAsString(Base + L"/headers").find(L"X-Injected"), std::wstring::npos);
}

// A body read into memory has a limit (lowered here from 256 MiB): an endless one fails the
// request instead of the process.
TEST_F(NetworkTest, AnEndlessBodyFailsAtTheMemoryLimit) {
    const TLimit<uint64_t> body(LibDetail::InternetBodyLimit(), 8u << 20);
    EXPECT_THROW(TLib::GetAsString(Base + L"/endless"), EHTTPError);
    TStringList answer;
    EXPECT_FALSE(TLib::HTTPPost(Base + L"/endless", TStringList(), answer));
    try {
        TLib::Get(ToUtf8(Base + L"/endless"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), L"Cannot open URL " + Base + L"/endless");
    }
    EXPECT_EQ(TLib::GetAsString(Base + L"/large?size=" + std::to_wstring(8u << 20)).empty(), false)
        << "a body of the limit itself still comes";
}

// A chunked body comes whole, its chunks joined.
TEST_F(NetworkTest, AChunkedBodyComesWhole) {
    EXPECT_EQ(TLib::GetAsString(Base + L"/chunked"), L"chunk one, chunk two\r\n");
    EXPECT_EQ(TLib::Get(ToUtf8(Base + L"/chunked")), L"chunk one, chunk two");
}

// A progress procedure that starts another download from inside its own call (as one that pumps
// messages may) replaces the library's progress slot while it runs; the call in progress goes on
// unharmed, and both downloads complete.
TEST_F(NetworkTest, AProgressProcedureMayStartAnotherDownload) {
    const std::wstring inner = Target + L".inner";
    std::vector<uint64_t> innerCounts;
    int outerCalls = 0;
    const std::string guard(4096, 'g'); // freed under the call if the procedure were destroyed
    const uint64_t size = TLib::DownloadFile(
        Base + L"/large?size=" + std::to_wstring(4u << 20), Target,
        [&, guard](const std::wstring&, uint64_t, uint64_t) {
            if (++outerCalls == 1) {
                EXPECT_EQ(TLib::DownloadFile(Base + L"/text", inner,
                                             [&](const std::wstring&, uint64_t ACount, uint64_t) {
                                                 innerCounts.push_back(ACount);
                                             }),
                          32u);
                EXPECT_EQ(guard, std::string(4096, 'g')) << "the running procedure is intact";
            }
        });
    EXPECT_EQ(size, 4u << 20);
    EXPECT_EQ(outerCalls, 1) << "later reports go to the procedure stored last";
    EXPECT_FALSE(innerCounts.empty());
    EXPECT_EQ(innerCounts.back(), 4u << 20) << "the outer download's count, reported to the slot";
    DeleteFileW(inner.c_str());
}

// Get always reads from the network and writes nothing into the system's cache.
TEST_F(NetworkTest, GetLeavesNothingInTheCache) {
    const std::wstring url = Base + L"/text?unique=" + TLib::CreateGUIDAsString();
    EXPECT_EQ(TLib::Get(ToUtf8(url)), L"first line\nsecond line\nlast line");
    DWORD size = 0;
    EXPECT_FALSE(GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "no cache entry";
}

TEST(OnlineTest, WaitsInHalfSecondsOnlyWhileOffline) {
    if (TLib::IsOnline()) {
        const DWORD start = GetTickCount();
        EXPECT_TRUE(TLib::WaitForOnline(TDateTime{0.0}));
        EXPECT_LT(GetTickCount() - start, 400u) << "no pause when online";
    }
    const auto previous = TLib::SetOnlineQuery([] { return false; });
    const DWORD start = GetTickCount();
    EXPECT_FALSE(TLib::WaitForOnline(TDateTime{0.0}));
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 450u);
    EXPECT_LT(waited, 1400u) << "one pause";
    EXPECT_FALSE(TLib::IsOnline());
    TLib::SetOnlineQuery([] { return false; });
    EXPECT_FALSE(TLib::WaitForOnline(TDateTime{std::nan("")})) << "a time-out that is no number is none";
    TLib::SetOnlineQuery([] { return true; });
    EXPECT_TRUE(TLib::WaitForOnline(TDateTime{0.0}));
    TLib::SetOnlineQuery(previous);
}

TEST(NetUseTest, AResourceThatCannotExistGivesAnErrorCode) {
    EXPECT_NE(TLib::NetUse(L"Q:", L"\\\\no-such-host.invalid\\share"), 0);
    EXPECT_NE(TLib::NetUseDelete(L"Q:"), 0) << "nothing connected there";
}

// The host lookup of the machine's own name gives the addresses of its network adapters, as the
// system's adapter list reports them (the loopback adapter aside).
TEST(LocalIPAddressTest, TheAddressesOfTheSystemsAdapters) {
    const auto addresses = TLib::LocalIPAddress();
    ASSERT_NE(addresses, nullptr);
    ULONG size = 64 << 10;
    std::vector<char> buffer(size);
    auto* adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
    ASSERT_EQ(GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                                   adapters, &size),
              static_cast<ULONG>(ERROR_SUCCESS));
    std::vector<std::wstring> expected;
    for (auto* adapter = adapters; adapter; adapter = adapter->Next) {
        if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK || adapter->OperStatus != IfOperStatusUp)
            continue;
        for (auto* address = adapter->FirstUnicastAddress; address; address = address->Next) {
            char text[32] = {};
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(address->Address.lpSockaddr)->sin_addr, text,
                      sizeof text);
            expected.push_back(FromUtf8(text));
        }
    }
    std::vector<std::wstring> ours;
    for (int i = 0; i < addresses->Count(); ++i)
        ours.push_back(addresses->Strings(i));
    std::sort(ours.begin(), ours.end());
    std::sort(expected.begin(), expected.end());
    if (expected.empty()) {
        // A machine with no network adapter up has only its loopback address to give.
        for (const std::wstring& address : ours)
            EXPECT_EQ(address.substr(0, 4), L"127.");
    } else {
        EXPECT_EQ(ours, expected);
    }
}

} // namespace
