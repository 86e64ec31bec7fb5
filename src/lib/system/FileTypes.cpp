#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/TextRules.h"
#include "settings/P1Registry.h"

namespace {

// "description (.ext)=type" when the extension names a type whose key opens, the description
// falling back to the type name; "" when the extension's entry stays bare.
std::wstring DescribedEntry(TP1Registry& AClasses, const std::wstring& AExtension) {
    if (!AClasses.OpenKeyReadOnly(L"\\" + AExtension))
        return L"";
    const std::wstring typeName = AClasses.ReadString(L"");
    // Without a type name "\" would open the root of the classes and describe it.
    if (typeName.empty() || !AClasses.OpenKeyReadOnly(L"\\" + typeName))
        return L"";
    const std::wstring description = TLib::IfEmpty(AClasses.ReadString(L""), typeName);
    return description + L" (" + AExtension + L")=" + typeName;
}

} // namespace

int32_t TLib::RegisteredFileTypes(TStringList& AExtensions) {
    // The walk only reads: read rights are all it asks for.
    TP1Registry classes(HKEY_CLASSES_ROOT, L"", lrsAuto, TP1Registry::TReadRightsOnly{});
    classes.ReadSections(AExtensions);
    int index = 0;
    while (index < AExtensions.Count()) {
        const std::wstring extension = AExtensions.Strings(index);
        if (extension.empty() || extension.front() != L'.') {
            AExtensions.Delete(index);
            continue;
        }
        try {
            const std::wstring entry = DescribedEntry(classes, extension);
            if (!entry.empty())
                AExtensions.SetString(index, entry);
        } catch (const ERegistryException&) {
            // A default value that is no text leaves the entry bare.
        }
        ++index;
    }
    return index;
}
