/*
 * Holds the state and behaviour the clip kinds share, plus helpers for thumbnails, notes and
 * archived identities. Storing and loading both pass through SerializeHead, which handles the same
 * fields in the same order and leaves the archive where a kind's own data begins. The thumbnail
 * and the recording's name are caches: loading and SetRecordingGUID reset both, and the getters
 * rebuild them on demand through CreateThumbnail and the open project.
 */
#include <presenter/clips/ClipBase.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <utility/WindowHelpers.h>

#include <QPainter>

#include <cstring>

namespace {

constexpr int kThumbnailSize = 200;

// A copy of the text as a new BSTR; false when the copy came out short.
bool CopyToBstr(const CString& text, BSTR* out)
{
    *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    // Null means the allocation failed. An empty text still gives a non-null BSTR of length 0 and
    // counts as a success.
    return *out && SysStringLen(*out) == static_cast<UINT>(text.GetLength());
}

} // namespace

CClipBase::CClipBase() = default;

CClipBase::CClipBase(const CClipBase& other) : IProjectClip(other)
{
    *this = other;
}

CClipBase::~CClipBase() = default;

CClipBase& CClipBase::operator=(const CClipBase& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_folder = other.m_folder;
    m_typeText = other.m_typeText;
    m_studyName = other.m_studyName;
    m_textNote = other.m_textNote;
    m_recordingName = other.m_recordingName;
    m_recording = other.m_recording;
    m_audioNote = other.m_audioNote;
    return *this;
}

void CClipBase::SetName(LPCWSTR name)
{
    m_name = name ? name : u"";
}

void CClipBase::SetFolder(LPCWSTR folder)
{
    m_folder = folder ? folder : u"";
}

bool CClipBase::Serialize(CArchive& ar, DWORD schema)
{
    SerializeHead(ar, schema);
    return true;
}

// The folder closes the head because archives below kClipSchema end without it. Schema 0x10200,
// for example, loads the audio note, name, text note and identity, then empties the folder;
// reading one there would take the kind's first bytes for text.
void CClipBase::SerializeHead(CArchive& ar, DWORD schema)
{
    m_audioNote.Serialize(ar, schema);
    if (ar.IsStoring()) {
        ar << m_name << m_textNote;
        StoreClipIdentity(ar, m_recording);
        ar << m_folder;
        return;
    }
    ar >> m_name >> m_textNote;
    m_recording = LoadClipIdentity(ar);
    if (schema >= kClipSchema)
        ar >> m_folder;
    else
        m_folder.Empty();
    // Both caches describe the clip as it was before loading, so they go; GetRecordingName looks
    // the name up again.
    m_recordingName.Empty();
    DeleteThumbnail();
}

int CClipBase::GetToolTipText(CString& text)
{
    text.Empty();
    return 0;
}

HRESULT CClipBase::get_Name(BSTR* name)
{
    if (!name)
        return E_POINTER;
    return CopyToBstr(m_name, name) ? S_OK : E_FAIL;
}

HRESULT CClipBase::get_Folder(BSTR* folder)
{
    if (!folder)
        return E_POINTER;
    if (CopyToBstr(m_folder, folder))
        return S_OK;
    // A short copy is freed and nulled, so a failing call leaves the caller nothing to release.
    SysFreeString(*folder);
    *folder = nullptr;
    return E_OUTOFMEMORY;
}

void CClipBase::GetFolder(CString& folder, bool lastPartOnly) const
{
    folder = m_folder;
    if (!lastPartOnly)
        return;
    // "Study\Clips" gives "Clips"; "Study\" has nothing behind the backslash and comes back whole.
    const int slash = m_folder.ReverseFind(u'\\');
    if (slash >= 0 && slash + 1 < m_folder.GetLength())
        folder = m_folder.Mid(slash + 1);
}

CString CClipBase::GetSingleLineName() const
{
    CString name = m_name;
    name.Replace(u"\r\n", u" ");
    return name;
}

void CClipBase::SetTextNote(LPCWSTR note)
{
    m_textNote = note ? note : u"";
    DeleteThumbnail();
}

void CClipBase::SetRecordingGUID(const GUID& recording)
{
    m_recording = recording;
    DeleteThumbnail();
    m_recordingName.Empty();
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        if (const auto session = project->FindSession(recording))
            m_recordingName = session->GetName();
}

// An empty cache is looked up again on each call, so a name missed while no project was open is
// found later.
CString CClipBase::GetRecordingName()
{
    if (m_recordingName.IsEmpty() && m_recording != GUID_NULL)
        if (CManagerProject* project = CManagerProject::GetExistingInstance())
            if (const auto session = project->FindSession(m_recording))
                m_recordingName = session->GetName();
    return m_recordingName;
}

// The pointer is good only until the next DeleteThumbnail, which SetTextNote, SetRecordingGUID and
// loading call. A null picture is not remembered, so the next call asks CreateThumbnail again.
const QImage* CClipBase::GetThumbnail()
{
    if (!m_thumbnail) {
        const std::unique_ptr<QImage> picture = CreateThumbnail();
        if (picture)
            m_thumbnail = ScaleBitmapToFit(*picture, kThumbnailSize, kThumbnailSize);
    }
    return m_thumbnail.get();
}

bool CClipBase::IsEqual(const CClipBase& other) const
{
    if (this == &other)
        return true;
    return m_name == other.m_name && m_folder.CompareNoCase(other.m_folder) == 0 && m_textNote == other.m_textNote &&
           m_recording == other.m_recording && m_audioNote == other.m_audioNote;
}

std::unique_ptr<QImage> ScaleBitmapToFit(const QImage& source, int maxWidth, int maxHeight)
{
    SIZE size{0, 0};
    FitSizeWithin(size, maxWidth, maxHeight, source.width(), source.height());
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    auto scaled = std::make_unique<QImage>(size.cx, size.cy, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, which would show through wherever the source is
    // transparent.
    scaled->fill(Qt::transparent);
    QPainter painter(scaled.get());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, size.cx, size.cy), source);
    return scaled;
}

CString TruncateNoteForDisplay(const CString& text, int maxLength)
{
    CString shown = text;
    if (shown.GetLength() > maxLength)
        shown = shown.Left(maxLength) + u"...";
    shown.Replace(u"\r\n", u" ");
    return shown;
}

void StoreClipIdentity(CArchive& ar, const GUID& identity)
{
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&identity, &text) != RPC_S_OK || !text)
        AfxThrowMemoryException();
    // The length prefix and narrow characters form an archived string, which LoadClipIdentity
    // reads back with the plain string operator.
    const UINT length = static_cast<UINT>(std::strlen(reinterpret_cast<const char*>(text)));
    AfxWriteStringLength(ar, length, FALSE);
    ar.Write(text, length);
    RpcStringFreeA(&text);
}

GUID LoadClipIdentity(CArchive& ar)
{
    CString text;
    ar >> text;
    GUID identity = GUID_NULL;
    if (UuidFromStringW(const_cast<WCHAR*>(text.GetString()), &identity) != RPC_S_OK)
        identity = GUID_NULL;
    return identity;
}
