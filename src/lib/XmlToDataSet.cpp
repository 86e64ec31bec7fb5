/*
 * Fills a data set from an XML document, working two levels deep. Each child node of the root
 * element becomes one record, and each child of that record supplies one field, matched by node
 * name. Existing rows are deleted before the document is examined, so a null document or one
 * without a root element adds nothing, yet the deletion still happens.
 */
#include "lib/Lib.h"

#include <msxml2.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <memory>

using Microsoft::WRL::ComPtr;

namespace {

struct TBstrFreer {
    void operator()(BSTR AText) const noexcept { SysFreeString(AText); }
};

// Takes ownership of the BSTR, which is freed even if building the copy throws. A null BSTR gives
// an empty string.
std::wstring TextOf(BSTR AText) {
    const std::unique_ptr<OLECHAR, TBstrFreer> owned(AText);
    return AText ? std::wstring(AText, SysStringLen(AText)) : std::wstring();
}

// The child nodes of a node, as the document model enumerates them.
ComPtr<IXMLDOMNodeList> ChildrenOf(IXMLDOMNode* ANode, long& ACount) {
    ComPtr<IXMLDOMNodeList> children;
    // Stays 0 on failure, so the callers' loops never touch a null list.
    ACount = 0;
    if (SUCCEEDED(ANode->get_childNodes(&children)) && children)
        children->get_length(&ACount);
    return children;
}

} // namespace

void TLib::XMLToDataSet(TDataSet& ADataSet, IXMLDOMDocument* AXML) {
    ADataSet.DisableControls();
    // The destructor enables the controls again on each way out, early return and exceptions
    // included.
    struct TEnable {
        TDataSet& DataSet;
        ~TEnable() { DataSet.EnableControls(); }
    } enable{ADataSet};

    while (!ADataSet.Eof())
        ADataSet.Delete();
    ComPtr<IXMLDOMElement> root;
    if (!AXML || FAILED(AXML->get_documentElement(&root)) || !root)
        return;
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
