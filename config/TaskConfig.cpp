/*
 * Converts the tasks of a study to and from XML and hands out or repairs their TaskIDs.
 * CTaskDefinitionConfig stores CTaskConfig copies by value and leaves the XML of an item to them.
 * Add takes a fresh ID from ComputeNextTaskId, which rescans the list instead of counting up.
 * Reading replaces the whole list and ends in FixDuplicateIds, because a document can carry one
 * TaskID twice.
 */
#include <config/TaskConfig.h>

#include <config/ConfigText_p.h>
#include <resources/manager/config_ids.h>

#include <unordered_map>

using namespace tavex::config;

// ---- CTaskConfig ----

bool CTaskConfig::SetName(LPCWSTR text)
{
    if (!text)
        return false;
    m_strName = text;
    return true;
}

bool CTaskConfig::SetDescription(LPCWSTR text)
{
    if (!text)
        return false;
    m_strDescription = text;
    return true;
}

bool CTaskConfig::WriteXml(QVXXmlString& doc) const
{
    doc.OpenElement(u"Item");
    bool ok = doc.AddElement(u"TaskID", 4, m_nTaskID);
    // The call stands left of && so that a failed element does not keep the later ones from being
    // written; ok only remembers the failure.
    ok = doc.AddElement(u"OptimumTime", 2, m_nOptimumTime) && ok;
    ok = doc.AddElement(u"ChanceOfError", 2, m_nChanceOfError) && ok;
    ok = doc.AddElement(u"Name", 1, HtmlEscaped(m_strName)) && ok;
    ok = doc.AddElement(u"Description", 1, HtmlEscaped(m_strDescription)) && ok;
    ok = doc.AddElement(u"Instructions", 1, HtmlEscaped(m_strInstructions)) && ok;
    ok = doc.AddElement(u"Color", 9, m_crColor) && ok;
    doc.CloseElement(u"Item");
    return ok;
}

bool CTaskConfig::ReadXml(QVXXmlString& doc, bool find)
{
    QVXXmlString found;
    if (find && !FindChild(doc, u"Item", found))
        return false;
    QVXXmlString& item = find ? found : doc;
    // No read is skipped after a failed one. An item that lacks only Color sums to 6 and gives
    // false, although the fields before it may already have changed.
    int read = 0;
    read += ReadNumber(item, u"TaskID", m_nTaskID, 4);
    read += ReadNumber(item, u"OptimumTime", m_nOptimumTime, 2);
    read += ReadNumber(item, u"ChanceOfError", m_nChanceOfError, 2);
    read += ReadHtmlText(item, u"Name", m_strName);
    read += ReadHtmlText(item, u"Description", m_strDescription);
    read += ReadHtmlText(item, u"Instructions", m_strInstructions);
    read += ReadNumber(item, u"Color", m_crColor, 9);
    return read == 7;
}

// ---- CTaskDefinitionConfig ----

void CTaskDefinitionConfig::Clear()
{
    m_tasks.RemoveAll();
    m_nNextTaskID = 0;
}

LONG CTaskDefinitionConfig::ComputeNextTaskId()
{
    if (m_tasks.IsEmpty()) {
        m_nNextTaskID = 0;
        return m_nNextTaskID;
    }
    // Starting from the first task rather than from 0 keeps negative IDs correct: a single task
    // with the default -1 gives 0.
    LONG largest = m_tasks[0].m_nTaskID;
    for (INT_PTR i = 1; i < m_tasks.GetSize(); ++i)
        largest = std::max(largest, m_tasks[i].m_nTaskID);
    m_nNextTaskID = largest + 1;
    return m_nNextTaskID;
}

void CTaskDefinitionConfig::Add(const CTaskConfig& task, bool assignId)
{
    CTaskConfig copy(task);
    if (assignId)
        copy.m_nTaskID = ComputeNextTaskId();
    m_tasks.Add(copy);
}

bool CTaskDefinitionConfig::FixDuplicateIds()
{
    // Repeatedly take the earliest task j that has a later duplicate, and
    // move the earliest such later task to j's TaskID plus one.
    for (;;) {
        // last maps a TaskID to its highest index, so a task at a lower index has a later
        // duplicate. It is rebuilt on every pass because a move can cause a new clash: 3, 3, 4
        // becomes 3, 4, 4 and then 3, 4, 5.
        std::unordered_map<LONG, INT_PTR> last;
        for (INT_PTR i = 0; i < m_tasks.GetSize(); ++i)
            last[m_tasks[i].m_nTaskID] = i;
        INT_PTR j = 0;
        while (j < m_tasks.GetSize() && last[m_tasks[j].m_nTaskID] == j)
            ++j;
        if (j == m_tasks.GetSize())
            break;
        const LONG id = m_tasks[j].m_nTaskID;
        INT_PTR k = j + 1;
        // This needs no bounds check, since last has shown that a later task with this id exists.
        while (m_tasks[k].m_nTaskID != id)
            ++k;
        m_tasks[k].m_nTaskID = static_cast<LONG>(static_cast<DWORD>(id) + 1);
    }
    ComputeNextTaskId();
    return true;
}

void CTaskDefinitionConfig::SetDefaultTasks()
{
    Clear();
    const CString prefix = ResourceText(IDS_TASK_NAME_PREFIX);
    const CString description = ResourceText(IDS_TASK_DEFAULT_DESCRIPTION);
    for (int n = 1; n <= 20; ++n) {
        CTaskConfig task(m_pOwner);
        CString name;
        name.Format(u"%s %d", prefix.GetString(), n);
        task.SetName(name);
        task.SetDescription(description);
        Add(task, true);
    }
}

// The pointer refers into m_tasks, so adding to or clearing the list can invalidate it.
const CTaskConfig* CTaskDefinitionConfig::Find(LONG taskId) const
{
    for (INT_PTR i = 0; i < m_tasks.GetSize(); ++i) {
        if (m_tasks[i].m_nTaskID == taskId)
            return &m_tasks[i];
    }
    return nullptr;
}

bool CTaskDefinitionConfig::WriteXml(QVXXmlString& doc) const
{
    doc.OpenElement(u"TaskDefinitionConfig");
    doc.AddElement(u"Count", 2, static_cast<int>(m_tasks.GetSize()));
    for (INT_PTR i = 0; i < m_tasks.GetSize(); ++i)
        m_tasks[i].WriteXml(doc);
    doc.CloseElement(u"TaskDefinitionConfig");
    return true;
}

bool CTaskDefinitionConfig::ReadXml(QVXXmlString& doc)
{
    // Clearing comes before the search, so a document without the element leaves an empty list,
    // not the old one.
    Clear();
    QVXXmlString list;
    if (!FindChild(doc, u"TaskDefinitionConfig", list))
        return false;
    int count = 0;
    ReadNumber(list, u"Count", count, 2);
    bool complete = true;
    int cursor = 0;
    for (int i = 0; i < count; ++i) {
        QVXXmlString item;
        // cursor carries the position from one Item to the next. Count is an upper limit: with
        // Count 3 and two Items the third search fails, the readable ones stay and the result is
        // false.
        if (!list.FindElement(u"Item", item, cursor)) {
            complete = false;
            break;
        }
        CTaskConfig task(m_pOwner);
        if (task.ReadXml(item, false))
            m_tasks.Add(task);
        else
            complete = false;
    }
    FixDuplicateIds();
    return complete;
}
