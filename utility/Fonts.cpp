#include <utility/Fonts.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <mutex>

namespace {

struct CharsetScript {
    BYTE charSet;
    QFontDatabase::WritingSystem system;
};

// Character sets as writing systems; each face is listed once per set it covers.
constexpr CharsetScript kCharsets[] = {
    {ANSI_CHARSET, QFontDatabase::Latin},
    {SYMBOL_CHARSET, QFontDatabase::Symbol},
    {SHIFTJIS_CHARSET, QFontDatabase::Japanese},
    {HANGUL_CHARSET, QFontDatabase::Korean},
    {GB2312_CHARSET, QFontDatabase::SimplifiedChinese},
    {CHINESEBIG5_CHARSET, QFontDatabase::TraditionalChinese},
    {GREEK_CHARSET, QFontDatabase::Greek},
    {TURKISH_CHARSET, QFontDatabase::Latin},
    {VIETNAMESE_CHARSET, QFontDatabase::Vietnamese},
    {HEBREW_CHARSET, QFontDatabase::Hebrew},
    {ARABIC_CHARSET, QFontDatabase::Arabic},
    {BALTIC_CHARSET, QFontDatabase::Latin},
    {RUSSIAN_CHARSET, QFontDatabase::Cyrillic},
    {THAI_CHARSET, QFontDatabase::Thai},
    {EASTEUROPE_CHARSET, QFontDatabase::Latin},
};

// Installed fonts carry no family class, so it is read from the face's name.
BYTE FamilyOf(const QString& face, bool fixedPitch, BYTE charSet)
{
    // Math faces cover the Latin script, yet are no text faces.
    if (charSet == SYMBOL_CHARSET || face.contains(u"Math", Qt::CaseInsensitive))
        return FF_DECORATIVE;
    if (fixedPitch || face.contains(u"Mono", Qt::CaseInsensitive) || face.contains(u"Courier", Qt::CaseInsensitive))
        return FF_MODERN;
    if (face.contains(u"Sans", Qt::CaseInsensitive))
        return FF_SWISS;
    for (const char16_t* roman : {u"Serif", u"Times", u"Roman", u"Georgia", u"Garamond", u"Bodoni"}) {
        if (face.contains(QStringView(roman), Qt::CaseInsensitive))
            return FF_ROMAN;
    }
    for (const char16_t* script : {u"Script", u"Chancery", u"Comic", u"Hand"}) {
        if (face.contains(QStringView(script), Qt::CaseInsensitive))
            return FF_SCRIPT;
    }
    // A name that tells nothing ("C059", "P052") may be any family: such a
    // face must not stand in for a missing sans serif face before one that
    // says it is one.
    return FF_DONTCARE;
}

std::vector<QvFontFace> InstalledFaces()
{
    std::vector<QvFontFace> faces;
    for (const CharsetScript& cs : kCharsets) {
        for (const QString& family : QFontDatabase::families(cs.system)) {
            const bool fixed = QFontDatabase::isFixedPitch(family);
            QvFontFace face;
            face.face = CString(family);
            face.charSet = cs.charSet;
            face.pitchAndFamily =
                static_cast<BYTE>((fixed ? FIXED_PITCH : VARIABLE_PITCH) | FamilyOf(family, fixed, cs.charSet));
            face.trueType = QFontDatabase::isSmoothlyScalable(family);
            faces.push_back(std::move(face));
        }
    }
    return faces;
}

// The face the font system stands in for a missing one by its own aliases
// ("Arial" by a metric-compatible face); empty when it knows none.
CString SubstituteFace(const CString& missing)
{
    if (!QGuiApplication::instance())
        return CString();
    const QString substitute = QFontInfo(QFont(missing.qt())).family();
    const QString fallback = QFontInfo(QFont(QStringLiteral("No Such Face Installed"))).family();
    // A case variant of the name is the face itself, which only counts by its exact name.
    if (substitute == fallback || substitute.compare(missing.qt(), Qt::CaseInsensitive) == 0)
        return CString();
    return CString(substitute);
}

std::mutex g_sourceLock;
std::function<std::vector<QvFontFace>()> g_source;

} // namespace

std::vector<QvFontFace> EnumerateFontFaces()
{
    std::function<std::vector<QvFontFace>()> source;
    {
        std::lock_guard guard(g_sourceLock);
        source = g_source;
    }
    return source ? source() : InstalledFaces();
}

void SetFontFaceSource(std::function<std::vector<QvFontFace>()> source)
{
    std::lock_guard guard(g_sourceLock);
    g_source = std::move(source);
}

CString FindFontFace(BYTE pitchAndFamily, BYTE charSet, LPCWSTR preferredFace)
{
    const std::vector<QvFontFace> faces = EnumerateFontFaces();
    if (preferredFace && *preferredFace) {
        // Faces are looked up without regard to case, but only the exact name counts.
        const CString preferred(preferredFace);
        for (const QvFontFace& face : faces) {
            if (face.face.CompareNoCase(preferred) == 0 && face.charSet == charSet) {
                if (face.face == preferred)
                    return face.face;
                break;
            }
        }
        const CString substitute = SubstituteFace(preferred);
        for (const QvFontFace& face : faces) {
            if (!substitute.IsEmpty() && face.face == substitute && face.charSet == charSet)
                return face.face;
        }
    }
    const BYTE family = pitchAndFamily & 0x70;
    const BYTE pitch = pitchAndFamily & 0x03;
    struct Step {
        bool family;
        bool pitch;
        bool trueTypeOnly;
    };
    constexpr Step steps[] = {{true, true, true},   {true, true, false}, {true, false, true},
                              {true, false, false}, {false, true, true}, {false, true, false}};
    for (const Step& step : steps) {
        for (const QvFontFace& face : faces) {
            if (face.charSet != charSet)
                continue;
            if (step.trueTypeOnly && !face.trueType)
                continue;
            if (step.family && family && (face.pitchAndFamily & 0x70) != family)
                continue;
            if (step.pitch && pitch && (face.pitchAndFamily & 0x03) != pitch)
                continue;
            return face.face;
        }
    }
    return CString();
}

bool CreateFontForFamily(QFont& font, int pointSizeTenths, BYTE pitchAndFamily, BYTE charSet, LPCWSTR preferredFace,
                         LONG weight, LOGFONT* description)
{
    font = QFont();
    LOGFONT lf{};
    lf.lfHeight = pointSizeTenths;
    lf.lfWeight = weight;
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = pitchAndFamily;
    const CString face = FindFontFace(pitchAndFamily, charSet, preferredFace).Left(LF_FACESIZE - 1);
    std::copy_n(face.GetString(), face.GetLength(), lf.lfFaceName);
    if (description)
        *description = lf;
    if (pointSizeTenths <= 0)
        return false;

    QFont made;
    if (!face.IsEmpty())
        made.setFamily(face.qt());
    switch (pitchAndFamily & 0x70) {
    case FF_ROMAN:
        made.setStyleHint(QFont::Serif);
        break;
    case FF_SWISS:
        made.setStyleHint(QFont::SansSerif);
        break;
    case FF_MODERN:
        made.setStyleHint(QFont::Monospace);
        break;
    case FF_SCRIPT:
        made.setStyleHint(QFont::Cursive);
        break;
    case FF_DECORATIVE:
        made.setStyleHint(QFont::Decorative);
        break;
    default:
        break;
    }
    if ((pitchAndFamily & 0x03) == FIXED_PITCH)
        made.setFixedPitch(true);
    made.setPointSizeF(pointSizeTenths / 10.0);
    if (weight > 0)
        made.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(weight, 1, 1000)));
    font = made;
    return true;
}

UINT GetDefaultCodePage()
{
    // The system ANSI code page is Windows-1252 on every installation.
    return 1252;
}

BYTE GetDefaultCharset()
{
    struct CodePageCharset {
        UINT codePage;
        BYTE charSet;
    };
    constexpr CodePageCharset table[] = {
        {1252, ANSI_CHARSET},       {1250, EASTEUROPE_CHARSET}, {1251, RUSSIAN_CHARSET}, {1253, GREEK_CHARSET},
        {1254, TURKISH_CHARSET},    {1255, HEBREW_CHARSET},     {1256, ARABIC_CHARSET},  {1257, BALTIC_CHARSET},
        {1258, VIETNAMESE_CHARSET}, {874, THAI_CHARSET},        {932, SHIFTJIS_CHARSET}, {936, GB2312_CHARSET},
        {949, HANGUL_CHARSET},      {950, CHINESEBIG5_CHARSET}, {1361, JOHAB_CHARSET},
    };
    const UINT codePage = GetDefaultCodePage();
    for (const auto& entry : table) {
        if (entry.codePage == codePage)
            return entry.charSet;
    }
    // The screen's text is ANSI.
    return ANSI_CHARSET;
}
