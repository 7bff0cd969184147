#include <config/QVXSorvaStudyConfig.h>

#include <config/ConfigText_p.h>

using namespace tavex::config;

UINT QVXSorvaStudyConfig::ReadSection(QVXXmlString& doc, BOOL reset)
{
    if (reset)
        Reset();
    return ReadXml(doc);
}

int QVXSorvaStudyConfig::WriteSection(QVXXmlString& doc, BOOL clearModified, DWORD version)
{
    if (version > 0x1FFFF) {
        QVXXmlString scratch;
        QVXXmlString content;
        if (!WriteXml(scratch, clearModified != FALSE) || !FindChild(scratch, u"StudyConfig", content))
            return 1;
        return StoreSection(doc, u"StudyConfig", content);
    }

    // Older documents keep the marker list first inside the session settings.
    QVXXmlString scratch;
    QVXXmlString content;
    if (m_markers.WriteXml(scratch) != 0 || !FindChild(scratch, u"MarkerList", content))
        return 1;
    int cursor = 0;
    if (doc.ReplaceElementValue(u"MarkerList", content, cursor, 1) == 0 &&
        !doc.InsertElementAfterTag(u"SorvaneSessConfig", u"MarkerList", content) &&
        !doc.InsertElementAfterTag(u"SorvaneConfig", u"MarkerList", content) &&
        !doc.AddElement(u"MarkerList", 1, content))
        return 1;
    EnsureRoot(doc, 0xFFFFFFFF);
    return 0;
}
