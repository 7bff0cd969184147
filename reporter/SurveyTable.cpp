// The survey table: each question's answer and comment per recording of the
// study that holds the project tree's selected node.
#include <reporter/DataTables.h>

#include <reporter/FillItems_p.h>
#include <reporter/ReportGraphView.h>

#include <resources/manager/reporter_ids.h>

#include <interfaces/AnalysisStudy.h>

#include <cmath>

using namespace tavex::reporter;

namespace {

// Fills a table with survey results read straight from a study: one column per recording, a
// section of answers and then a section of comments. Fill gets the study from a callback kept in
// one static slot that all these windows share, so SetSelectedStudySource has to run first or Fill
// fails. It reads the questions and choices, then walks the recordings' survey events into memory,
// and adds columns and rows only once everything has been read.
CSurveyDataTableWnd::SelectedStudySource& Source()
{
    static CSurveyDataTableWnd::SelectedStudySource source;
    return source;
}

// The elements of a one-dimensional array of the type.
template <class T> bool Elements(SAFEARRAY* array, VARTYPE type, std::vector<T>& out)
{
    // Cleared first, so a refused array leaves the result empty.
    out.clear();
    VARTYPE held = VT_EMPTY;
    // The element type has to match before the raw memory may be read as T.
    if (!array || FAILED(SafeArrayGetVartype(array, &held)) || held != type || SafeArrayGetDim(array) != 1)
        return false;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)))
        return false;
    const T* items = static_cast<const T*>(data);
    // The data pointer addresses the first element whatever the lower bound is, so bounds 1 to 3
    // are read as items 0 to 2. The copy is shallow: BSTR and VARIANT elements still belong to the
    // array.
    for (LONG i = 0; i < upper - lower + 1; ++i)
        out.push_back(items[i]);
    SafeArrayUnaccessData(array);
    return true;
}

} // namespace

void CSurveyDataTableWnd::SetSelectedStudySource(SelectedStudySource source)
{
    Source() = std::move(source);
}

void CSurveyDataTableWnd::OnDestroy()
{
    // The rectangle can be read only while the window still has its widget, so the owner is told
    // here.
    if (m_pOwner && GetWidget()) {
        RECT rect{};
        GetWindowRect(&rect);
        m_pOwner->SetSurveyTableRect(rect);
    }
}

// The analysis set is not used; the content comes from the study alone.
HRESULT CSurveyDataTableWnd::Fill(ITavexAnalysisSet*)
{
    Restart();
    CComPtr<ITavexHostProject> study;
    // Attach adds no reference, so the callback has to hand over one that this pointer will
    // release.
    if (Source())
        study.Attach(Source()());
    if (!study)
        return E_FAIL;
    try {
        // The questions' texts and choices, one element each.
        SAFEARRAY* textArray = nullptr;
        SAFEARRAY* choiceArray = nullptr;
        std::vector<CString> questions;
        std::vector<std::vector<CString>> choices;
        bool ok = SUCCEEDED(study->GetSurveyQuestionTexts(0, &textArray)) &&
                  SUCCEEDED(study->GetSurveyChoices(0, &choiceArray));
        std::vector<BSTR> texts;
        std::vector<VARIANT> lists;
        // Questions and choice lists are matched by index, so differing lengths fail the fill.
        ok = ok && Elements(textArray, VT_BSTR, texts) && Elements(choiceArray, VT_VARIANT, lists) &&
             texts.size() == lists.size();
        if (ok) {
            for (BSTR text : texts)
                questions.push_back(CStringFromBSTR(text));
            for (const VARIANT& list : lists) {
                std::vector<CString> one;
                // A question whose element is no array gets an empty list, which keeps the later
                // questions at their own index.
                if (list.vt & VT_ARRAY) {
                    std::vector<BSTR> items;
                    if (!Elements(list.parray, VT_BSTR, items)) {
                        // Leaves by the flag and not by a return, so that both arrays are still
                        // destroyed below.
                        ok = false;
                        break;
                    }
                    for (BSTR item : items)
                        one.push_back(CStringFromBSTR(item));
                }
                choices.push_back(one);
            }
        }
        // This frees the strings that texts and lists point into; the CString copies had to be
        // made before.
        if (textArray)
            SafeArrayDestroy(textArray);
        if (choiceArray)
            SafeArrayDestroy(choiceArray);
        if (!ok)
            return E_FAIL;
        const size_t q = questions.size();

        CComPtr<IEnumTavexRecording> recordings;
        TAVEX_CHECK_CALL(study->EnumRecordings(&recordings), u"pStudy->EnumRecordings( &pEnumRecordings )");
        std::vector<CString> names;
        std::vector<std::vector<CString>> answers, comments; // per recording
        const CString noAnswer = LoadText(IDS_TABLE_NO_ANSWER);
        const CString noComment = LoadText(IDS_TABLE_NO_COMMENT);
        for (;;) {
            CComPtr<ITavexRecording> recording;
            if (!recordings || recordings->Next(1, &recording.p, nullptr) != S_OK || !recording)
                break;
            CComBSTR name;
            recording->GetName(&name);
            names.push_back(ToText(name));
            // One blank cell per question; cells that the loop below skips stay blank.
            answers.emplace_back(q);
            comments.emplace_back(q);
            GUID streamId = GUID_SurveyEventStream;
            CComPtr<ITavexEventStream> stream;
            ULONG count = 0;
            CComPtr<IEnumTavexEvent> events;
            if (FAILED(recording->GetDataStream(&streamId, &stream)) || !stream ||
                FAILED(stream->GetEventCount(&count)) || FAILED(stream->EnumEvents(&events)) || !events)
                return E_FAIL;
            // The event at position i answers question i. Events past the last question are not
            // read.
            for (size_t i = 0; i < q; ++i) {
                CComPtr<ITavexEvent> event;
                if (events->Next(1, &event.p, nullptr) != S_OK || !event)
                    break;
                CComQIPtr<ITavexEventSurveyQuestion> question(event);
                // An event of another kind still uses up its position, so the following answers do
                // not shift.
                if (!question)
                    continue;
                CComVariant style;
                // A failed call is tolerated and counts as style 0 below; a successful one with
                // another type than VT_I4 fails the fill.
                if (SUCCEEDED(question->GetQuestionStyle(&style)) && style.vt != VT_I4)
                    return E_FAIL;
                SAFEARRAY* selected = nullptr;
                CComBSTR comment;
                if (FAILED(question->GetSelectedChoices(&selected)) || FAILED(question->GetAnswerText(&comment))) {
                    if (selected)
                        SafeArrayDestroy(selected);
                    continue;
                }
                std::vector<double> indices;
                // No array at all means nothing was selected.
                const bool shaped = !selected || Elements(selected, VT_R8, indices);
                if (selected)
                    SafeArrayDestroy(selected);
                if (!shaped)
                    return E_FAIL;
                CString joined;
                for (double index : indices) {
                    // A damaged survey may name a choice that is not there.
                    const bool known = std::isfinite(index) && index >= 0 && index < choices[i].size();
                    if (!joined.IsEmpty())
                        joined += u";";
                    // With the choices Yes and No, the indices 0 and 5 give "Yes;?". The range
                    // check comes before the cast, which is undefined for NaN or values that do
                    // not fit.
                    joined += known ? choices[i][static_cast<size_t>(index)] : CString(u"?");
                }
                const int bits = style.vt == VT_I4 ? style.lVal : 0;
                const CString commentText = ToText(comment);
                // Without the free text bit, only the choices count. With it and one of the two
                // low bits, choices are the answer and the text is the comment. With it alone, the
                // text itself is the answer.
                if (!(bits & kSurveyStyleFreeText)) {
                    answers.back()[i] = joined.IsEmpty() ? noAnswer : joined;
                    comments.back()[i] = noComment;
                } else if (bits & 3) {
                    answers.back()[i] = joined.IsEmpty() ? noAnswer : joined;
                    comments.back()[i] = commentText.IsEmpty() ? noComment : commentText;
                } else {
                    answers.back()[i] = commentText.IsEmpty() ? noAnswer : commentText;
                    comments.back()[i] = noComment;
                }
            }
        }
        AddColumns(names);
        // Turns the per-recording lists into rows: row i takes cell i of each recording, in the
        // order of the columns.
        auto section = [&](UINT heading, const std::vector<std::vector<CString>>& cells) {
            AddRow(LoadText(heading));
            for (size_t i = 0; i < q; ++i) {
                AddRow(questions[i]);
                std::vector<CString> row;
                for (const auto& perRecording : cells)
                    row.push_back(perRecording[i]);
                SetRowTexts(row);
            }
        };
        section(IDS_TABLE_ANSWER_SECTION, answers);
        AddRow(CString());
        section(IDS_TABLE_COMMENT_SECTION, comments);
        AutoSizeColumns();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
