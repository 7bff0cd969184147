#include <search/ScopeParams.h>

#include <search/SearchHost.h>
#include <search/params/StoredValues.h>

#include <interfaces/HostServices.h>
#include <resources/manager/search_ids.h>

#include <platform/com/ComVariant.h>
#include <platform/win/MessageBox.h>
#include <platform/win/StringTable.h>

using namespace tavex::search;

namespace {

CString Word(UINT id)
{
    const LPCWSTR text = FindStringResource(id);
    return text ? CString(text) : CString();
}

void AddLink(CString& out, UINT id, bool markup)
{
    if (markup)
        out += u"#h";
    out += Word(id);
    if (markup)
        out += u"#h";
}

bool Refuse(bool showMessage, UINT id)
{
    if (showMessage)
        AfxMessageBox(Word(id), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

LONG Milliseconds(LONGLONG ticks)
{
    return static_cast<LONG>(ticks / 10000);
}

CQueryParamApp::SetupDialog& InstalledDialog()
{
    static CQueryParamApp::SetupDialog dialog;
    return dialog;
}

} // namespace

// ---- time scope ----

CQueryParamTime::CQueryParamTime() : CQueryParamBase(kQueryTypeTime)
{
    m_active = true;
}

bool CQueryParamTime::Describe(CString& out, bool markup, bool append) const
{
    if (append)
        out += u' ';
    else
        out.Empty();
    const auto recording = FindRecording(m_recordingId);
    if (!recording)
        return false;
    out += recording->GetName() + u": ";
    if (markup)
        out += u"#h";
    if (m_scope == kEntireRecording)
        out += Word(IDS_SEARCH_ENTIRE_RECORDING);
    else if (m_scope == kSelection)
        out += Word(IDS_SEARCH_SELECTION);
    else if (m_scope == kTask)
        out += m_taskName;
    if (markup)
        out += u"#h";
    return true;
}

int CQueryParamTime::ShowSetupDialog(const GUID&, QWidget*)
{
    return 2;
}

void CQueryParamTime::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_active = true;
    m_scope = kEntireRecording;
    m_taskName.Empty();
    m_taskId = -1;
}

void CQueryParamTime::SetAllowAll(bool allowAll)
{
    if (!allowAll)
        return;
    m_scope = kEntireRecording;
    m_allowAll = true;
}

bool CQueryParamTime::Validate(bool showMessage) const
{
    std::vector<LONG> starts, ends;
    if (!GetTimeRanges(starts, ends) || starts.size() != ends.size())
        return Refuse(showMessage, IDS_SEARCH_START_AFTER_END);
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (ends[i] < starts[i])
            return Refuse(showMessage, IDS_SEARCH_START_AFTER_END);
    return true;
}

bool CQueryParamTime::LoadFromArchive(CArchive&)
{
    return true;
}

bool CQueryParamTime::LoadFromRegistry(HKEY)
{
    return true;
}

bool CQueryParamTime::SaveToArchive(CArchive&) const
{
    return true;
}

bool CQueryParamTime::SaveToRegistry(HKEY) const
{
    return true;
}

bool CQueryParamTime::operator==(const CQueryParamTime& other) const
{
    return CQueryParamBase::operator==(other) && m_scope == other.m_scope && m_taskName == other.m_taskName &&
           m_taskId == other.m_taskId;
}

void CQueryParamTime::SetTask(int taskId, const CString& name)
{
    m_scope = kTask;
    m_taskId = taskId;
    m_taskName = name;
}

bool CQueryParamTime::GetTimeRanges(std::vector<LONG>& starts, std::vector<LONG>& ends) const
{
    starts.clear();
    ends.clear();
    bool ok = false;
    if (m_scope == kEntireRecording) {
        if (const auto recording = FindRecording(m_recordingId)) {
            starts.push_back(0);
            ends.push_back(Milliseconds(recording->GetDuration()));
            ok = true;
        }
    } else if (m_scope == kSelection) {
        const ProjectHostServices& host = GetProjectHost();
        if (host.shell && host.shell->MainWindowExists() && host.searchView) {
            LONGLONG start = 0, end = 0;
            host.searchView->GetPlayerSelection(&start, &end);
            starts.push_back(Milliseconds(start));
            ends.push_back(Milliseconds(end));
            ok = true;
        }
    } else if (m_scope == kTask) {
        ok = TaskRanges(starts, ends);
    }
    if (!ok) {
        starts.clear();
        ends.clear();
    }
    return ok;
}

bool CQueryParamTime::TaskRanges(std::vector<LONG>& starts, std::vector<LONG>& ends) const
{
    const auto recording = FindRecording(m_recordingId);
    if (!recording)
        return false;
    CComPtr<ITavexEventTask> task;
    if (!recording->FindTask(m_taskId, &task) || !task)
        return false;
    int count = 0;
    if (FAILED(task->GetSegmentCount(&count)))
        return false;
    // A segment of another type fails the whole result, but the others are
    // still read, as the readers expect of their callers.
    bool ok = true;
    for (int i = 1; i <= count; ++i) {
        CComVariant start, end;
        if (FAILED(task->GetSegmentTimes(i, &start, &end)) || start.vt != VT_I8 || end.vt != VT_I8) {
            ok = false;
            continue;
        }
        starts.push_back(Milliseconds(start.llVal));
        ends.push_back(Milliseconds(end.llVal));
    }
    return ok;
}

// ---- application scope ----

CQueryParamApp::CQueryParamApp() : CQueryParamBase(kQueryTypeApp)
{
    m_active = true;
}

bool CQueryParamApp::Describe(CString& out, bool markup, bool append) const
{
    if (append) {
        out += u' ';
    } else {
        out.Empty();
        if (markup)
            out += Word(IDS_SEARCH_IN);
    }
    if (IsAllowAll()) {
        out += u' ' + Word(IDS_SEARCH_ALL) + u' ';
        AddLink(out, IDS_SEARCH_APPLICATIONS, markup);
        std::size_t count = m_names.size();
        if (const auto recording = FindRecording(m_recordingId))
            count = recording->GetApplicationNames().size();
        out.AppendFormat(u" (%u) ", static_cast<unsigned>(count));
        out += Word(IDS_SEARCH_RUNNING_DURING_RECORD);
        return true;
    }
    out += u' ' + Word(IDS_SEARCH_SPECIFIC) + u' ';
    AddLink(out, IDS_SEARCH_APPLICATIONS, markup);
    if (m_names.size() >= 2)
        out.AppendFormat(u" (%u)", static_cast<unsigned>(m_names.size()));
    else if (m_names.size() == 1)
        out += u" (" + m_names.front() + u")";
    else if (markup)
        out += u"#hERROR";
    return true;
}

int CQueryParamApp::ShowSetupDialog(const GUID& recording, QWidget* parent)
{
    const SetupDialog& dialog = InstalledDialog();
    if (!dialog)
        return -1;
    CQueryParamApp working(*this);
    const int result = dialog(working, recording, parent);
    if (result == 1)
        *this = working;
    return result;
}

void CQueryParamApp::SetSetupDialog(SetupDialog dialog)
{
    InstalledDialog() = std::move(dialog);
}

void CQueryParamApp::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_active = true;
    m_names.clear();
}

bool CQueryParamApp::Validate(bool showMessage) const
{
    if (IsAllowAll() || !m_names.empty())
        return true;
    return Refuse(showMessage, IDS_SEARCH_SELECT_APPLICATION);
}

bool CQueryParamApp::operator==(const CQueryParamApp& other) const
{
    if (!CQueryParamBase::operator==(other) || m_names.size() != other.m_names.size())
        return false;
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].CompareNoCase(other.m_names[i]) != 0)
            return false;
    return true;
}

bool CQueryParamApp::SaveToRegistry(HKEY key) const
{
    if (!CQueryParamBase::SaveToRegistry(key))
        return false;
    CRegKey names;
    if (names.Create(key, u"AppNames", nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return false;
    if (!WriteRegDword(names, u"AppCount", static_cast<DWORD>(m_names.size())))
        return false;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        CString name;
        name.Format(u"AppName%d", static_cast<int>(i));
        if (!WriteRegText(names, name, m_names[i]))
            return false;
    }
    return true;
}

bool CQueryParamApp::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    if (!OpenAndLoadBase(queryData, own))
        return false;
    CRegKey names;
    DWORD count = 0;
    if (names.Open(own, u"AppNames", KEY_READ) != ERROR_SUCCESS || !ReadRegDword(names, u"AppCount", &count) ||
        count > kMaxStoredBytes / sizeof(WCHAR))
        return false;
    m_names.clear();
    for (DWORD i = 0; i < count; ++i) {
        CString valueName;
        valueName.Format(u"AppName%d", static_cast<int>(i));
        CString name;
        if (!ReadRegText(names, valueName, true, &name))
            return false;
        // An empty value (a lone terminator) names no application.
        if (!name.IsEmpty())
            m_names.push_back(name);
    }
    return true;
}

bool CQueryParamApp::SaveToArchive(CArchive& ar) const
{
    CQueryParamBase::SaveToArchive(ar);
    ar << CString(u"AppNames") << static_cast<DWORD>(m_names.size());
    for (const CString& name : m_names)
        ar << name;
    return true;
}

bool CQueryParamApp::LoadFromArchive(CArchive& ar)
{
    if (!CQueryParamBase::LoadFromArchive(ar) || !ReadArchiveTag(ar, u"AppNames"))
        return false;
    DWORD count = 0;
    ar >> count;
    if (count > kMaxStoredBytes / sizeof(WCHAR))
        return false;
    std::vector<CString> names;
    for (DWORD i = 0; i < count; ++i) {
        CString name;
        if (!ReadArchiveText(ar, &name))
            return false;
        names.push_back(name);
    }
    m_names = std::move(names);
    return true;
}
