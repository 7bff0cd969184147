#include <config/QVXSorvaSessMetaConfig.h>

#include <config/ConfigText_p.h>

using namespace tavex::config;

namespace {

constexpr char16_t kSection[] = u"SorvaneUserDefConfig";
constexpr DWORD kTopNibble = 0xF0000000;

} // namespace

int QVXSorvaSessMetaConfig::SetField(int index, LPCWSTR name, LPCWSTR text, DWORD firstFlags, DWORD secondFlags)
{
    if (index < 0)
        AfxThrowInvalidArgException();
    if ((firstFlags & ~kTopNibble) || (secondFlags & ~kTopNibble) || index >= kMaxUserFields)
        return 1;
    const CStringArray names(m_names);
    const CStringArray texts(m_texts);
    const CArray<DWORD, DWORD> flags(m_flags);
    try {
        if (index >= m_names.GetSize()) {
            m_names.SetSize(index + 1);
            m_texts.SetSize(index + 1);
            m_flags.SetSize(index + 1);
        }
        m_names[index] = CString(name);
        m_texts[index] = CString(text);
        m_flags[index] = (firstFlags >> 16) | (secondFlags & 0xFFFF0000);
    } catch (CMemoryException* e) {
        e->Delete();
        m_names.Copy(names);
        m_texts.Copy(texts);
        m_flags.Copy(flags);
        return 1;
    }
    return 0;
}

int QVXSorvaSessMetaConfig::GetField(int index, CString& name, CString& text, DWORD* firstFlags,
                                     DWORD* secondFlags) const
{
    if (index < 0)
        AfxThrowInvalidArgException();
    if (index >= m_names.GetSize())
        return 1;
    name = m_names[index];
    text = m_texts[index];
    if (firstFlags)
        *firstFlags = m_flags[index] << 16;
    if (secondFlags)
        *secondFlags = m_flags[index] & 0xFFFF0000;
    return 0;
}

int QVXSorvaSessMetaConfig::WriteSection(QVXXmlString& doc)
{
    QVXXmlString section;
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i) {
        QVXXmlString item;
        if (!item.AddElement(u"Name", 1, Escaped(m_names[i])) || !item.AddElement(u"Value", 1, Escaped(m_texts[i])) ||
            !item.AddElement(u"Edit", 5, m_flags[i]) || !section.AddElement(u"Item", 1, item))
            return 1;
    }
    return StoreSection(doc, kSection, section);
}

int QVXSorvaSessMetaConfig::ReadSection(QVXXmlString& doc, BOOL clear)
{
    if (clear) {
        m_names.RemoveAll();
        m_texts.RemoveAll();
        m_flags.RemoveAll();
    }
    QVXXmlString section;
    if (HasNoRoot(doc) || !FindChild(doc, kSection, section))
        return 1;
    int cursor = 0;
    for (int n = 0;; ++n) {
        QVXXmlString item;
        if (!section.FindElement(u"Item", item, cursor))
            break;
        CString name;
        CString text;
        DWORD edit = 0;
        const bool complete = ReadEscapedText(item, u"Name", name) & ReadEscapedText(item, u"Value", text) &
                              ReadNumber(item, u"Edit", edit, 5);
        if (SetField(n, name, text, edit << 16, edit & 0xFFFF0000) != 0 || !complete)
            break;
    }
    return 0;
}
