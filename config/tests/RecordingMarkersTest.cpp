#include "ConfigTestUtil.h"

#include <config/RecordingMarkers.h>

using namespace configtest;

namespace {

QByteArray Utf16File(const QString& text, bool mark = true)
{
    QByteArray bytes;
    if (mark)
        bytes.append("\xFF\xFE", 2);
    for (QChar ch : text) {
        bytes.append(static_cast<char>(ch.unicode() & 0xFF));
        bytes.append(static_cast<char>(ch.unicode() >> 8));
    }
    return bytes;
}

QString MarkerFile(const QString& markers)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<marker_file>\n") + markers + QStringLiteral("</marker_file>\n");
}

QString Marker(int id, const QString& symbol, const QString& description)
{
    return QStringLiteral("<marker>\n<id>%1</id>\n<symbol>%2</symbol>\n<description>%3</description>\n</marker>\n")
        .arg(id)
        .arg(symbol, description);
}

CString Description(const CRecordingMarkers& markers, LONG id)
{
    const auto* marker = markers.FindById(id);
    return marker ? marker->m_strDescription : CString(u"<none>");
}

} // namespace

TEST(RecordingMarkers, DefaultsAreTheLettersWithoutDescriptions)
{
    CRecordingMarkers markers;
    markers.SetDefaults();
    ASSERT_EQ(markers.GetCount(), 26);
    EXPECT_EQ(markers.GetSymbolAt(0), u'A');
    EXPECT_EQ(markers.GetSymbolAt(25), u'Z');
    EXPECT_EQ(markers.GetAt(25)->m_nId, 26);
    EXPECT_EQ(markers.GetSymbolAt(26), 0xFFFF);
    EXPECT_EQ(markers.GetAt(-1), nullptr);
    CString text(u"x");
    EXPECT_EQ(markers.GetDescriptionAt(3, text), 1);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(markers.GetDescriptionAt(26, text), 0);
    // Defaults add to what is there.
    markers.SetDefaults();
    EXPECT_EQ(markers.GetCount(), 52);
}

TEST(RecordingMarkers, SavedDefaultsLoadBackAndStartWithTheDeclaration)
{
    CRecordingMarkers markers;
    markers.SetDefaults();
    markers.SetDescription(1, u"A & B");
    markers.SetDescription(26, u"<last> 'one'");
    const CString path = TempPath("markerdef.xml");
    ASSERT_EQ(markers.SaveToFile(path), 1);

    const QByteArray bytes = ReadBytes(path);
    const QByteArray start = Utf16File(QStringLiteral("<?xml version=\"1.0\"?>\r\n<marker_file>\n<marker>\n<id>1</id>\n"
                                                      "<symbol>A</symbol>\n<description>A &amp; B</description>\n"));
    EXPECT_TRUE(bytes.startsWith(start));
    EXPECT_TRUE(bytes.endsWith(Utf16File(QStringLiteral("</marker>\n</marker_file>\n"), false)));
    EXPECT_EQ(bytes.indexOf(Utf16File(QStringLiteral("Validation"), false)), -1);

    CRecordingMarkers read;
    read.SetDefaults();
    ASSERT_EQ(read.LoadFromFile(path), MarkersLoaded);
    ASSERT_EQ(read.GetCount(), 26);
    EXPECT_EQ(Description(read, 1), CString(u"A & B"));
    EXPECT_EQ(Description(read, 26), CString(u"<last> 'one'"));
    EXPECT_EQ(read.GetSymbolAt(25), u'Z');
}

TEST(RecordingMarkers, LoaderStatusCodes)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int status;
    };
    const Case cases[] = {
        {"empty", QByteArray(), MarkersFileEmpty},
        {"big-endian", QByteArray("\xFE\xFF\x00<", 4), MarkersBigEndian},
        {"id outside the list", Utf16File(MarkerFile(Marker(2, "B", "two") + Marker(27, "?", "none"))),
         MarkersParseFailed},
        {"no list", Utf16File(QStringLiteral("<?xml version=\"1.0\"?>\r\n<other/>\n")), MarkersParseFailed},
        {"no description", Utf16File(MarkerFile(QStringLiteral("<marker>\n<id>3</id>\n</marker>\n"))),
         MarkersParseFailed},
        {"good", Utf16File(MarkerFile(Marker(2, "B", "two"))), MarkersLoaded},
    };
    for (const Case& c : cases) {
        const CString path = TempPath("markerdef.xml");
        WriteBytes(path, c.bytes);
        CRecordingMarkers markers;
        markers.SetDefaults();
        EXPECT_EQ(markers.LoadFromFile(path), c.status) << c.what;
    }
    CRecordingMarkers markers;
    EXPECT_EQ(markers.LoadFromFile(TempPath("absent.xml")), MarkersFileMissing);
}

TEST(RecordingMarkers, RecordsBeforeAFailureStayUpdated)
{
    const CString path = TempPath("markerdef.xml");
    WriteBytes(path, Utf16File(MarkerFile(Marker(2, "b", "two") + Marker(27, "?", "none") + Marker(3, "C", "three"))));
    CRecordingMarkers markers;
    markers.SetDefaults();
    EXPECT_EQ(markers.LoadFromFile(path), MarkersParseFailed);
    EXPECT_EQ(Description(markers, 2), CString(u"two"));
    EXPECT_EQ(markers.FindById(2)->m_chSymbol, u'b');
    EXPECT_TRUE(Description(markers, 3).IsEmpty());
}

TEST(RecordingMarkers, AnAnsiFileIsReadWhole)
{
    // Windows-1252: 0xE9 is é.
    QByteArray ansi("<?xml version=\"1.0\"?>\r\n<marker_file>\n<marker>\n<id>5</id>\n<symbol>E</symbol>\n"
                    "<description>caf\xE9 &amp; more</description>\n</marker>\n</marker_file>\n");
    const CString path = TempPath("markerdef.xml");
    WriteBytes(path, ansi);
    CRecordingMarkers markers;
    markers.SetDefaults();
    ASSERT_EQ(markers.LoadFromFile(path), MarkersLoaded);
    EXPECT_EQ(Description(markers, 5), CString(u"café & more"));
}

TEST(RecordingMarkers, MissingOrLongSymbolsKeepOneCharacter)
{
    const CString path = TempPath("markerdef.xml");
    WriteBytes(path, Utf16File(MarkerFile(QStringLiteral("<marker>\n<id>4</id>\n<description>no symbol</description>\n"
                                                         "</marker>\n") +
                                          Marker(6, "Fx", "long") + Marker(7, "", "empty"))));
    CRecordingMarkers markers;
    markers.SetDefaults();
    ASSERT_EQ(markers.LoadFromFile(path), MarkersLoaded);
    EXPECT_EQ(markers.FindById(4)->m_chSymbol, u'D');
    EXPECT_EQ(Description(markers, 4), CString(u"no symbol"));
    EXPECT_EQ(markers.FindById(6)->m_chSymbol, u'F');
    EXPECT_EQ(markers.FindById(7)->m_chSymbol, u'G');
}

TEST(RecordingMarkers, SavingOverAnExistingFileReplacesItWhole)
{
    const CString path = TempPath("markerdef.xml");
    WriteBytes(path, QByteArray(4096, 'x'));
    CRecordingMarkers markers;
    markers.Add(1, u'A', u"only");
    ASSERT_EQ(markers.SaveToFile(path), 1);
    EXPECT_TRUE(ReadBytes(path).endsWith(Utf16File(QStringLiteral("</marker_file>\n"), false)));

    EXPECT_EQ(markers.SaveToFile(TempPath("no-such-folder/markerdef.xml")), 0);
}

TEST(RecordingMarkers, ListOperationsFindRecordsById)
{
    CRecordingMarkers markers;
    EXPECT_EQ(markers.Add(9, u'I', u"nine"), 1);
    EXPECT_EQ(markers.SetDescription(9, u"neun"), 1);
    EXPECT_EQ(markers.SetDescription(8, u"acht"), 0);
    EXPECT_EQ(markers.SetSymbol(8, u'H'), 1);
    EXPECT_EQ(markers.SetSymbol(9, u'N'), 1);
    EXPECT_EQ(markers.GetSymbolAt(0), u'N');
    EXPECT_EQ(markers.FindById(8), nullptr);
    markers.RemoveAll();
    EXPECT_EQ(markers.GetCount(), 0);
}
