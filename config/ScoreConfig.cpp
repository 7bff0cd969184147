/*
 * Keeps an ordered list of score names and a zero- or one-based flag; a name's position plus that
 * flag gives its score value. The two derived kinds supply their default names and their wrapper
 * element, and share the list handling and the XML reading and writing of the base.
 */
#include <config/ScoreConfig.h>

#include <config/ConfigText_p.h>
#include <resources/manager/config_ids.h>

using namespace tavex::config;

CScoreConfigBase::~CScoreConfigBase() = default;

// The base alone has no wrapper element.
bool CScoreConfigBase::ReadXml(QVXXmlString&)
{
    return false;
}

bool CScoreConfigBase::WriteXml(QVXXmlString&)
{
    return false;
}

bool CScoreConfigBase::AddScoreName(LPCWSTR text)
{
    // An empty or repeated name is refused, so the list and its numbering stay unchanged.
    if (!text || !*text)
        return false;
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i) {
        if (m_names[i] == text)
            return false;
    }
    m_names.Add(text);
    return true;
}

bool CScoreConfigBase::GetScoreName(int score, CString& text) const
{
    // With the one-based flag, score 1 is index 0 and score 0 becomes -1, which is refused;
    // without it, score 0 is index 0.
    const INT_PTR index = m_oneBased ? static_cast<INT_PTR>(score) - 1 : score;
    if (index < 0 || index >= m_names.GetSize()) {
        text.Empty();
        return false;
    }
    text = m_names[index];
    return true;
}

INT_PTR CScoreConfigBase::GetScoreNames(CStringArray& names) const
{
    names.Copy(m_names);
    return names.GetSize();
}

bool CScoreConfigBase::SameScale(const CScoreConfigBase& other) const
{
    if ((m_oneBased != 0) != (other.m_oneBased != 0) || m_names.GetSize() != other.m_names.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i) {
        if (m_names[i].CompareNoCase(other.m_names[i]) != 0)
            return false;
    }
    return true;
}

void CScoreConfigBase::SetDefaultNames(const UINT (&ids)[3])
{
    // Clearing comes first because AddScoreName appends and refuses names already present.
    m_names.RemoveAll();
    for (UINT id : ids)
        AddScoreName(ResourceText(id));
    m_oneBased = 0;
}

bool CScoreConfigBase::WriteWrapped(QVXXmlString& doc, LPCWSTR wrapper)
{
    doc.OpenElement(wrapper);
    doc.OpenElement(u"ScoreConfig");
    // The count goes before the names because the reader loops by it. Each call stands left of "&&
    // ok" so that it runs even after an earlier failure.
    bool ok = doc.AddElement(u"ScoreCount", 2, static_cast<int>(m_names.GetSize()));
    ok = doc.AddElement(u"ScoreOneBased", 2, m_oneBased) && ok;
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i)
        ok = doc.AddElement(u"ScoreName", 1, HtmlEscaped(m_names[i])) && ok;
    doc.CloseElement(u"ScoreConfig");
    doc.CloseElement(wrapper);
    return ok;
}

bool CScoreConfigBase::ReadWrapped(QVXXmlString& doc, LPCWSTR wrapper)
{
    // The old names go before the search, so a missing element leaves the scale without names.
    m_names.RemoveAll();
    QVXXmlString outer;
    QVXXmlString scale;
    if (!FindChild(doc, wrapper, outer) || !FindChild(outer, u"ScoreConfig", scale))
        return false;
    int count = 0;
    const bool haveCount = ReadNumber(scale, u"ScoreCount", count, 2);
    int oneBased = 0;
    const bool haveFlag = ReadNumber(scale, u"ScoreOneBased", oneBased, 2);
    m_oneBased = haveFlag && oneBased != 0 ? 1 : 0;
    bool allNames = true;
    int cursor = 0;
    for (int i = 0; i < count; ++i) {
        CString name;
        if (!FindHtmlText(scale, u"ScoreName", name, cursor)) {
            allNames = false;
            break;
        }
        // Added directly, not through AddScoreName: a repeated name keeps its place, and later
        // names keep their score values.
        m_names.Add(name);
    }
    return haveCount && haveFlag && allNames;
}

void CTaskScoreConfig::SetDefaults()
{
    // The order sets the values: the first name is score 0, the last score 2.
    SetDefaultNames({IDS_TASK_SCORE_EASE, IDS_TASK_SCORE_DIFFICULTY, IDS_TASK_SCORE_FAILED});
}

void CMarkerScoreConfig::SetDefaults()
{
    SetDefaultNames({IDS_MARKER_SCORE_SEVERE, IDS_MARKER_SCORE_MEDIUM, IDS_MARKER_SCORE_MINOR});
}
