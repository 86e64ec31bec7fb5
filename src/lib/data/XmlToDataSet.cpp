/*
 * Fills a data set from the top two levels below an XML document's root: a child node of the root
 * becomes a record, and a child node of that sets the field bearing its name to its text. The
 * document is checked before the data set is touched, so one that is missing, unparsed or rootless
 * raises with the records intact.
 */
#include "lib/Lib.h"

#include "base/DataSet.h"
#include "base/Exception.h"
#include "base/Handles.h"
#include "base/ScopeExit.h"

#include <msxml2.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <memory>

using Microsoft::WRL::ComPtr;

namespace {

// The length comes from the BSTR itself, so a NUL inside the text does not cut it short; a null
// BSTR gives an empty string.
std::wstring TextOf(BSTR AText) {
    const TBstr owned(AText);
    return AText ? std::wstring(AText, SysStringLen(AText)) : std::wstring();
}

// The child nodes of a node, as the document model enumerates them.
ComPtr<IXMLDOMNodeList> ChildrenOf(IXMLDOMNode* ANode, long& ACount) {
    ComPtr<IXMLDOMNodeList> children;
    // Stays 0 when there is no list, so a caller's loop ends before it would use a null pointer.
    ACount = 0;
    if (SUCCEEDED(ANode->get_childNodes(&children)) && children)
        children->get_length(&ACount);
    return children;
}

// The document's root element; raises when there is no document, it failed to load, or it has no
// root, so that the records are never replaced by nothing.
ComPtr<IXMLDOMElement> RootOf(IXMLDOMDocument* AXML) {
    if (!AXML)
        throw Exception(L"XMLToDataSet: No XML document");
    ComPtr<IXMLDOMParseError> parseError;
    long errorCode = 0;
    // A parse error object can exist after a good load too; only a nonzero code means failure.
    if (SUCCEEDED(AXML->get_parseError(&parseError)) && parseError &&
        SUCCEEDED(parseError->get_errorCode(&errorCode)) && errorCode != 0) {
        BSTR reason = nullptr;
        parseError->get_reason(&reason);
        throw Exception(L"XMLToDataSet: The XML document did not load: " + TextOf(reason));
    }
    ComPtr<IXMLDOMElement> root;
    if (FAILED(AXML->get_documentElement(&root)) || !root)
        throw Exception(L"XMLToDataSet: The XML document has no root element");
    return root;
}

} // namespace

void TLib::XMLToDataSet(TDataSet& ADataSet, IXMLDOMDocument* AXML) {
    const ComPtr<IXMLDOMElement> root = RootOf(AXML);
    ADataSet.DisableControls();
    // Runs on an exception as well, for instance from a field assignment, so the controls do not
    // stay disabled.
    const TScopeExit enable([&] { ADataSet.EnableControls(); });

    while (!ADataSet.Eof())
        ADataSet.Delete();
    long recordCount = 0;
    const ComPtr<IXMLDOMNodeList> records = ChildrenOf(root.Get(), recordCount);
    for (long i = 0; i < recordCount; ++i) {
        ComPtr<IXMLDOMNode> record;
        if (FAILED(records->get_item(i, &record)) || !record)
            continue;
        ADataSet.Append();
        long valueCount = 0;
        const ComPtr<IXMLDOMNodeList> values = ChildrenOf(record.Get(), valueCount);
        for (long j = 0; j < valueCount; ++j) {
            ComPtr<IXMLDOMNode> value;
            if (FAILED(values->get_item(j, &value)) || !value)
                continue;
            // Null at first, so that a failed read becomes an empty string rather than a stray
            // pointer.
            BSTR name = nullptr, text = nullptr;
            value->get_nodeName(&name);
            const std::wstring fieldName = TextOf(name);
            value->get_text(&text);
            const std::wstring fieldText = TextOf(text);
            ADataSet.FieldByName(fieldName).SetAsString(fieldText);
        }
        ADataSet.Post();
    }
}
