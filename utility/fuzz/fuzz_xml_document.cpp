// The XML text document as a document file gives it (UTF-16 after FF FE,
// else ANSI text), read through the archive, checked for its digest and
// walked by every reader a document's user calls.
#include <platform/testing/FuzzSupport.h>
#include <platform/win/File.h>
#include <utility/XmlDocumentFile.h>

#include <vector>

namespace {

// Each element of the names at this level, and below each, its own.
void Walk(QVXXmlString& document, int depth)
{
    static const LPCWSTR kNames[] = {u"SorvaneConfig", u"Session", u"Value", u"Name", u"Guid", u"Font", u"Item"};
    for (LPCWSTR name : kNames) {
        int cursor = 0;
        QVXXmlString content;
        for (int n = 0; n < 64 && document.FindElement(name, content, cursor); ++n) {
            int at = 0;
            std::int32_t number = 0;
            std::uint32_t unsignedNumber = 0;
            float real = 0;
            GUID guid{};
            LOGFONT font{};
            int flags = 0;
            document.ReadValue(name, number, at = 0, 2);
            document.ReadValue(name, unsignedNumber, at = 0, 10);
            document.ReadFloat(name, real, at = 0);
            document.ReadGuid(name, guid, at = 0);
            document.ReadFont(name, font, flags, at = 0);
            CString text = content;
            QVXXmlString::Unescape(text);
            QVXXmlString::UnescapeHtml(text);
            if (depth < 3)
                Walk(content, depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    QVXXmlString document;
    try {
        CArchive archive(&file, CArchive::load);
        archive >> document;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    document.CheckValidation();
    Walk(document, 0);
    return 0;
}
