#include "ConfigTestUtil.h"

#include <config/MarkerMap.h>

#include <vector>

using namespace configtest;

namespace {

std::vector<DWORD> VisitingOrder(const CMarkerMap& map)
{
    std::vector<DWORD> types;
    for (CMarkerMap::POSITION p = map.GetStartPosition(); p;) {
        DWORD type = 0;
        _MARKER marker;
        map.GetNextAssoc(p, type, marker);
        types.push_back(type);
    }
    return types;
}

// A marker definitions file as the recording program writes it.
QVXXmlString DefinitionsDocument(LPCWSTR root, LPCWSTR version, bool withList = true)
{
    QVXXmlString body;
    if (withList) {
        CMarkerMap map;
        map.SetDefaults();
        map.WriteXml(body);
    }
    body.AddElement(u"FileVersion", 1, version);
    QVXXmlString doc(u"<?xml version=\"1.0\" ?>");
    doc.AddElement(root, 1, body);
    return doc;
}

CString SaveDefinitions(const char* name, QVXXmlString doc)
{
    const CString path = TempPath(name);
    SaveDocument(path, doc);
    return path;
}

} // namespace

TEST(MarkerTypes, NamesAreTheGenericTypeAndTheLetters)
{
    EXPECT_EQ(MarkerTypeName(0), CString(u" (generic)"));
    EXPECT_EQ(MarkerTypeName(1), CString(u"A"));
    EXPECT_EQ(MarkerTypeName(26), CString(u"Z"));
    EXPECT_TRUE(MarkerTypeName(27).IsEmpty());
    EXPECT_EQ(MarkerTypeFromName(u"Q"), 17u);
    EXPECT_EQ(MarkerTypeFromName(u" (generic)"), 0u);
    EXPECT_EQ(MarkerTypeFromName(u"a"), 27u);
    EXPECT_EQ(MarkerTypeFromName(u""), 27u);
    EXPECT_EQ(MarkerTypeFromName(nullptr), 27u);
}

TEST(MarkerMap, DefaultsAreTheEightStandardMarkers)
{
    CMarkerMap map;
    map.SetDefaults();
    EXPECT_EQ(map.GetCount(), 8);
    // The map's own visiting order.
    EXPECT_EQ(VisitingOrder(map), (std::vector<DWORD>{22, 17, 24, 19, 16, 8, 15, 5}));
    CString text;
    EXPECT_TRUE(map.GetDefinition(19, text));
    EXPECT_EQ(text, CString(u"Start task"));
    EXPECT_EQ(map.GetColor(5), 0x000000FFu);
    EXPECT_EQ(map.GetColor(1), kMarkerColorUndefined);
    EXPECT_EQ(map.GetTypeAtPosition(7), 22);
    EXPECT_EQ(map.GetTypeAtPosition(8), -1);
    EXPECT_TRUE(map.GetTypeName(24, text));
    EXPECT_EQ(text, CString(u"X"));
    EXPECT_FALSE(map.GetTypeName(1, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(map.GetDefinition(1, text));
}

TEST(MarkerMap, MapOperationsReplaceByType)
{
    CMarkerMap map;
    map.SetDefaults();
    map.SetAt(19, _MARKER{0, u"Begin", 0x1});
    EXPECT_EQ(map.GetCount(), 8);
    EXPECT_EQ(VisitingOrder(map)[3], 19u) << "a replaced entry keeps its place";
    _MARKER& added = map[3];
    EXPECT_EQ(added.ColorRef, kMarkerColorUndefined);
    EXPECT_EQ(added.ListCtrlPosition, 0);
    added.Definition = u"Third";
    EXPECT_EQ(map.GetCount(), 9);
    _MARKER marker;
    ASSERT_TRUE(map.Lookup(3, marker));
    EXPECT_EQ(marker.Definition, CString(u"Third"));
    EXPECT_TRUE(map.RemoveKey(3));
    EXPECT_FALSE(map.RemoveKey(3));
    EXPECT_FALSE(map.Lookup(3, marker));

    CMarkerMap copy;
    EXPECT_FALSE(copy.Copy(map));
    EXPECT_EQ(VisitingOrder(copy), VisitingOrder(map));
    copy.RemoveAll();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.GetStartPosition(), nullptr);
}

TEST(MarkerMap, TaskMarkersAreFoundByTheirDefinitions)
{
    CMarkerMap map;
    map.SetDefaults();
    for (bool ignoreCase : {false, true}) {
        for (bool exact : {false, true}) {
            EXPECT_EQ(map.FindStartTaskMarker(ignoreCase, exact), 19);
            EXPECT_EQ(map.FindEndTaskMarker(ignoreCase, exact), 5);
        }
    }
    struct Case {
        const char16_t* definition;
        bool ignoreCase, exact;
        LONG found;
    };
    const Case cases[] = {
        {u"Please Start", false, false, 1}, {u"Please Start", true, false, 1},   {u"Please Start", false, true, -1},
        {u"Please Start", true, true, -1},  {u"please start", false, false, -1}, {u"please start", true, false, 1},
        {u"START TASK", true, true, 1},     {u"START TASK", false, true, -1},
    };
    for (const Case& c : cases) {
        CMarkerMap one;
        one.SetAt(1, _MARKER{0, c.definition, 0});
        EXPECT_EQ(one.FindStartTaskMarker(c.ignoreCase, c.exact), c.found)
            << U8(c.definition) << " " << c.ignoreCase << c.exact;
    }
}

TEST(MarkerMap, MarkerListRoundTrips)
{
    CMarkerMap map;
    map.SetDefaults();
    map.SetAt(0, _MARKER{8, u"Généric & <other>", 0x00ABCDEF});
    QVXXmlString doc;
    ASSERT_EQ(map.WriteXml(doc), 0);
    EXPECT_EQ(doc.Find(u"<MarkerList><Count>0x9</Count>\n<Marker><ListCtrlPosition>0x8</ListCtrlPosition>\n"
                       u"<Type>0x0</Type>\n<Definition>G&eacute;n&eacute;ric &amp; &lt;other&gt;</Definition>\n"
                       u"<ColorRef>0x00ABCDEF</ColorRef>\n</Marker>\n"),
              0);
    CMarkerMap read;
    ASSERT_EQ(read.ReadXml(doc), 0);
    EXPECT_EQ(VisitingOrder(read), VisitingOrder(map));
    QVXXmlString again;
    read.WriteXml(again);
    EXPECT_EQ(again, doc);
}

TEST(MarkerMap, ReadingStopsAtTheFirstBadMarker)
{
    CMarkerMap map;
    QVXXmlString noColor(u"<MarkerList><Count>8</Count>\n<Marker><ListCtrlPosition>0x0</ListCtrlPosition>\n"
                         u"<Type>0x2</Type>\n<Definition>B</Definition>\n</Marker>\n</MarkerList>\n");
    EXPECT_EQ(map.ReadXml(noColor), 1) << "fewer markers than the count";
    EXPECT_EQ(map.GetColor(2), kMarkerColorUndefined);
    EXPECT_EQ(map.GetCount(), 1);

    QVXXmlString badType(u"<MarkerList><Count>0x2</Count>\n<Marker><ListCtrlPosition>0x0</ListCtrlPosition>\n"
                         u"<Type>0x1</Type>\n<Definition>A</Definition>\n</Marker>\n<Marker><ListCtrlPosition>0x1"
                         u"</ListCtrlPosition>\n<Type>0x1B</Type>\n<Definition>?</Definition>\n</Marker>\n"
                         u"</MarkerList>\n");
    EXPECT_EQ(map.ReadXml(badType), 1);
    EXPECT_EQ(map.GetCount(), 1);
    CString text;
    EXPECT_TRUE(map.GetDefinition(1, text));

    map.SetDefaults();
    QVXXmlString noCount(u"<MarkerList></MarkerList>\n");
    EXPECT_EQ(map.ReadXml(noCount), 1);
    EXPECT_EQ(map.GetCount(), 8) << "unchanged without a count";
}

TEST(MarkerDefinitionsFile, LoaderStatuses)
{
    struct Case {
        const char* what;
        CString path;
        bool configurationRoot;
        int status;
    };
    QVXXmlString changed = DefinitionsDocument(u"MarkerDefs", u"0x10300");
    const CString changedPath = SaveDefinitions("changed.tmmd", changed);
    QByteArray bytes = ReadBytes(changedPath);
    const qsizetype at = bytes.indexOf(QByteArray("S\0t\0a\0r\0t\0", 10));
    ASSERT_GT(at, 0);
    bytes[at] = 's';
    WriteBytes(changedPath, bytes);

    const CString damagedPath = SaveDefinitions("damaged.tmmd", DefinitionsDocument(u"MarkerDefs", u"0x10300"));
    QByteArray damaged = ReadBytes(damagedPath);
    WriteBytes(damagedPath, damaged.left(damaged.size() / 2));

    const Case cases[] = {
        {"good", SaveDefinitions("good.tmmd", DefinitionsDocument(u"MarkerDefs", u"0x10300")), false, 0},
        {"oldest accepted", SaveDefinitions("old.tmmd", DefinitionsDocument(u"MarkerDefs", u"0x10200")), false, 0},
        {"configuration root", SaveDefinitions("cfg.tmmd", DefinitionsDocument(u"SorvaneConfig", u"0x20000")), true, 0},
        {"changed", changedPath, false, 1},
        {"damaged", damagedPath, false, 1},
        {"newer", SaveDefinitions("newer.tmmd", DefinitionsDocument(u"MarkerDefs", u"0x10301")), false, 1},
        {"newer configuration", SaveDefinitions("newer.cfg", DefinitionsDocument(u"SorvaneConfig", u"0x20001")), true,
         1},
        {"too old", SaveDefinitions("older.tmmd", DefinitionsDocument(u"MarkerDefs", u"0x10100")), false, 1},
        {"no list", SaveDefinitions("nolist.tmmd", DefinitionsDocument(u"MarkerDefs", u"0x10300", false)), false, 1},
        {"other root", SaveDefinitions("root.tmmd", DefinitionsDocument(u"MarkerDefs", u"0x10300")), true, 1},
        {"missing", TempPath("absent.tmmd"), false, 1},
    };
    for (const Case& c : cases) {
        CMarkerMap map;
        map.RemoveAll();
        EXPECT_EQ(map.LoadFromFile(c.path, c.configurationRoot), c.status) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(map.GetCount(), 8) << c.what;
        }
    }
}
