#include <project/AnalysisStudy.h>
#include <project/SurveyStream_p.h>

#include <atomic>
#include <new>

namespace {

class CTavexEventStreamSurvey final : public ITavexEventStream
{
public:
    CTavexEventStreamSurvey(const CSurveyConfig& survey, const std::vector<CBaseConfigItemAnswer>& answers)
        : m_survey(survey), m_answers(answers)
    {
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != __uuidof(IUnknown) && riid != __uuidof(ITavexEventStream))
            return E_NOINTERFACE;
        *ppv = static_cast<ITavexEventStream*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override
    {
        if (ppEnum)
            *ppEnum = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD(GetEventCount)(ULONG* pCount) override
    {
        if (!pCount)
            return E_POINTER;
        *pCount = static_cast<ULONG>(m_survey.GetQuestionCount());
        return S_OK;
    }
    STDMETHOD(GetEventStreamID)(GUID* pStreamID) override
    {
        if (!pStreamID)
            return E_POINTER;
        *pStreamID = GUID_SurveyEventStream;
        return S_OK;
    }
    STDMETHOD(SetRecording)(ITavexRecording*) override { return S_OK; }
    STDMETHOD(SetProject)(ITavexProject*) override { return S_OK; }
    STDMETHOD(ReadEventFile)(BSTR) override { return E_NOTIMPL; }
    STDMETHOD(GetStreamName)(ULONG, BSTR* pName) override
    {
        if (pName)
            *pName = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD(SetTempDirectory)(BSTR) override { return S_OK; }
    STDMETHOD(SetStartTime)(VARIANT, VARIANT) override { return S_OK; }

private:
    ~CTavexEventStreamSurvey() = default;

    std::atomic<ULONG> m_refs{1};
    CSurveyConfig m_survey;
    std::vector<CBaseConfigItemAnswer> m_answers;
};

} // namespace

namespace tavex::project {

ITavexEventStream* CreateSurveyStream(const CSurveyConfig& survey, const std::vector<CBaseConfigItemAnswer>& answers)
{
    try {
        return new CTavexEventStreamSurvey(survey, answers);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace tavex::project
