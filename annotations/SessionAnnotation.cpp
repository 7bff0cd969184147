/*
 * Keeps an annotation's fields and its flag word in step, and reads and writes both in a fixed
 * order. Setters end in RefreshFlags, which also looks for the audio note's file on disk. A
 * segment adds an end time after the annotation's own bytes and answers its span as two arrays.
 */
#include <annotations/SessionAnnotation.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>

#include <platform/com/SafeArray.h>
#include <resources/manager/project_ids.h>

#include <ctime>

namespace {

CString DefaultSegmentName()
{
    CString name;
    name.LoadString(IDS_DEFAULT_SEGMENT_NAME);
    return name;
}

// A one-element VT_ARRAY | VT_I8 into out.
HRESULT PutSingleTime(VARIANT* out, LONGLONG time)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I8, 0, 1);
    if (!array)
        return E_OUTOFMEMORY;
    LONG index = 0;
    if (FAILED(SafeArrayPutElement(array, &index, &time))) {
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    // The variant is filled only once the array is complete; from then on clearing the variant
    // frees the array. On failure it stays untouched.
    V_VT(out) = VT_ARRAY | VT_I8;
    V_ARRAY(out) = array;
    return S_OK;
}

} // namespace

CSessionAnnotation::CSessionAnnotation(bool observer)
    : m_flags(observer ? static_cast<DWORD>(FlagObserver) : 0u), m_created(static_cast<LONGLONG>(std::time(nullptr)))
{
    SetCreatorToCurrentUser();
}

HRESULT CSessionAnnotation::GetName(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = AllocSysString(m_name);
    // A null copy of an empty name is a complete copy.
    if (static_cast<int>(SysStringLen(*name)) != m_name.GetLength())
        return E_FAIL;
    return S_OK;
}

HRESULT CSessionAnnotation::GetFolder(BSTR* folder)
{
    if (!folder)
        return E_POINTER;
    *folder = AllocSysString(m_folder);
    if (static_cast<int>(SysStringLen(*folder)) != m_folder.GetLength()) {
        SysFreeString(*folder);
        *folder = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CSessionAnnotation::GetTimeRange(VARIANT* /*starts*/, VARIANT* /*ends*/)
{
    return E_NOTIMPL;
}

void CSessionAnnotation::Serialize(CArchive& ar, DWORD schema)
{
    if (ar.IsStoring()) {
        // The audio file may have come or gone since the last setter ran, so the flags are worked
        // out again just before they are written.
        RefreshFlags();
        m_audioNote.Serialize(ar, schema);
        ar << m_flags << m_time << m_name << m_textNote << m_creator << m_markerType << m_created << m_folder;
        return;
    }
    m_audioNote.Serialize(ar, schema);
    ar >> m_flags >> m_time >> m_name >> m_textNote >> m_creator >> m_markerType;
    // Fields that an older schema lacks are reset, or the object would keep its earlier values,
    // such as the creation time from the constructor. Schema 0x10001 reads the creation time and
    // leaves the folder empty. The flags stay as stored until the next refresh.
    m_created = 0;
    if (schema >= kAnnotationSchemaCreated)
        ar >> m_created;
    m_folder.Empty();
    if (schema >= kAnnotationSchemaFolder)
        ar >> m_folder;
}

void CSessionAnnotation::RefreshFlags()
{
    // Only the derived bits are cleared, so the observer bit survives. An observer's item with
    // just a name and a creator gives 0x1 | 0x2 | 0x10 = 0x13.
    DWORD flags = m_flags & ~static_cast<DWORD>(DerivedFlags);
    if (!m_name.IsEmpty())
        flags |= FlagName;
    if (m_audioNote.Exists())
        flags |= FlagAudioNote;
    if (!m_textNote.IsEmpty())
        flags |= FlagTextNote;
    if (!m_creator.IsEmpty())
        flags |= FlagCreator;
    if (m_markerType != 0)
        flags |= FlagMarkerType;
    if (!m_folder.IsEmpty())
        flags |= FlagFolder;
    m_flags = flags;
}

void CSessionAnnotation::SetCreatorToCurrentUser()
{
    const tavex::project::CurrentUserNames names = tavex::project::GetCurrentUserNames();
    m_creator = names.display.IsEmpty() ? names.logon : names.display;
    RefreshFlags();
}

void CSessionAnnotation::SetTime(LONGLONG time)
{
    m_time = time;
    RefreshFlags();
}

void CSessionAnnotation::SetName(LPCWSTR name)
{
    m_name = name;
    RefreshFlags();
}

void CSessionAnnotation::SetFolder(LPCWSTR folder)
{
    m_folder = folder;
    RefreshFlags();
}

void CSessionAnnotation::SetTextNote(LPCWSTR note)
{
    m_textNote = note;
    RefreshFlags();
}

void CSessionAnnotation::SetCreator(LPCWSTR creator)
{
    m_creator = creator;
    RefreshFlags();
}

void CSessionAnnotation::SetMarkerType(LONG type)
{
    m_markerType = type;
    RefreshFlags();
}

void CSessionAnnotation::SetCreated(LONGLONG secondsSince1970)
{
    m_created = secondsSince1970;
    RefreshFlags();
}

void CSessionAnnotation::SetAudioNote(const CAudioNote& note)
{
    m_audioNote = note;
    RefreshFlags();
}

void CSessionAnnotation::SetAudioNoteBaseFolder(LPCWSTR folder)
{
    m_audioNote.SetBaseFolder(folder);
    // A new base folder can make the note's file appear or vanish, which changes FlagAudioNote.
    RefreshFlags();
}

bool CSessionAnnotation::operator==(const CSessionAnnotation& other) const
{
    // The base folder is not compared itself, but it can still matter: if only one side finds its
    // audio file, the flags differ.
    return m_flags == other.m_flags && m_time == other.m_time && m_name == other.m_name &&
           m_folder.CompareNoCase(other.m_folder) == 0 && m_textNote == other.m_textNote &&
           m_creator == other.m_creator && m_markerType == other.m_markerType && m_created == other.m_created &&
           m_audioNote == other.m_audioNote;
}

// ---- segments ----

CSessionSegment::CSessionSegment() : CSessionAnnotation(false)
{
    // Going through SetName sets FlagName from the start.
    SetName(DefaultSegmentName());
}

HRESULT CSessionSegment::GetTimeRange(VARIANT* starts, VARIANT* ends)
{
    if (!starts || !ends)
        return E_POINTER;
    // Out values hold nothing of the caller's.
    VariantInit(starts);
    // Both are made empty before anything can fail, so the clean-up below is valid even when the
    // first array was never made. If the second one fails, the start array is freed and the caller
    // gets neither.
    VariantInit(ends);
    HRESULT hr = PutSingleTime(starts, m_time);
    if (SUCCEEDED(hr))
        hr = PutSingleTime(ends, m_endTime);
    if (FAILED(hr))
        VariantClear(starts);
    return hr;
}

void CSessionSegment::Serialize(CArchive& ar, DWORD schema)
{
    // The end time has no schema check; it is read from every archive, right behind the base part.
    CSessionAnnotation::Serialize(ar, schema);
    if (ar.IsStoring())
        ar << m_endTime;
    else
        ar >> m_endTime;
}

