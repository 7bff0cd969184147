// An analysis's option blob from a stored graph definition, handed to the
// analysis of each tool as loading a graph hands it over: the first byte
// chooses the tool, the rest is the blob. Options an analysis takes are
// described in words and given back; what it gives back must come back the
// same through the analysis again.
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/testing/FakeStudy.h>
#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>
#include <platform/testing/FuzzSupport.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace tavex::analysis::testing;

namespace {

CComVariant Blob(const std::uint8_t* data, std::size_t size)
{
    CComVariant variant;
    variant.vt = VT_BSTR;
    variant.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(data), static_cast<UINT>(size));
    return variant;
}

std::vector<std::uint8_t> OptionsOf(ITavexAnalysis* analysis)
{
    CComVariant options;
    if (FAILED(analysis->GetOptions(&options)) || options.vt != VT_BSTR)
        std::abort(); // options taken are always given back
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(options.bstrVal);
    return std::vector<std::uint8_t>(bytes, bytes + SysStringByteLen(options.bstrVal));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    if (size < 1)
        return 0;
    static CFakeStudy* study = [] {
        auto* made = new CFakeStudy();
        made->SetSurvey(1, 10, 0x1000001, 5);
        return made;
    }();
    CComPtr<CTavexAnalysisToolBase> tool;
    tool.Attach(new CTavexAnalysisToolBase(data[0] % kAnalysisToolCount));
    tool->SetProject(study);
    CComPtr<ITavexAnalysis> analysis;
    if (FAILED(tool->CreateAnalysis(&analysis)) || !analysis)
        std::abort();
    CComVariant blob = Blob(data + 1, size - 1);
    if (FAILED(analysis->SetOptions(&blob)))
        return 0;
    BSTR words = nullptr;
    if (SUCCEEDED(analysis->GetDescription(0x409, &words)))
        SysFreeString(words);
    const std::vector<std::uint8_t> given = OptionsOf(analysis);
    CComVariant again = Blob(given.data(), given.size());
    if (FAILED(analysis->SetOptions(&again)) || OptionsOf(analysis) != given)
        std::abort();
    return 0;
}
