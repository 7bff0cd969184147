// The XML form: element order and formats as a real parser sees them, and
// reading back, including damaged and older documents.
#include "OverlayTestUtil.h"

#include <overlays/CalloutPolygon.h>
#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>
#include <utility/QVXXmlString.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using overlaytest::OutputDir;

// Saves overlays as XML, has xmllint judge the result, and loads documents back into other overlay
// objects. The structural checks write a file under a single root, run xmllint on it, and turn its
// output into lists of element names or the text of one node. The value checks stay in memory: a
// filled overlay is written to a string and a newly constructed one reads it. Expected names are
// kept as ordered lists and compared whole, so a missing, extra or moved element fails.
// Constructing and loading overlays both touch the shared COverlay::NextOverlayID counter, which
// some tests read or put back.
const QStringList kCommon = {"DisableFading",
                             "SmoothScale",
                             "KeepAspectRatio",
                             "PreserveSize",
                             "UseTColor",
                             "clrTransparent",
                             "Opacity",
                             "Height",
                             "MovieHeight",
                             "Width",
                             "MovieWidth",
                             "TextBottomIndent",
                             "TextLeftIndent",
                             "TextRightIndent",
                             "TextTopIndent",
                             "strOverlayRichText",
                             "TextVJust",
                             "RectDest_X",
                             "RectDest_Y",
                             "RectDest_Width",
                             "RectDest_Height",
                             "Start",
                             "End",
                             "FadeIn",
                             "FadeOut",
                             "FadeInEffect",
                             "FadeOutEffect",
                             "OverlayName",
                             "ClipID",
                             "OverlayFlags",
                             "OverlayID",
                             "TrackID",
                             "UseTextDropShadow",
                             "clrTextShadow",
                             "TextShadowBlur",
                             "TextShadowOpacity",
                             "TextShadowSize_X",
                             "TextShadowSize_Y",
                             "AutoSizeCallouts",
                             "Hotspot_Info"};
// Children of the kind element for text, ellipse and rectangle overlays. The last two append their
// own four geometry names after these, so the order of the sum matters as well.
const QStringList kDrawing = {"PenColor", "BkColor",  "BkMode",        "BrushColor",      "TextColor", "LineJoin",
                              "PenStyle", "PenWidth", "AntiAliasText", "AntiAliasShapes", "TextFont",  "NonRichText"};
// Stands alone for ImageAbove and follows kSpotlight for Spotlight, whose picture settings are
// written in the same kind element and not in a nested one.
const QStringList kImage = {
    "ImagePath",     "ColorMask",    "WhiteColorMask", "Rotate",        "XGrow",     "YGrow",
    "VectorGrow",    "CanRotate_90", "CanRotate_180",  "CanRotate_270", "CanFlip_X", "CanFlip_X90",
    "CanFlip_X180",  "CanFlip_X270", "FriendlyName",   "UseDropShadow", "clrShadow", "ShadowBlur",
    "ShadowOpacity", "ShadowSize_X", "ShadowSize_Y",   "Glassy",        "Poly"};
const QStringList kSpotlight = {"RectangleX", "RectangleY", "RectangleWidth", "RectangleHeight", "BlurRadius",
                                "Offset",     "AddShadow",  "ZoomLevel",      "ZoomLength",      "Brightness",
                                "HorzOffset", "VertOffset", "ShadowOffset_X", "ShadowOffset_Y",  "ShadowBlurPixels"};

QString Xmllint()
{
    // The result is empty when the tool is not on the search path, and the tests that need it skip
    // on that instead of failing.
    return QStandardPaths::findExecutable(QStringLiteral("xmllint"));
}

// The overlay's elements inside a wrapper, as a file a parser reads.
QString WriteWrapped(COverlay& overlay, const QString& name)
{
    // WriteXml produces a run of sibling elements, while a well-formed document needs exactly one
    // root, so the wrapper is what lets xmllint accept the file.
    QVXXmlString doc;
    doc.OpenElement(u"Wrapper");
    overlay.WriteXml(doc);
    doc.CloseElement(u"Wrapper");
    const QString path = OutputDir("xml") + "/" + name + ".xml";
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(doc.qt().toUtf8());
    // The QFile is destroyed as the function returns, which flushes and closes it, so the bytes
    // are on disk before the caller starts xmllint.
    return path;
}

// Runs xmllint to its end and gives back its standard output. What it prints to standard error is
// not part of the result, so callers that care about parse errors pass exitCode.
QString Lint(const QStringList& args, int* exitCode = nullptr)
{
    QProcess lint;
    lint.start(Xmllint(), args);
    // False both when the tool could not start and when it has not finished after 30 seconds.
    EXPECT_TRUE(lint.waitForFinished(30000));
    if (exitCode)
        *exitCode = lint.exitCode();
    return QString::fromUtf8(lint.readAllStandardOutput());
}

// Names of the element children of the node the path selects, in order.
QStringList ChildNames(const QString& file, const QString& path)
{
    // The query prints the selected children whole, with everything nested in them, which is why
    // the loop below has to track depth.
    const QString out = Lint({"--xpath", path + "/*", file});
    QStringList names;
    // Only the children's own opening tags: skip what is nested in them.
    int depth = 0;
    // Group 1 is the slash of a closing tag, group 2 the name, group 3 the slash of a self-closing
    // tag. For <Type> only group 2 has text; for <Type/> group 3 is a slash too.
    static const QRegularExpression tag(R"(<(/?)([A-Za-z_][A-Za-z0-9_.]*)[^>]*?(/?)>)");
    for (auto it = tag.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == "/") {
            --depth;
            continue;
        }
        // Tested before the depth goes up, so a child counts at the level it opens on. For
        // <P><Q>1</Q></P><R/> the depth is 0 at P, 1 at Q and 0 again at R, giving P and R.
        if (depth == 0)
            names << m.captured(2);
        // A self-closing tag has no closing tag to take the depth down again; counting it would
        // hide all the siblings after it.
        if (m.captured(3) != "/")
            ++depth;
    }
    return names;
}

QString XPathString(const QString& file, const QString& expr)
{
    // XPath's string() decodes entities and gives an empty string for a node that does not exist.
    // Trimming removes the line end of the tool's output, but also any white space at the ends of
    // the value itself.
    return Lint({"--xpath", "string(" + expr + ")", file}).trimmed();
}

// One overlay kind to check. The name serves three times: as the file name, as the expected Type
// text and inside the kind element's name.
struct KindCase {
    const char* name;
    // A factory instead of an object, so each pass gets a freshly constructed overlay of the
    // concrete class behind the common base pointer.
    std::function<std::unique_ptr<COverlay>()> make;
    QStringList kindElements;
};

TEST(OverlayXmlTest, EveryKindWritesWellFormedElementsInOrder)
{
    if (Xmllint().isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    const KindCase kinds[] = {
        {"Text", [] { return std::make_unique<COverlayText>(); }, kDrawing},
        {"Ellipse", [] { return std::make_unique<COverlayEllipse>(); },
         kDrawing + QStringList{"EllipseX", "EllipseY", "EllipseWidth", "EllipseHeight"}},
        {"Rectangle", [] { return std::make_unique<COverlayRectangle>(); },
         kDrawing + QStringList{"RectangleX", "RectangleY", "RectangleWidth", "RectangleHeight"}},
        {"ImageAbove", [] { return std::make_unique<COverlayImageAbove>(); }, kImage},
        {"Spotlight", [] { return std::make_unique<COverlaySpotlight>(); }, kSpotlight + kImage},
    };
    for (const KindCase& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto overlay = kind.make();
        // Colours are expected as 0x and eight upper-case hex digits; this one has its top bit
        // set, so a signed decimal form would show.
        overlay->clrTransparent = 0xFF00FF00;
        // Both characters are markup in XML. Unescaped they would break the well-formedness check,
        // and escaped twice they would fail the comparison of the decoded name.
        overlay->SetOverlayName(u"a < b & c");
        const QString file = WriteWrapped(*overlay, kind.name);
        int code = -1;
        // With --noout the tool only parses, and exit code 0 means the document is well formed.
        Lint({"--noout", file}, &code);
        EXPECT_EQ(code, 0);
        const QString element = QString("Overlay_%1_Object").arg(kind.name);
        // Type and the kind element must come after all the common elements, in that order.
        EXPECT_EQ(ChildNames(file, "/Wrapper"), kCommon + QStringList({"Type", element}));
        EXPECT_EQ(ChildNames(file, "/Wrapper/" + element), kind.kindElements);
        EXPECT_EQ(XPathString(file, "/Wrapper/clrTransparent"), "0xFF00FF00");
        EXPECT_EQ(XPathString(file, "/Wrapper/OverlayName"), "a < b & c");
        EXPECT_EQ(XPathString(file, "/Wrapper/Type"), kind.name);
        EXPECT_EQ(ChildNames(file, "/Wrapper/Hotspot_Info"),
                  (QStringList{"JumpURL", "GotoTime", "Action", "OpenURLInNewWindow", "PauseAtEnd", "BookmarkTime",
                               "BookmarkUniqueID"}));
    }
}

TEST(OverlayXmlTest, TypedHotspotOutputCarriesItsTypes)
{
    if (Xmllint().isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    COverlayRectangle overlay;
    // Or-ed in so that the flags set by the constructor stay.
    overlay.OverlayFlags |= COverlay::FlagHotspot;
    overlay.HotspotInfo.Action = CHotspotInfo::ActionOpenURL;
    // The ampersand needs escaping, and the line end tests two things at once: the carriage return
    // must go and the line feed must stay.
    overlay.HotspotInfo.JumpURL = u"http://example.invalid/a?b=1&c=2\r\n";
    QVXXmlString doc;
    doc.OpenElement(u"Hotspot");
    overlay.WriteHotspotXml(doc, {640, 480}, -1, -1);
    doc.CloseElement(u"Hotspot");
    const QString path = OutputDir("xml") + "/typed.xml";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(doc.qt().toUtf8());
    // Closed by hand, since the object lives to the end of the test and buffered bytes might
    // otherwise not be in the file when xmllint opens it.
    file.close();
    int code = -1;
    Lint({"--noout", path}, &code);
    EXPECT_EQ(code, 0);
    // With the open-URL action the address and its window flag are written, but no Action element
    // and none for a bookmark.
    EXPECT_EQ(ChildNames(path, "/Hotspot"),
              (QStringList{"start", "end", "x0", "y0", "x1", "y1", "PauseAtEnd", "JumpURL", "OpenURLInNewWindow"}));
    EXPECT_EQ(XPathString(path, "/Hotspot/x0/@type"), "Number");
    EXPECT_EQ(XPathString(path, "/Hotspot/start/@type"), "Number");
    EXPECT_EQ(XPathString(path, "/Hotspot/PauseAtEnd/@type"), "Boolean");
    // Text carries no type: string() of a missing attribute is empty.
    EXPECT_EQ(XPathString(path, "/Hotspot/JumpURL/@type"), "");
    EXPECT_EQ(XPathString(path, "/Hotspot/JumpURL"), "http://example.invalid/a?b=1&c=2");
    // Looks at the raw text, because XPathString trims the value and could not tell which line end
    // characters were written. Find gives -1 when nothing matches.
    EXPECT_EQ(doc.Find(u'\r'), -1);
    EXPECT_GE(doc.Find(u"c=2\n</JumpURL>"), 0);
}

QVXXmlString Written(COverlay& overlay)
{
    // No wrapper here: ReadXml takes the bare run of sibling elements just as WriteXml leaves it.
    QVXXmlString doc;
    overlay.WriteXml(doc);
    return doc;
}

TEST(OverlayXmlTest, ReadingBackKeepsValuesWithTheDestinationTruncatedAndClipped)
{
    COverlayRectangle written;
    written.MovieWidth = 320;
    written.MovieHeight = 240;
    // Position and size are cut to whole numbers one by one before they are added. The top is 20
    // and the height 30, so the bottom is 50; adding 20.5 and 30.9 first would give 51. The right
    // edge is 10 + 400 = 410, clipped to the movie's 320.
    written.RectDest_X = 10.75f;
    written.RectDest_Y = 20.5f;
    written.RectDest_Width = 400.9f; // past the movie's right edge
    written.RectDest_Height = 30.9f;
    written.Opacity = 0.25f;
    written.clrTransparent = 0xFF00FF00;
    written.SetStartTime(25000000);
    written.SetEndTime(72500000);
    written.FadeIn = 10000;
    written.FadeOut = 20000;
    written.SetOverlayName(u"a < b & c");
    written.ClipID = 7;
    written.TrackID = 3;
    written.OverlayFlags = 0x13;
    written.AutosizeCalloutToText = 1;
    written.UseTextDropShadow = 0;
    // Larger than a signed 32-bit integer can hold, so a reader that went through one and clamped
    // would lose the colour.
    written.PenColor = 0x80112233;
    written.BrushColor = 0;
    written.TextFont.lfWeight = 700;
    written.TextFont.lfItalic = 1;
    written.SetText(u"Hello & <world>");
    written.RectangleX = 1.5f;
    written.RectangleHeight = 50.0f;
    written.HotspotInfo.Action = CHotspotInfo::ActionGotoBookmark;
    written.HotspotInfo.BookmarkTime = 123456789;
    written.HotspotInfo.BookmarkUniqueID = 0x1234;
    written.HotspotInfo.PauseAtEnd = 0;
    QVXXmlString doc = Written(written);

    COverlayRectangle read;
    EXPECT_EQ(read.ReadXml(doc), 0);
    EXPECT_EQ(read.GetDestRect().left, 10);
    EXPECT_EQ(read.GetDestRect().top, 20);
    EXPECT_EQ(read.GetDestRect().right, 320);
    EXPECT_EQ(read.GetDestRect().bottom, 50);
    // The stored field is truncated too, not just the rectangle derived from it, so a second save
    // writes 10 and not 10.75.
    EXPECT_FLOAT_EQ(read.RectDest_X, 10.0f);
    EXPECT_FLOAT_EQ(read.Opacity, 0.25f);
    EXPECT_EQ(read.clrTransparent, 0xFF00FF00u);
    EXPECT_EQ(read.GetStartTime(), 25000000);
    EXPECT_EQ(read.GetEndTime(), 72500000);
    EXPECT_EQ(read.FadeIn, 10000);
    EXPECT_EQ(read.FadeOut, 20000);
    EXPECT_EQ(read.OverlayName.Compare(u"a < b & c"), 0);
    EXPECT_EQ(read.ClipID, 7);
    EXPECT_EQ(read.TrackID, 3);
    EXPECT_EQ(read.OverlayFlags, 0x13);
    // The constructed object starts with a number of its own; loading replaces it with the saved
    // one.
    EXPECT_EQ(read.OverlayID, written.OverlayID);
    // The writer's auto-size name is read, so auto-size survives a save.
    EXPECT_EQ(read.AutosizeCalloutToText, 1);
    EXPECT_EQ(read.UseTextDropShadow, 0);
    EXPECT_EQ(read.PenColor, 0x80112233u);
    EXPECT_EQ(read.BrushColor, 0u);
    EXPECT_EQ(read.TextFont.lfWeight, 700);
    EXPECT_EQ(read.TextFont.lfItalic, 1);
    // The test never sets the face name, so this is the default, still in place beside the changed
    // weight and italic flag.
    EXPECT_EQ(CString(read.TextFont.lfFaceName).Compare(u"Arial"), 0);
    EXPECT_EQ(read.GetText().Compare(u"Hello & <world>"), 0);
    EXPECT_FLOAT_EQ(read.RectangleX, 1.5f);
    EXPECT_FLOAT_EQ(read.RectangleHeight, 50.0f);
    EXPECT_EQ(read.HotspotInfo.Action, CHotspotInfo::ActionGotoBookmark);
    EXPECT_EQ(read.HotspotInfo.BookmarkTime, 123456789);
    EXPECT_EQ(read.HotspotInfo.BookmarkUniqueID, 0x1234);
    EXPECT_EQ(read.HotspotInfo.PauseAtEnd, 0);
}

TEST(OverlayXmlTest, PictureKindsReadBackTheirOwnElements)
{
    COverlaySpotlight written;
    written.MovieWidth = 640;
    written.MovieHeight = 480;
    written.RectangleX = 12.5f;
    written.BlurRadius = 3.0f;
    written.ZoomLevel = 150;
    written.ZoomLength = 5000000;
    written.Brightness = 200;
    written.ShadowBlurPixels = 9;
    written.ImagePath = u"C:\\pics\\arrow & co.png";
    written.ColorMask = 0xFF102030;
    written.Rotate = 3;
    written.Glassy = 1;
    written.ShadowOpacity = 40;
    // The third argument of Append starts a new contour, so these six points form two triangles
    // beginning at points 0 and 3.
    QVXCalloutEffects::CalloutShape poly;
    poly.Append(0, 0, true);
    poly.Append(10, 0, false);
    poly.Append(10, 10, false);
    poly.Append(20, 20, true);
    poly.Append(30, 20, false);
    poly.Append(30, 30, false);
    written.SetPolygon(poly);
    QVXXmlString doc = Written(written);
    // In the text a # marks the first point of each contour, points are parted by spaces and
    // coordinates by a comma.
    EXPECT_GE(doc.Find(u"<Poly>#0,0 10,0 10,10 #20,20 30,20 30,30</Poly>"), 0);

    COverlaySpotlight read;
    EXPECT_EQ(read.ReadXml(doc), 0);
    EXPECT_FLOAT_EQ(read.RectangleX, 12.5f);
    EXPECT_FLOAT_EQ(read.BlurRadius, 3.0f);
    EXPECT_EQ(read.ZoomLevel, 150);
    EXPECT_EQ(read.ZoomLength, 5000000);
    EXPECT_EQ(read.Brightness, 200);
    EXPECT_EQ(read.ShadowBlurPixels, 9);
    EXPECT_EQ(read.ImagePath.Compare(u"C:\\pics\\arrow & co.png"), 0);
    EXPECT_EQ(read.ColorMask, 0xFF102030u);
    // Never set by the test: an untouched mask comes back as opaque white.
    EXPECT_EQ(read.WhiteColorMask, 0xFFFFFFFFu);
    EXPECT_EQ(read.Rotate, 3);
    EXPECT_EQ(read.Glassy, 1);
    EXPECT_EQ(read.ShadowOpacity, 40);
    EXPECT_EQ(read.UseDropShadow, 0);
    // Fatal, because the lines below index into the points and would run past the end of a shorter
    // list.
    ASSERT_EQ(read.Poly.size(), 6u);
    EXPECT_EQ(read.Poly.ContourStarts(), (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(read.Poly.Contour(0), (std::vector<std::size_t>{0, 1, 2}));
    // Contour takes the index of the contour's first point, not its ordinal, so the second
    // triangle is asked for with 3.
    EXPECT_EQ(read.Poly.Contour(3), (std::vector<std::size_t>{3, 4, 5}));
    EXPECT_EQ(read.Poly[4].x, 30.0);
}

TEST(OverlayXmlTest, ReadingFollowsOneForwardCursor)
{
    // Swapped: the second in reading order is not found.
    QVXXmlString swapped(u"<Width>50</Width><MovieHeight>99</MovieHeight><Height>7</Height>");
    COverlayText overlay;
    overlay.ReadXml(swapped);
    // The reader looks for Height first and finds it at the end of the text. MovieHeight and Width
    // then lie behind the cursor and keep 0, so elements have to be written in the order they are
    // read.
    EXPECT_EQ(overlay.Height, 7);
    EXPECT_EQ(overlay.MovieHeight, 0);
    EXPECT_EQ(overlay.Width, 0);

    // A kind element before the common elements is still found.
    QVXXmlString early(u"<Overlay_Ellipse_Object><EllipseX>4.5</EllipseX></Overlay_Ellipse_Object>"
                       u"<OverlayName>late</OverlayName>");
    COverlayEllipse ellipse;
    ellipse.ReadXml(early);
    EXPECT_FLOAT_EQ(ellipse.EllipseX, 4.5f);
    EXPECT_EQ(ellipse.OverlayName.Compare(u"late"), 0);
}

TEST(OverlayXmlTest, AbsentElementsKeepConstructedValuesOrTheReadersDefaults)
{
    QVXXmlString empty(u"<Unrelated>1</Unrelated>");
    COverlayImageAbove image;
    // Set away from its default, so that a reset during reading would be noticed.
    image.ColorMask = 0xFF445566;
    const int id = image.OverlayID;
    EXPECT_EQ(image.ReadXml(empty), 0);
    EXPECT_EQ(image.OverlayID, id);
    EXPECT_EQ(image.TrackID, -1);
    EXPECT_EQ(image.OverlayFlags, 1);
    EXPECT_EQ(image.UseTextDropShadow, 1);
    EXPECT_EQ(image.AutosizeCalloutToText, 0);
    EXPECT_EQ(image.HotspotInfo.Action, 0);
    EXPECT_EQ(image.HotspotInfo.PauseAtEnd, 1);
    // No kind element: the kind's values stay.
    EXPECT_EQ(image.ColorMask, 0xFF445566u);

    // An empty hotspot element clears the address; Action absent is 0.
    QVXXmlString hotspot(u"<Hotspot_Info><JumpURL></JumpURL><PauseAtEnd>0</PauseAtEnd></Hotspot_Info>");
    COverlayText text;
    // Starts non-zero to show that a hotspot element without an Action resets it, unlike ColorMask
    // above, which survives because its whole kind element is absent.
    text.HotspotInfo.Action = 2;
    text.ReadXml(hotspot);
    EXPECT_TRUE(text.HotspotInfo.JumpURL.IsEmpty());
    EXPECT_EQ(text.HotspotInfo.Action, 0);
    EXPECT_EQ(text.HotspotInfo.PauseAtEnd, 0);
}

TEST(OverlayXmlTest, OlderAutoSizeNameStillReads)
{
    QVXXmlString older(u"<TrackID>2</TrackID><AutosizeCalloutToText>1</AutosizeCalloutToText>");
    COverlayText overlay;
    // Zero beforehand, so the 1 can only come from the older element name; the writer's current
    // one is AutoSizeCallouts.
    overlay.AutosizeCalloutToText = 0;
    overlay.ReadXml(older);
    EXPECT_EQ(overlay.AutosizeCalloutToText, 1);
}

TEST(OverlayXmlTest, NonZeroHotspotElementIsRefusedAfterTheIdentity)
{
    QVXXmlString doc(u"<clrTransparent>0x11223344</clrTransparent><Hotspot>1</Hotspot>"
                     u"<OverlayName>kept</OverlayName><OverlayID>5</OverlayID>"
                     u"<UseTextDropShadow>0</UseTextDropShadow>");
    COverlayText overlay;
    // A refusal is not a rollback: the colour before the Hotspot element and the name and identity
    // after it are already stored when E_FAIL comes back.
    EXPECT_EQ(overlay.ReadXml(doc), E_FAIL);
    EXPECT_EQ(overlay.clrTransparent, 0x11223344u);
    EXPECT_EQ(overlay.OverlayName.Compare(u"kept"), 0);
    EXPECT_EQ(overlay.OverlayID, 5);
    EXPECT_EQ(overlay.UseTextDropShadow, 0) << "nothing after the refusal is read";

    // It is the value that causes the refusal, not the presence of the element.
    QVXXmlString zero(u"<Hotspot>0</Hotspot>");
    EXPECT_EQ(overlay.ReadXml(zero), 0);
}

TEST(OverlayXmlTest, LoadedIdentityRaisesTheNextOne)
{
    // Read before any overlay is made here, since constructing one draws on the same counter.
    const int next = COverlay::NextOverlayID.load();
    CString text;
    text.Format(u"<OverlayID>%d</OverlayID>", next);
    QVXXmlString doc(text);
    COverlayText loaded;
    loaded.ReadXml(doc);
    EXPECT_EQ(loaded.OverlayID, next);
    COverlayText fresh;
    EXPECT_EQ(fresh.OverlayID, next + 1);
}

TEST(OverlayXmlTest, NonFiniteFloatsReadAsZero)
{
    // The numbers lie beyond the range of a float, about 3.4e38, yet would fit a double. The
    // finite values between them must still arrive, so a bad number becomes zero without upsetting
    // what follows.
    QVXXmlString doc(u"<Opacity>1e39</Opacity><MovieHeight>100</MovieHeight><MovieWidth>100</MovieWidth>"
                     u"<RectDest_X>-9e99</RectDest_X><RectDest_Width>5</RectDest_Width>"
                     u"<Overlay_Spotlight_Object><RectangleX>1e45</RectangleX><BlurRadius>2</BlurRadius>"
                     u"<Poly>#1e40,2 3,nan</Poly></Overlay_Spotlight_Object>");
    COverlaySpotlight spot;
    spot.ReadXml(doc);
    EXPECT_EQ(spot.Opacity, 0.0f);
    EXPECT_EQ(spot.RectDest_X, 0.0f);
    EXPECT_EQ(spot.RectDest_Width, 5.0f);
    EXPECT_EQ(spot.RectangleX, 0.0f);
    EXPECT_EQ(spot.BlurRadius, 2.0f);
    // One bad coordinate does not drop its point: the first keeps its y of 2 and the second stays
    // in the list with y zero.
    ASSERT_EQ(spot.Poly.size(), 2u);
    EXPECT_EQ(spot.Poly[0].x, 0.0);
    EXPECT_EQ(spot.Poly[0].y, 2.0);
    EXPECT_EQ(spot.Poly[1].y, 0.0);
}

TEST(OverlayXmlTest, EveryTruncationOfADocumentReadsCleanly)
{
    COverlaySpotlight written;
    written.MovieWidth = 320;
    written.MovieHeight = 240;
    written.OverlayFlags |= COverlay::FlagHotspot;
    QVXCalloutEffects::CalloutShape poly;
    poly.Append(0, 0, true);
    poly.Append(10, 0, false);
    poly.Append(10, 10, false);
    written.SetPolygon(poly);
    const QVXXmlString doc = Written(written);
    // Every pass of the loop constructs and loads an overlay, which moves the shared counter, so
    // it is put back at the end.
    const int saved = COverlay::NextOverlayID.load();
    // Includes both ends: length 0 is an empty document and the last pass reads the whole one.
    // Cuts fall inside tags, names and numbers as well as between elements.
    for (int length = 0; length <= doc.GetLength(); ++length) {
        QVXXmlString cut(doc.Left(length));
        COverlaySpotlight read;
        EXPECT_EQ(read.ReadXml(cut), 0) << "at " << length;
    }
    COverlay::NextOverlayID = saved;
}

} // namespace
