#include "lib/Lib.h"

#include "base/Stream.h"
#include "base/TextConversion.h"
#include "lib/network/HttpClient.h"
#include "lib/network/InternetLimits.h"
#include "settings/ObjectStore.h"

using namespace LibDetail;

namespace {

constexpr wchar_t KDownloadFailed[] = L"Nedladdningen misslyckades";

// The progress procedure of the latest download that gave one; never cleared.
TLib::TProgressProc& ProgressSlot() {
    static TLib::TProgressProc slot;
    return slot;
}

// The body as text: by its byte-order mark when it has one, else in the ANSI code page.
std::wstring BodyText(const std::vector<char>& ABody) {
    const auto starts = [&](std::string_view AMark) {
        return ABody.size() >= AMark.size() && std::string_view(ABody.data(), AMark.size()) == AMark;
    };
    if (starts("\xEF\xBB\xBF"))
        return FromUtf8(std::string_view(ABody.data() + 3, ABody.size() - 3));
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        const bool bigEndian = starts("\xFE\xFF");
        std::wstring text;
        for (size_t i = 2; i + 1 < ABody.size(); i += 2) {
            const auto first = static_cast<unsigned char>(ABody[i]),
                       second = static_cast<unsigned char>(ABody[i + 1]);
            text += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
        }
        return text;
    }
    return FromAnsi(std::string_view(ABody.data(), ABody.size()));
}

} // namespace

std::wstring TLib::GetAsString(const std::wstring& AURL) {
    TObjectStore store;
    auto& client = store.AddObject(std::make_unique<THTTPClient>());
    client.SetBodyLimit(InternetBodyLimit());
    auto& response = store.AddObject(std::make_unique<TMemoryStream>());
    auto& lines = store.AddObject(std::make_unique<TStringList>());
    client.Get(AURL, response);
    lines.SetText(BodyText(response.Data()));
    return lines.Text();
}

bool TLib::HTTPPost(const std::wstring& AURL, const TStringList& ARequest, TStringList& AResponse) {
    try {
        THTTPClient client;
        client.SetBodyLimit(InternetBodyLimit());
        TMemoryStream response;
        client.Post(AURL, ARequest, response);
        TStringList lines;
        lines.SetText(BodyText(response.Data()));
        AResponse = std::move(lines);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

uint64_t TLib::DownloadFile(const std::wstring& ASourceURL, const std::wstring& ADestinationFileName,
                            const TProgressProc& AProgressProc) {
    THTTPClient client;
    if (AProgressProc) {
        ProgressSlot() = AProgressProc;
        client.SetOnWork([](uint64_t ACount) {
            // Called through a copy: a procedure that starts another download from inside its
            // own call replaces the slot, which must not destroy the procedure while it runs.
            if (const TProgressProc progress = ProgressSlot())
                progress(L"", ACount, 0);
        });
    }
    // The file is made (and an old one replaced) only once the server has answered with a body.
    std::unique_ptr<TFileStream> file;
    try {
        client.Get(ASourceURL, [&]() -> TStream& {
            file = std::make_unique<TFileStream>(ADestinationFileName);
            return *file;
        });
    } catch (const EFCreateError&) {
        throw;
    } catch (const std::exception&) {
        Error(KDownloadFailed);
    }
    return file ? file->Size() : 0;
}
