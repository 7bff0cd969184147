// A saved timeline loaded from its text: written to a temporary file, read
// into the editing model, its media checked, its groups found again. A
// refused relocation leaves no half-loaded groups behind.
#include <timeline/QVXDSTimeline.h>

#include <utility/PathUtils.h>

#include <platform/com/ComRuntime.h>
#include <platform/win/AppFolders.h>
#include <platform/win/FileSystem.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

// An "&" that starts an entity is kept; any other becomes "&amp;".
QString EscapeBareAmpersands(const QString& text)
{
    static const QRegularExpression entity(QStringLiteral("^&(?:[A-Za-z_][A-Za-z0-9._-]*|#[0-9]+|#x[0-9A-Fa-f]+);"));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && !entity.match(QStringView(text).mid(i, 40)).hasMatch()) {
            out += QStringLiteral("&amp;");
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

HRESULT QVXDSTimeline::ReadTimelineFromXML(const CString& xml, BOOL ask)
{
    CComPtr<IXml2Dex> reader;
    if (FAILED(CoCreateInstance(CLSID_Xml2Dex, nullptr, CLSCTX_ALL, IID_OF(IXml2Dex),
                                reinterpret_cast<void**>(&reader)))) {
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_Xml2Dex in ReadTimelineFromXML()");
        return E_FAIL;
    }
    CString folder = CString(tavex::TempFolder());
    AddTrailingBackslash(folder);
    CString name;
    if (!CreateUniqueName(folder, u"VelProj", u"xtl", name, FALSE))
        return E_FAIL;
    QFile file(name.qt());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return E_FAIL;
    const QString text = EscapeBareAmpersands(xml.qt());
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written) {
        QFile::remove(name.qt());
        return E_FAIL;
    }
    if (m_pTimeline)
        m_pTimeline->ClearAllGroups();
    m_nVideoPin = m_nAudioPin = -1;
    DeleteTransitionRecords();
    m_arrTransitions.RemoveAll();
    CComBSTR path(name);
    const HRESULT read = reader->ReadXMLFile(m_pTimeline, path);
    // The text's file is ours alone, read or not.
    QFile::remove(name.qt());
    if (FAILED(read)) {
        TIMELINE_REPORT("ReadXMLFile() failed in ReadTimelineFromXMLFile()");
        return E_FAIL;
    }
    if (ValidateTimelineSources(ask) != S_OK) {
        // Nothing half-loaded stays: the caller sees an empty timeline.
        m_pTimeline->ClearAllGroups();
        m_nVideoPin = m_nAudioPin = -1;
        return E_ABORT;
    }
    AttachTimeline(m_pTimeline);
    const int c = m_nAudioCompCount;
    m_nAudioCompNum = c;
    m_nAudioMixCompNum = c + 1;
    m_nAudioThreeCompNum = c + 2;
    m_nAudioCompCount = c + 3;
    m_nCurAudioComp = 0;
    UpdateVideoGroupFormat(FALSE);
    UpdateAudioGroupFormat(FALSE);
    UpdateFilterGraph(FALSE, FALSE);
    return read;
}
