/*
 * Computes one of six marker metrics per task, chosen by the sub-kind: a number for count and
 * average, a vector for the distributions. Chosen scores live in two forms, labels for saving and
 * values for computing; Run and EditOptions call ResolveScoreLabels first, because loading options
 * fills in the labels alone. ComputeTask filters the cached marker events and counts them into the
 * slots laid out by BuildPositions. BuildValueLabels names those slots, so the two have to walk
 * scores and types in the same order.
 */
#include <analysis/CTavexAnalysisMarker.h>

#include <analysis/AnalysisOptionsDialogs.h>
#include <analysis/AnalysisText_p.h>
#include <analysis/CTavexAnalysisResult.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/OptionBlob_p.h>
#include <analysis/RunStreams_p.h>
#include <analysis/TaskFrame_p.h>

#include <resources/manager/analysis_ids.h>

#include <platform/com/SafeArray.h>

#include <algorithm>
#include <new>

using namespace tavex::analysis;

namespace {

constexpr DWORD kVersion = 0x10000;
// An unrestricted type distribution has this many slots, for types 0 to 26; BuildPositions and
// BuildValueLabels both loop up to it.
constexpr int kMarkerTypeCount = 27;
// Stands for a marker without a score. It can be chosen in m_arrScores and has its own slot in a
// score distribution, but the average leaves it out.
constexpr int kNoScore = -1;

// The study's marker score scale (shared by every marker type).
bool GetScale(ITavexHostProject* project, std::vector<LONGLONG>& scale)
{
    SAFEARRAY* array = nullptr;
    if (FAILED(project->GetMarkerScores(0, &array)) || !array)
        return false;
    const bool read = ReadIntArray(array, VT_I4, scale);
    // The array belongs to this function once the call has succeeded, so it is destroyed whether
    // or not its values could be read.
    SafeArrayDestroy(array);
    return read;
}

// On failure the label stays untouched and the callers leave that score out.
bool GetScoreLabel(ITavexHostProject* project, int score, CString& label)
{
    CComBSTR text;
    if (FAILED(project->GetMarkerScoreString(0, score, &text)))
        return false;
    label = text.ToCString();
    return true;
}

} // namespace

// The sub-kind is not checked here; GetName, GetUnits and ComputeTask each refuse a value outside
// 0 to 5.
CTavexAnalysisMarker::CTavexAnalysisMarker(CTavexAnalysisToolBase* tool, int subKind)
    : CTavexAnalysisBase(tool), m_nSubKind(subKind)
{
}

STDMETHODIMP CTavexAnalysisMarker::GetName(ULONG localeID, BSTR* pName)
{
    UINT id = 0;
    switch (m_nSubKind) {
    case 0:
        id = IDS_MARKER_NAME_COUNT;
        break;
    case 1:
        id = IDS_MARKER_NAME_SCORES;
        break;
    // The count and percent forms of a distribution share a name; GetUnits tells them apart.
    case 2:
    case 3:
        id = IDS_MARKER_NAME_TYPE_DISTRIBUTION;
        break;
    case 4:
    case 5:
        id = IDS_MARKER_NAME_SCORE_DISTRIBUTION;
        break;
    default:
        if (pName)
            *pName = nullptr;
        return E_FAIL;
    }
    return LoadTextToBSTR(id, localeID, pName);
}

bool CTavexAnalysisMarker::GetUnits(ULONG localeID, BSTR* pUnits)
{
    UINT id = 0;
    switch (m_nSubKind) {
    case 0:
    case 2:
    case 4:
        id = IDS_UNITS_COUNT;
        break;
    case 1:
        id = IDS_UNITS_VALUE;
        break;
    case 3:
    case 5:
        id = IDS_UNITS_PERCENT;
        break;
    default:
        return false;
    }
    return SUCCEEDED(LoadTextToBSTR(id, localeID, pUnits));
}

STDMETHODIMP CTavexAnalysisMarker::GetDescription(ULONG localeID, BSTR* pDescription)
{
    CString markers =
        LoadText(m_bAllMarkers ? IDS_MARKER_ALL_MARKERS_WITH : IDS_MARKER_SPECIFIC_MARKERS_WITH, localeID);
    UINT prefix = 0;
    if (m_nSubKind == 2 || m_nSubKind == 4)
        prefix = IDS_MARKER_FREQUENCY_OF;
    else if (m_nSubKind == 3 || m_nSubKind == 5)
        prefix = IDS_MARKER_PERCENT_OF;
    // The markers phrase now stands inside a sentence, behind the prefix, so it is put in lower
    // case. Count and average have no prefix and keep it as loaded.
    if (prefix)
        markers = LoadText(prefix, localeID) + u" " + markers.MakeLower();
    const CString types =
        LoadText(RestrictsBy(kFilterTypes) ? IDS_MARKER_SELECTED_TYPES : IDS_MARKER_ANY_TYPE, localeID);
    const CString scores =
        LoadText(RestrictsBy(kFilterScores) ? IDS_MARKER_SELECTED_SCORES : IDS_MARKER_ANY_SCORE, localeID);
    const CString creators =
        LoadText(RestrictsBy(kFilterCreators) ? IDS_MARKER_SELECTED_CREATORS : IDS_MARKER_ANY_CREATOR, localeID);
    CString text;
    // The format text has to take exactly four strings, in the order markers, types, scores,
    // creators.
    text.Format(LoadText(IDS_MARKER_DESCRIPTION_FORMAT, 0).GetString(), markers.GetString(), types.GetString(),
                scores.GetString(), creators.GetString());
    return CopyToBSTR(text, pDescription);
}

STDMETHODIMP CTavexAnalysisMarker::EditOptions(ULONG localeID, VARIANT varParent)
{
    // The dialog works with score values of the current scale, while loaded options hold labels,
    // so these are resolved before the request is filled.
    if (!ResolveScoreLabels())
        return E_FAIL;
    CAnalysisOptionsRequest request;
    request.dialog = EAnalysisOptionsDialog::Markers;
    request.localeID = localeID;
    request.parentWindow = ParentWindowOf(varParent);
    request.project = Project();
    switch (m_nSubKind) {
    case 0:
        request.mode = 1;
        break;
    case 1:
        request.mode = 0;
        break;
    case 2:
    case 3:
        request.mode = 3;
        break;
    default:
        request.mode = 2;
        break;
    }
    request.typeMask = m_nTypeMask;
    request.subKind = m_nSubKind;
    request.filterFlags = static_cast<int>(m_nFilterFlags);
    request.allMarkers = m_bAllMarkers != 0;
    request.creators = m_arrCreators;
    request.scores = m_arrScores;
    const HRESULT hr = RunOptionsDialog(request);
    if (hr != S_OK)
        return hr;
    m_nTypeMask = request.typeMask;
    // The sub-kind is taken back as well, so an edit can switch the metric, for example from
    // counts (2) to percent (3).
    m_nSubKind = request.subKind;
    m_nFilterFlags = static_cast<DWORD>(request.filterFlags);
    m_bAllMarkers = request.allMarkers ? 1 : 0;
    m_arrCreators = request.creators;
    m_arrScores = request.scores;
    // SaveOptions writes labels, not values, so the new choice must be turned into labels at once
    // or the old ones would be saved.
    return ConvertScoresToLabels() ? S_OK : E_FAIL;
}

// The blob keeps the chosen scores in their saved form: the labels and the
// "score not set" flag as the last edit or the loaded blob left them, so a
// blob given to SetOptions comes back unchanged.
HRESULT CTavexAnalysisMarker::SaveOptions(COptionWriter& writer)
{
    // LoadOptions reads the fields in this same order and with the same widths, so a change here
    // needs its counterpart there.
    writer.Dword(kVersion);
    writer.Dword(static_cast<DWORD>(m_nSubKind));
    writer.Byte(m_bAllMarkers);
    writer.Dword(m_nFilterFlags);
    writer.Dword(m_nTypeMask);
    writer.TextList(m_arrCreators);
    writer.Byte(m_bScoreNotSet);
    writer.TextList(m_arrScoreLabels);
    return S_OK;
}

HRESULT CTavexAnalysisMarker::LoadOptions(const BYTE* data, UINT size, DWORD version)
{
    if (version != kVersion)
        return E_FAIL;
    // The fixed fields take 4 + 1 + 4 + 4 + 1 = 14 bytes, which leaves at least 8 for the two
    // lists. Data that is too short resets the options, while a wrong version leaves them as they
    // are.
    if (!data || size < 22) {
        ResetOptions();
        return E_INVALIDARG;
    }
    COptionReader reader(data, size);
    int subKind = 0;
    BYTE allMarkers = 0;
    DWORD filterFlags = 0;
    DWORD typeMask = 0;
    std::vector<CString> creators;
    BYTE scoreNotSet = 0;
    std::vector<CString> labels;
    reader.Int(subKind);
    reader.Byte(allMarkers);
    reader.Dword(filterFlags);
    reader.Dword(typeMask);
    // The operands run from left to right and stop at the first failure, which keeps the reads in
    // blob order. Everything goes into locals first, so a broken blob ends in the defaults and not
    // in a mix of old and new.
    if (!reader.TextList(creators) || !reader.Byte(scoreNotSet) || !reader.TextList(labels)) {
        ResetOptions();
        return E_INVALIDARG;
    }
    m_nSubKind = subKind;
    m_bAllMarkers = allMarkers;
    m_nFilterFlags = filterFlags;
    m_nTypeMask = typeMask;
    m_arrCreators = std::move(creators);
    m_bScoreNotSet = scoreNotSet;
    m_arrScoreLabels = std::move(labels);
    // The old values belong to the previous choice; ResolveScoreLabels fills them from the new
    // labels before a run or an edit.
    m_arrScores.clear();
    return S_OK;
}

void CTavexAnalysisMarker::ResetOptions()
{
    m_bAllMarkers = 1;
    // The sub-kind goes back to plain counting too, whatever the constructor was given.
    m_nSubKind = 0;
    m_nTypeMask = 0;
    m_nFilterFlags = 0;
    m_bScoreNotSet = 0;
    m_arrCreators.clear();
    m_arrScores.clear();
    m_arrScoreLabels.clear();
    CTavexAnalysisBase::ResetOptions();
}

bool CTavexAnalysisMarker::ConvertScoresToLabels()
{
    ITavexHostProject* project = Project();
    if (!project)
        return false;
    try {
        // Built aside and moved in at the end, so running out of memory leaves the saved labels as
        // they were.
        std::vector<CString> labels;
        BYTE scoreNotSet = 0;
        for (int score : m_arrScores) {
            // "No score" has no label on the scale and is kept as a flag: the values -1, 2, 3
            // become the flag and the labels of 2 and 3.
            if (score == kNoScore) {
                scoreNotSet = 1;
                continue;
            }
            CString label;
            if (GetScoreLabel(project, score, label))
                labels.push_back(label);
        }
        m_arrScoreLabels = std::move(labels);
        m_bScoreNotSet = scoreNotSet;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CTavexAnalysisMarker::ResolveScoreLabels()
{
    ITavexHostProject* project = Project();
    if (!project)
        return false;
    // Rebuilt from scratch, so calling this again adds nothing twice. If the scale can't be read,
    // the list holds at most the "no score" entry and the caller gives up.
    m_arrScores.clear();
    // Goes in first, which gives it slot 0 in BuildPositions and matches the first label in
    // BuildValueLabels.
    if (m_bScoreNotSet)
        m_arrScores.push_back(kNoScore);
    std::vector<LONGLONG> scale;
    if (!GetScale(project, scale))
        return false;
    for (LONGLONG score : scale) {
        CString label;
        if (!GetScoreLabel(project, static_cast<int>(score), label))
            continue;
        // The values come out in scale order, not in the order of the saved labels, and case is
        // ignored. A label that is no longer on the scale yields no value, but it stays in
        // m_arrScoreLabels and is saved again.
        const bool chosen = std::any_of(m_arrScoreLabels.begin(), m_arrScoreLabels.end(),
                                        [&](const CString& saved) { return saved.CompareNoCase(label) == 0; });
        if (chosen)
            m_arrScores.push_back(static_cast<int>(score));
    }
    return true;
}

// The active filters are combined with "and": a marker has to pass each one that is switched on. A
// property that can't be read does not exclude the marker, since the tests apply only after a
// successful call.
bool CTavexAnalysisMarker::MatchesFilter(ITavexEventMarker* marker) const
{
    if (m_bAllMarkers)
        return true;
    if (m_nFilterFlags & kFilterTypes) {
        int type = 0;
        // Bit n of the mask stands for type n, so types 3 and 5 give 0x28. The remainder keeps the
        // shift below 32, which means type 37 would be tested against bit 5.
        if (SUCCEEDED(marker->GetMarkerType(&type)) && !(m_nTypeMask & (1u << (static_cast<unsigned>(type) % 32))))
            return false;
    }
    if (m_nFilterFlags & kFilterScores) {
        int score = 0;
        if (SUCCEEDED(marker->GetScore(&score)) &&
            std::find(m_arrScores.begin(), m_arrScores.end(), score) == m_arrScores.end())
            return false;
    }
    if (m_nFilterFlags & kFilterCreators) {
        CComBSTR creator;
        if (SUCCEEDED(marker->GetCreator(&creator))) {
            const CString name = creator.ToCString();
            const bool listed = std::any_of(m_arrCreators.begin(), m_arrCreators.end(),
                                            [&](const CString& chosen) { return chosen.CompareNoCase(name) == 0; });
            if (!listed)
                return false;
        }
    }
    return true;
}

bool CTavexAnalysisMarker::BuildPositions(std::map<int, std::size_t>& positions, std::size_t& length) const
{
    positions.clear();
    length = 0;
    if (IsScoreDistribution()) {
        if (!RestrictsBy(kFilterScores)) {
            std::vector<LONGLONG> scale;
            if (!GetScale(Project(), scale))
                return false;
            // Slot 0 is for markers without a score, and the scale follows from slot 1: a scale of
            // 1, 2, 3 gives -1 to 0, 1 to 1, 2 to 2, 3 to 3 and a length of 4. As emplace keeps
            // the first entry, a repeated value counts into its first slot and the later one stays
            // 0.
            positions[kNoScore] = 0;
            for (std::size_t i = 0; i < scale.size(); ++i)
                positions.emplace(static_cast<int>(scale[i]), i + 1);
            length = scale.size() + 1;
        } else {
            for (std::size_t i = 0; i < m_arrScores.size(); ++i)
                positions.emplace(m_arrScores[i], i);
            length = m_arrScores.size();
        }
    } else if (IsTypeDistribution()) {
        if (!RestrictsBy(kFilterTypes)) {
            for (int type = 0; type < kMarkerTypeCount; ++type)
                positions[type] = static_cast<std::size_t>(type);
            length = kMarkerTypeCount;
        } else {
            // Selected types are packed without gaps in rising order: mask 0x28 puts type 3 in
            // slot 0 and type 5 in slot 1, with length 2.
            for (int bit = 0; bit < 32; ++bit) {
                if (m_nTypeMask & (1u << bit))
                    positions[bit] = length++;
            }
        }
    }
    return true;
}

bool CTavexAnalysisMarker::ComputeTask(ITavexTaskInfo* task, VARIANT* value)
{
    if (!value || m_nSubKind < 0 || m_nSubKind > 5)
        return false;
    CComPtr<ITavexHostProject> project(Project());
    if (!project)
        return false;
    const bool distribution = IsScoreDistribution() || IsTypeDistribution();
    std::map<int, std::size_t> positions;
    std::size_t length = 0;
    // Done before the segments are looked at, because a task without segments still needs the
    // vector's length.
    if (distribution && !BuildPositions(positions, length))
        return false;

    CComPtr<ITavexRecording> recording;
    std::shared_ptr<const CStreamEvents> cached;
    // A recording without a marker stream fails the task here; it gives neither 0 nor a missing
    // value.
    if (RunStreams().OpenRecording(project, task, recording) != EStreamOpen::Ok ||
        RunStreams().OpenStream(GUID_MarkerEventStream, cached) != EStreamOpen::Ok)
        return false;
    CTaskSegments& segments = RunStreams().Segments();
    if (!segments.Read(task))
        return false;
    if (segments.Empty()) {
        // Keeps the vector as long as for the other tasks, with each slot marked as missing.
        if (length > 0)
            return SetFilledVector(value, length, kAnalysisMissingValue);
        return SetNumber(value, kAnalysisMissingValue);
    }
    // A distribution whose restriction leaves no position has nothing to count into.
    if (distribution && length == 0)
        return false;

    // This index range narrows the scan; whether a marker belongs to the task is still decided by
    // its time in the loop.
    std::size_t first = 0;
    std::size_t last = 0;
    cached->RangeOf(segments, first, last);
    // The positions as a table over the keys' range, looked up per marker.
    const int lowest = positions.empty() ? 0 : positions.begin()->first;
    // Without positions the range runs from 0 to -1, so the table gets size 0 and lookups go to
    // the empty map, which finds nothing.
    const int highest = positions.empty() ? -1 : positions.rbegin()->first;
    std::vector<std::ptrdiff_t> table;
    // A narrow range of keys gets a direct table, a wide one stays with the map so that memory is
    // bounded. Keys from -1 to 5 make 7 entries, and key 3 is at index 3 - (-1) = 4. The
    // difference is taken in long long, as two distant int values could overflow.
    if (static_cast<long long>(highest) - lowest < 4096) {
        table.assign(static_cast<std::size_t>(static_cast<long long>(highest) - lowest + 1), -1);
        for (const auto& [key, position] : positions)
            table[static_cast<std::size_t>(static_cast<long long>(key) - lowest)] =
                static_cast<std::ptrdiff_t>(position);
    }
    // Gives -1 for a key without a slot, such as a type that was not selected; the caller then
    // leaves that marker uncounted.
    auto positionOf = [&](int key) -> std::ptrdiff_t {
        if (!table.empty())
            return key < lowest || key > highest
                       ? -1
                       : table[static_cast<std::size_t>(static_cast<long long>(key) - lowest)];
        const auto found = positions.find(key);
        return found == positions.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
    };
    std::vector<double> counts(length, 0.0);
    double count = 0;
    double sum = 0;
    int scored = 0;
    // The cached events in place, with the times read when they were cached.
    for (std::size_t i = first; i < last; ++i) {
        CComQIPtr<ITavexEventMarker> marker(cached->At(i));
        LONGLONG time = 0;
        if (!marker || !cached->TimeAt(i, time) || !segments.Contains(time) || !MatchesFilter(marker))
            continue;
        if (m_nSubKind == 0) {
            count += 1;
        } else if (m_nSubKind == 1) {
            int score = 0;
            // Markers without a score count neither in the sum nor in the divisor, so scores 2, 4
            // and "not set" average to 3.
            if (SUCCEEDED(marker->GetScore(&score)) && score != kNoScore) {
                sum += score;
                ++scored;
            }
        } else {
            int key = 0;
            const HRESULT hr = IsScoreDistribution() ? marker->GetScore(&key) : marker->GetMarkerType(&key);
            if (SUCCEEDED(hr)) {
                const std::ptrdiff_t position = positionOf(key);
                if (position >= 0)
                    counts[static_cast<std::size_t>(position)] += 1;
            }
        }
    }
    if (m_nSubKind == 0)
        return SetNumber(value, count);
    // With no scored marker there is no average; a missing value avoids the division by zero.
    if (m_nSubKind == 1)
        return SetNumber(value, scored ? sum / scored : kAnalysisMissingValue);
    // The percent sub-kinds hand over raw counts too; Run marks their result as percent.
    return SetVectorValue(value, counts);
}

bool CTavexAnalysisMarker::BuildValueLabels(std::vector<CString>& labels) const
{
    labels.clear();
    ITavexHostProject* project = Project();
    if (IsScoreDistribution()) {
        // This label belongs to slot 0, so it comes first when scores are unrestricted or "not
        // set" was chosen.
        if (m_bAllMarkers || m_bScoreNotSet || !(m_nFilterFlags & kFilterScores))
            labels.push_back(LoadText(IDS_MARKER_SCORE_NOT_SET, 0));
        std::vector<LONGLONG> values;
        if (RestrictsBy(kFilterScores))
            values.assign(m_arrScores.begin(), m_arrScores.end());
        else if (!GetScale(project, values))
            values.clear();
        for (LONGLONG score : values) {
            CString label;
            // The label for "no score" has already been added above, so its value is passed over
            // here.
            if (score != kNoScore && GetScoreLabel(project, static_cast<int>(score), label))
                labels.push_back(label);
        }
    } else {
        const bool every = !RestrictsBy(kFilterTypes);
        for (int type = 0; type < kMarkerTypeCount; ++type) {
            if (!every && !(m_nTypeMask & (1u << type)))
                continue;
            CComBSTR name;
            if (SUCCEEDED(project->GetMarkerStrings(kEnglishLocale, type, &name, nullptr)) && name.Length() > 0)
                labels.push_back(name.ToCString());
            else
                labels.push_back(LoadText(IDS_MARKER_UNKNOWN_TYPE, 0));
        }
    }
    return true;
}

STDMETHODIMP CTavexAnalysisMarker::Run(ITavexAnalysisResult** ppResult)
{
    if (!ppResult)
        return E_POINTER;
    // Has to come before RunFrame: the score filter, the slots and the value labels all read
    // m_arrScores.
    if (!ResolveScoreLabels())
        return E_FAIL;
    CTavexAnalysisResult* result = nullptr;
    const HRESULT hr = RunFrame(&result);
    if (FAILED(hr))
        return hr;
    if (IsScoreDistribution() || IsTypeDistribution()) {
        result->SetResultType(ITavexAnalysisResult::Vector);
        result->SetPercent(m_nSubKind == 3 || m_nSubKind == 5);
        try {
            std::vector<CString> labels;
            if (!BuildValueLabels(labels) || !result->SetValueLabels(labels)) {
                // Until HandOut the result is held here, so both failure paths release it.
                result->Release();
                return E_OUTOFMEMORY;
            }
        } catch (const std::bad_alloc&) {
            result->Release();
            return E_OUTOFMEMORY;
        }
    }
    return HandOut(result, ppResult);
}
