/*
 * Tells plain media files from streams inside a recording and does the file checks that depend on
 * the difference, with SplitMediaName as the shared parser.
 */
#include <media/MediaNames.h>

#include <platform/com/Bstr.h>

#include <QFileInfo>

namespace {

const char16_t* const kCapturePrefixes[] = {u"qvxrec://", u"qvxrec4://"};

} // namespace

int SplitMediaName(LPCWSTR name, CString* container, CString* stream)
{
    const CString text(name ? name : u"");
    for (const char16_t* prefix : kCapturePrefixes) {
        const CString p(prefix);
        if (text.Left(p.GetLength()).CompareNoCase(p) == 0) {
            const CString rest = text.Mid(p.GetLength());
            const int bang = rest.ReverseFind(u'!');
            if (container)
                *container = bang < 0 ? rest : rest.Left(bang);
            if (stream)
                *stream = bang < 0 ? CString() : rest.Mid(bang + 1);
            return 0;
        }
    }
    if (container)
        *container = text;
    if (stream)
        stream->Empty();
    return 1;
}

HRESULT PutMediaDetFilename(IMediaDet* det, LPCWSTR name)
{
    if (!det || !name)
        return E_POINTER;
    if (SplitMediaName(name, nullptr, nullptr) == 0)
        return E_NOTIMPL;
    // put_Filename takes a BSTR, so the name is copied, and the copy is freed whether the call
    // succeeds or not.
    BSTR text = SysAllocString(name);
    if (!text)
        return E_OUTOFMEMORY;
    const HRESULT hr = det->put_Filename(text);
    SysFreeString(text);
    return hr;
}

bool CheckMediaPath(LPCWSTR name)
{
    CString container;
    SplitMediaName(name, &container, nullptr);
    return !container.IsEmpty() && QFileInfo::exists(container.qt());
}
