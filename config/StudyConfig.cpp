/*
 * Holds a whole study definition by value and answers questions about its tasks, markers and
 * scores by combining those parts. Reading starts from the defaults, overlays what the document
 * has and reports the parts found as bits; comparing two definitions reports matching parts with
 * the same bits. The parts carry a pointer to their owner, so code that copies a part from another
 * definition has to point it back here.
 */
#include <config/StudyConfig.h>

#include <config/ConfigText_p.h>
#include <resources/manager/config_ids.h>

using namespace tavex::config;

CStudyConfig::CStudyConfig() : m_taskScores(this), m_tasks(this), m_markerScores(this), m_survey(this)
{
    Reset();
}

CStudyConfig::CStudyConfig(const CStudyConfig& other)
    : m_guid(other.m_guid), m_strName(other.m_strName), m_strDescription(other.m_strDescription),
      m_taskScores(other.m_taskScores), m_tasks(other.m_tasks), m_markerScores(other.m_markerScores),
      m_markers(other.m_markers), m_survey(other.m_survey), m_bModified(other.m_bModified)
{
    // The member copies still carry the other definition's address, which would dangle once that
    // definition is destroyed.
    PointPartsHere();
}

CStudyConfig& CStudyConfig::operator=(const CStudyConfig& other)
{
    if (this != &other) {
        m_guid = other.m_guid;
        m_strName = other.m_strName;
        m_strDescription = other.m_strDescription;
        m_taskScores = other.m_taskScores;
        m_tasks = other.m_tasks;
        m_markerScores = other.m_markerScores;
        m_markers = other.m_markers;
        m_survey = other.m_survey;
        m_bModified = other.m_bModified;
        PointPartsHere();
    }
    return *this;
}

CStudyConfig::~CStudyConfig() = default;

// Parts copied from another definition keep pointing at the one that holds them.
void CStudyConfig::PointPartsHere()
{
    m_taskScores.m_pOwner = this;
    m_tasks.m_pOwner = this;
    // Each task has an owner pointer of its own besides the one of the list that holds it.
    for (INT_PTR i = 0; i < m_tasks.GetCount(); ++i)
        m_tasks.GetAt(i).m_pOwner = this;
    m_markerScores.m_pOwner = this;
    m_survey.m_pOwner = this;
}

// Puts every part back to its default and clears the modified mark, so a caller that wants the
// mark set must do so afterwards, as ReadXml does through NewStudyGUID.
void CStudyConfig::Reset()
{
    m_guid = kDefaultStudyGuid;
    m_strName = ResourceText(IDS_STUDY_DEFAULT_NAME);
    m_strDescription = ResourceText(IDS_STUDY_DEFAULT_DESCRIPTION);
    m_taskScores.SetDefaults();
    m_tasks.SetDefaultTasks();
    m_markerScores.SetDefaults();
    m_markers.SetDefaults();
    m_survey.Clear();
    m_bModified = 0;
}

void CStudyConfig::NewStudyGUID()
{
    CoCreateGuid(&m_guid);
    m_bModified = 1;
}

bool CStudyConfig::SetSurveyConfig(const CSurveyConfig& survey)
{
    m_survey = survey;
    // The assignment above also copied the source's owner pointer.
    m_survey.m_pOwner = this;
    return true;
}

bool CStudyConfig::SetMarkerMap(const CMarkerMap& markers)
{
    return m_markers.Copy(markers);
}

bool CStudyConfig::SetTaskDefinitions(const CStudyConfig& other)
{
    m_taskScores = other.m_taskScores;
    m_tasks = other.m_tasks;
    // Repoints the task scale, the task list and every single task; the parts not copied already
    // point here.
    PointPartsHere();
    return true;
}

bool CStudyConfig::SetMarkerDefinitions(const CStudyConfig& other)
{
    m_markerScores = other.m_markerScores;
    m_markerScores.m_pOwner = this;
    // Passes on the result of Copy, which is false when every marker was copied, as in
    // SetMarkerMap.
    return m_markers.Copy(other.m_markers);
}

// Gives the first and last valid score of a scale. Three names give 0 to 2, or 1 to 3 when
// one-based. A scale without names gives a last score below the first, so a loop from first to
// last does not run. The result is true in every case, which lets callers chain it after their own
// check.
bool CStudyConfig::ScoreRange(const CScoreConfigBase& scale, int& first, int& last)
{
    const int oneBased = scale.IsOneBased() ? 1 : 0;
    first = oneBased;
    last = static_cast<int>(scale.GetScoreCount()) - 1 + oneBased;
    return true;
}

bool CStudyConfig::GetMarkerScoreRange(DWORD type, int& first, int& last) const
{
    // All marker types share one scale, so the type is only checked for its range. For a type
    // outside it, first and last are not set.
    return type < kMarkerTypeCount && ScoreRange(m_markerScores, first, last);
}

bool CStudyConfig::GetMarkerScoreName(DWORD type, int score, CString& text) const
{
    return type < kMarkerTypeCount && m_markerScores.GetScoreName(score, text);
}

bool CStudyConfig::GetTaskIds(CArray<LONG, LONG>& ids) const
{
    try {
        ids.RemoveAll();
        for (INT_PTR i = 0; i < m_tasks.GetCount(); ++i)
            ids.Add(m_tasks.GetAt(i).m_nTaskID);
    } catch (CMemoryException* e) {
        // The exception is thrown by pointer and has to be released with Delete. The array may
        // hold part of the ids when false is returned.
        e->Delete();
        return false;
    }
    return true;
}

bool CStudyConfig::GetTaskName(LONG taskId, CString& text) const
{
    const CTaskConfig* task = m_tasks.Find(taskId);
    // An unknown id leaves the caller's text as it was, unlike a score outside the scale, for
    // which GetScoreName empties it.
    if (!task)
        return false;
    text = task->m_strName;
    return true;
}

bool CStudyConfig::GetTaskDescription(LONG taskId, CString& text) const
{
    const CTaskConfig* task = m_tasks.Find(taskId);
    if (!task)
        return false;
    text = task->m_strDescription;
    return true;
}

bool CStudyConfig::GetTaskColor(LONG taskId, COLORREF& color) const
{
    const CTaskConfig* task = m_tasks.Find(taskId);
    if (!task)
        return false;
    color = task->m_crColor;
    return true;
}

bool CStudyConfig::GetTaskScoreRange(LONG taskId, int& first, int& last) const
{
    return m_tasks.Find(taskId) && ScoreRange(m_taskScores, first, last);
}

bool CStudyConfig::GetTaskScoreName(LONG taskId, int score, CString& text) const
{
    // The id only has to exist; the name comes from the one scale that all tasks share.
    return m_tasks.Find(taskId) && m_taskScores.GetScoreName(score, text);
}

bool CStudyConfig::WriteXml(QVXXmlString& doc, bool clearModified)
{
    doc.OpenElement(u"StudyConfig");
    doc.AddGuid(u"StudyGUID", m_guid);
    doc.AddElement(u"StudyName", 1, HtmlEscaped(m_strName));
    doc.AddElement(u"StudyDesc", 1, HtmlEscaped(m_strDescription));
    // Each part is written even after another failed, because the call stands left of "&& ok". The
    // markers report success as 0, the other parts as true.
    bool ok = m_taskScores.WriteXml(doc);
    ok = m_tasks.WriteXml(doc) && ok;
    ok = m_markerScores.WriteXml(doc) && ok;
    ok = m_markers.WriteXml(doc) == 0 && ok;
    ok = m_survey.WriteXml(doc) && ok;
    doc.CloseElement(u"StudyConfig");
    // After a failed write the mark stays, so the definition still counts as modified.
    if (ok && clearModified)
        m_bModified = 0;
    return ok;
}

UINT CStudyConfig::ReadXml(QVXXmlString& doc)
{
    // Parts missing from the document can fall back on these defaults. This also empties the
    // survey's answers, to which the survey reader appends.
    Reset();
    QVXXmlString study;
    if (!FindChild(doc, u"StudyConfig", study)) {
        // Older documents keep only a marker list, inside the session settings.
        if (m_markers.ReadXml(doc) != 0) {
            // Restores the default list after the failed read; with 0 returned, the definition
            // keeps its default GUID and is not marked modified.
            m_markers.SetDefaults();
            return 0;
        }
        m_strName = ResourceText(IDS_STUDY_UNNAMED);
        NewStudyGUID();
        return StudyPartMarkers;
    }

    UINT found = 0;
    int cursor = 0;
    if (study.ReadGuid(u"StudyGUID", m_guid, cursor))
        found |= StudyPartGuid;
    if (ReadHtmlText(study, u"StudyName", m_strName))
        found |= StudyPartName;
    if (ReadHtmlText(study, u"StudyDesc", m_strDescription))
        found |= StudyPartDescription;
    const bool taskScores = m_taskScores.ReadXml(study);
    // The task list stands first so that it is read even when the scale failed. The bit needs
    // both, but whatever was read stays.
    if (m_tasks.ReadXml(study) && taskScores)
        found |= StudyPartTasks;
    const bool markerScores = m_markerScores.ReadXml(study);
    // When the study element has no readable marker list, the enclosing document is tried, where
    // older files keep it.
    const bool markers = m_markers.ReadXml(study) == 0 || m_markers.ReadXml(doc) == 0;
    if (markerScores && markers)
        found |= StudyPartMarkers;
    if (m_survey.ReadXml(study))
        found |= StudyPartSurvey;
    // A definition with some content but no GUID gets a fresh one instead of sharing the default,
    // and is marked modified. The GUID bit stays off, so name and tasks alone return 0x42.
    if (found != 0 && !(found & StudyPartGuid))
        NewStudyGUID();
    return found;
}

UINT CStudyConfig::CompareWith(const CStudyConfig& other) const
{
    // This bit is set in every result, so the result is never 0. With all other bits it adds up to
    // kStudyFullMatch: 0x10 + 0x01 + 0x40 + 0x80 + 0x04 + 0x02 + 0x08 = 0xDF.
    UINT match = StudyPartAlways;
    if (m_guid == other.m_guid)
        match |= StudyPartGuid;
    if (m_strName.CompareNoCase(other.m_strName) == 0)
        match |= StudyPartName;
    if (m_strDescription.CompareNoCase(other.m_strDescription) == 0)
        match |= StudyPartDescription;

    bool markers = m_markerScores.SameScale(other.m_markerScores);
    for (DWORD type = 0; markers && type < kMarkerTypeCount; ++type) {
        CString mine;
        CString theirs;
        const bool haveMine = m_markers.GetDefinition(type, mine);
        const bool haveTheirs = other.m_markers.GetDefinition(type, theirs);
        // A type without a definition on both sides matches; one defined on a single side does
        // not.
        markers = haveMine == haveTheirs && (!haveMine || mine.CompareNoCase(theirs) == 0);
    }
    if (markers)
        match |= StudyPartMarkers;

    bool tasks = m_taskScores.SameScale(other.m_taskScores);
    // Only the other side's tasks are looked up, so the result depends on direction: tasks 1 and 2
    // here match a definition with task 1 alone, but not the other way round. Tasks are paired by
    // id and compared by description.
    for (INT_PTR i = 0; tasks && i < other.m_tasks.GetCount(); ++i) {
        const CTaskConfig& theirs = other.m_tasks.GetAt(i);
        const CTaskConfig* mine = m_tasks.Find(theirs.m_nTaskID);
        tasks = mine && mine->m_strDescription.CompareNoCase(theirs.m_strDescription) == 0;
    }
    if (tasks)
        match |= StudyPartTasks;

    // Survey texts are compared case-sensitively, unlike the name, description, marker and task
    // texts above. Answers do not count.
    if (m_survey.Equals(other.m_survey))
        match |= StudyPartSurvey;
    return match;
}
