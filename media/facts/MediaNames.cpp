/*
 * Interprets media names, which may be plain files, streams inside recording files or pictures.
 * SplitCaptureName takes a name apart, PutMediaDetFilename chooses how a detector opens it, and
 * CheckMediaPath tests whether it exists. Names are compared without regard to case, while files
 * are opened with the spelling given.
 */
#include <media/facts/MediaNames.h>

#include <interfaces/FilterIds.h>

#include <utility/PathUtils.h>
#include <utility/StructuredStorage.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/Interfaces.h>
#include <platform/dshow/MediaGuids.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/win/FileSystem.h>

namespace {

bool StartsWithNoCase(const CString& text, const char16_t* prefix)
{
    const CString p(prefix);
    return text.Left(p.GetLength()).CompareNoCase(p) == 0;
}

CString Extension(const CString& name)
{
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

// The filter has its file loaded before the detector gets it, so a failure at an earlier step
// leaves the detector untouched.
HRESULT LoadThroughFilter(IMediaDet* det, REFCLSID clsid, const CString& name)
{
    CComPtr<IBaseFilter> filter;
    HRESULT hr = tavex::dshow::CreateInstance(clsid, nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(&filter));
    if (FAILED(hr))
        return hr;
    CComQIPtr<IFileSourceFilter> source(filter);
    if (!source)
        return E_NOINTERFACE;
    hr = source->Load(name, nullptr);
    if (FAILED(hr))
        return hr;
    return det->put_Filter(filter);
}

} // namespace

int SplitCaptureName(CString name, CString* container, CString* stream)
{
    name.MakeLower();
    if (name.Find(u".velrec") < 0) {
        if (container)
            *container = name;
        return 1;
    }
    if (name.Left(10) == u"qvxrec4://")
        name = name.Mid(10);
    else if (name.Left(9) == u"qvxrec://")
        name = name.Mid(9);
    // The last "!" splits, so the container's own path may contain one.
    const int bang = name.ReverseFind(u'!');
    if (bang < 0) {
        if (container)
            *container = name;
        return 1;
    }
    if (container)
        *container = name.Left(bang);
    if (stream)
        *stream = name.Mid(bang + 1);
    return 0;
}

HRESULT PutMediaDetFilename(IMediaDet* det, BSTR name)
{
    const CString text = CStringFromBSTR(name);
    // Freed right after the copy and ahead of the checks, so that the error returns give up the
    // string too.
    SysFreeString(name);
    if (!det || text.IsEmpty() || Extension(text).CompareNoCase(u"MOV") == 0)
        return E_INVALIDARG;
    CString lower = text;
    lower.MakeLower();
    if (lower.Left(10) == u"qvxrec4://" || lower.Left(9) == u"qvxrec://")
        return LoadThroughFilter(det, CLSID_QVXFileSource, text);
    const CString ext = Extension(lower);
    if (ext == u"png" || ext == u"jpg" || ext == u"jpeg" || ext == u"bmp" || ext == u"gif")
        return LoadThroughFilter(det, CLSID_ImageSource, text + u".QVXImg4");
    CComBSTR file(text);
    return det->put_Filename(file);
}

BOOL CheckMediaPath(LPCWSTR name)
{
    // A null name is treated as an empty one.
    const CString original(name ? name : u"");
    CString copy = original;
    copy.MakeLower();
    if (copy.Find(u".velrec") >= 0) {
        int prefix = 0;
        if (copy.Find(u"qvxrec://") >= 0)
            prefix = 9;
        else if (copy.Find(u"qvxrec4://") >= 0)
            prefix = 10;
        copy = copy.Mid(prefix);
        // The form the timeline stores names the same stream.
        if (copy.Right(8) == u".qvxrec4")
            copy = copy.Left(copy.GetLength() - 8);
        const int bang = copy.ReverseFind(u'!');
        if (bang >= 0) {
            const CString container = copy.Left(bang);
            const CString stream = copy.Mid(bang + 1);
            CString folder, file;
            SplitPath(container, &folder, &file);
            // A bare container name is refused rather than looked for in the current folder.
            if (folder.IsEmpty())
                return FALSE;
            if (!stream.IsEmpty()) {
                // The lower-case copy is what the names are read from; the
                // container is opened as the name spelled it.
                const CString spelled = original.Mid(prefix, container.GetLength());
                StructuredStorage storage;
                // A container that opens decides the answer by its element names. One that does
                // not open falls through to the file test on the whole name.
                if (storage.Open(spelled, STGM_READ | STGM_SHARE_DENY_WRITE)) {
                    CStringArray names;
                    storage.GetElementNames(&names);
                    for (INT_PTR i = 0; i < names.GetSize(); ++i)
                        if (names[i].CompareNoCase(stream) == 0)
                            return TRUE;
                    return FALSE;
                }
            }
        }
    }
    return GetFileAttributesW(original) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}
